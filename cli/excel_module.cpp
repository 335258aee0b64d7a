// The Excel writer as a module that pipecalc-cli loads when it writes a workbook
// (see excel_writer.h): the sheet crosses as its file's text, read here again.

#include "cli/excel_module.h"

#include "sheet/sheet_file.h"
#include "sheet/xlsx_export.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

void fill(pipecalc_xlsx_error_v1* error, int systemError, std::string_view message)
{
    if (!error)
        return;
    error->system_error = systemError;
    const std::size_t length = std::min(message.size(), sizeof error->message - 1);
    message.copy(error->message, length);
    error->message[length] = '\0';
}

} // namespace

extern "C" __attribute__((visibility("default"))) int pipecalc_xlsx_save_v1(const char* sheet,
    size_t sheet_size, const char* path, const char* footer_name, pipecalc_xlsx_error_v1* error)
{
    // Nothing may leave a C function but its return value.
    try {
        if (!sheet || !path) {
            fill(error, 0, "no sheet or no file name given to the Excel writer");
            return 1;
        }
        const sheet::ReadResult read = sheet::parseSheetJson(std::string_view(sheet, sheet_size), "sheet");
        if (!read) {
            fill(error, 0, "the Excel writer cannot read the sheet: " + read.error().messageEn());
            return 1;
        }
        const std::string_view file(path);
        const auto failed = sheet::saveXlsxFile(read.sheet(),
            std::filesystem::path(std::u8string(file.begin(), file.end())), footer_name ? footer_name : "");
        if (failed) {
            fill(error, failed->systemError, failed->systemMessage);
            return 1;
        }
        return 0;
    } catch (const std::exception& unexpected) {
        fill(error, 0, std::string("the Excel writer failed: ") + unexpected.what());
    } catch (...) {
        fill(error, 0, "the Excel writer failed");
    }
    return 1;
}
