// The Excel writer as a module that pipecalc-cli loads when it writes a workbook
// (see excel_writer.h).

#include "cli/excel_writer.h"

#include "sheet/xlsx_export.h"

extern "C" __attribute__((visibility("default"))) bool pipecalcCliSaveXlsx(
    const sheet::Sheet& sheet, const std::filesystem::path& path, sheet::WriteError& error)
{
    if (auto failed = sheet::saveXlsxFile(sheet, path)) {
        error = std::move(*failed);
        return false;
    }
    return true;
}
