#include "cli/excel_writer.h"

#include "sheet/file_io.h"

#ifdef PIPECALC_CLI_EXCEL_MODULE
#include <dlfcn.h>
#endif

#include <string>

namespace cli {

namespace {

using Entry = bool (*)(const sheet::Sheet&, const std::filesystem::path&, sheet::WriteError&);

#ifdef PIPECALC_CLI_EXCEL_MODULE
Entry findEntry()
{
    constexpr const char* kEntry = "pipecalcCliSaveXlsx";
    if (void* linkedIn = dlsym(RTLD_DEFAULT, kEntry))
        return reinterpret_cast<Entry>(linkedIn);

    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return nullptr;
    const std::filesystem::path bin = program.parent_path();
    for (const std::filesystem::path& folder : {bin, bin / PIPECALC_CLI_MODULE_DIR_FROM_BIN}) {
        const std::filesystem::path module = folder / PIPECALC_CLI_EXCEL_MODULE;
        if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* entry = dlsym(handle, kEntry))
                return reinterpret_cast<Entry>(entry);
            dlclose(handle);
        }
    }
    return nullptr;
}
#endif

} // namespace

std::optional<sheet::WriteError> saveExcelFile(const sheet::Sheet& sheet, const std::filesystem::path& path)
{
#ifdef PIPECALC_CLI_EXCEL_MODULE
    static const Entry entry = findEntry();
    if (!entry)
        return sheet::WriteError{
            sheet::pathText(path), "the Excel writer " PIPECALC_CLI_EXCEL_MODULE " is missing"};
    sheet::WriteError error;
    if (entry(sheet, path, error))
        return std::nullopt;
    return error;
#else
    (void)sheet;
    return sheet::WriteError{sheet::pathText(path), "this build has no Excel writer"};
#endif
}

} // namespace cli
