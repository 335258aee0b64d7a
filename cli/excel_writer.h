#pragma once

#include "cli/excel_module.h"
#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Saves the sheet as an Excel workbook with sheet::saveXlsxFile, or says why not.
//
// The writer lives in a module of its own, pipecalc-cli-xlsx.so, loaded on first
// use: linked into the program, libxlsxwriter and what it pulls in (zlib, minizip,
// OpenSSL's libcrypto) would be loaded at every start and double the time of a
// one-line `run`. Its entry point, pipecalc_xlsx_save_v1 (cli/excel_module.h), takes
// plain C data: the sheet as its file's text. It is looked up in the program itself
// first (a test that links the writer in), then beside the program (the build tree),
// then in the installed module folder (<libdir>/pipecalc, found from <bindir>). When
// none loads, the error carries the loader's own words for each place tried. A build
// without libxlsxwriter (the Windows one) has no Excel writer.
std::optional<sheet::WriteError> saveExcelFile(const sheet::Sheet& sheet, const std::filesystem::path& path);

// The entry point, or why it was not found: the loader's words (dlerror) for each
// module tried, "; " between them.
struct ExcelModule {
    pipecalc_xlsx_save_v1_fn entry = nullptr;
    std::string failure;
};

// Looks for the entry point in the program itself when `inProgram`, then in each
// module file in order; the first found is kept loaded for good.
//   {"/none/pipecalc-cli-xlsx.so"}, false
//       -> no entry, "/none/pipecalc-cli-xlsx.so: cannot open shared object file: No such file or directory"
ExcelModule loadExcelModule(const std::vector<std::filesystem::path>& modules, bool inProgram);

} // namespace cli
