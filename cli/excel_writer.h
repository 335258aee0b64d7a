#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <filesystem>
#include <optional>

namespace cli {

// Saves the sheet as an Excel workbook with sheet::saveXlsxFile, or says why not.
//
// The writer lives in a module of its own, pipecalc-cli-xlsx.so, loaded on first
// use: linked into the program, libxlsxwriter and what it pulls in (zlib, minizip,
// OpenSSL's libcrypto) would be loaded at every start and double the time of a
// one-line `run`. The module's entry point is looked up in the program itself
// first (a test that links the writer in), then beside the program (the build
// tree), then in the installed module folder (<libdir>/pipecalc, found from
// <bindir>). A build without libxlsxwriter (the Windows one) has no Excel writer.
std::optional<sheet::WriteError> saveExcelFile(const sheet::Sheet& sheet, const std::filesystem::path& path);

} // namespace cli

// The module's entry point: saves and returns true, or fills `error` and returns false.
extern "C" bool pipecalcCliSaveXlsx(
    const sheet::Sheet& sheet, const std::filesystem::path& path, sheet::WriteError& error);
