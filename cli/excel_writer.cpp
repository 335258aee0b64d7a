/*
 * Finds and calls the C entry point of the Excel writer. loadExcelModule first looks for it among
 * the running program's own symbols, then opens each candidate file in turn with dlopen. It keeps
 * the first file that exports the entry and otherwise collects the loader's messages.
 * saveExcelFile exists only in builds with PIPECALC_CLI_EXCEL_MODULE; it loads the writer once per
 * process, writes the sheet out as its file text, and turns the entry's error struct into a
 * WriteError.
 */
#include "cli/excel_writer.h"

#include "sheet/file_io.h"
#include "sheet/sheet_file.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <string>

namespace cli {

namespace {

#if !defined(_WIN32)
constexpr const char* kEntry = "pipecalc_xlsx_save_v1";

// The loader's words for the last failure, or the fallback where it has none.
std::string loaderError(const std::string& fallback)
{
    // dlerror returns the last message and clears it, so each one must be read right after the
    // call that failed.
    const char* error = dlerror();
    return error ? std::string(error) : fallback;
}
#endif

#ifdef PIPECALC_CLI_EXCEL_MODULE
// Beside the program, then the installed module folder.
std::vector<std::filesystem::path> moduleFiles()
{
    std::error_code error;
    // Where the program's own path cannot be read, only the configured module name is tried, and
    // it is handed to dlopen as it stands.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {PIPECALC_CLI_EXCEL_MODULE};
    const std::filesystem::path bin = program.parent_path();
    return {
        bin / PIPECALC_CLI_EXCEL_MODULE, bin / PIPECALC_CLI_MODULE_DIR_FROM_BIN / PIPECALC_CLI_EXCEL_MODULE};
}
#endif

} // namespace

ExcelModule loadExcelModule(const std::vector<std::filesystem::path>& modules, bool inProgram)
{
#if defined(_WIN32)
    (void)modules;
    (void)inProgram;
    return {nullptr, "this build loads no modules"};
#else
    ExcelModule found;
    dlerror(); // a failure of before is not this one's
    if (inProgram) {
        // RTLD_DEFAULT searches the symbols already loaded, which finds a writer linked into the
        // program.
        if (void* linkedIn = dlsym(RTLD_DEFAULT, kEntry)) {
            found.entry = reinterpret_cast<pipecalc_xlsx_save_v1_fn>(linkedIn);
            return found;
        }
        // Clears the message left by the failed in-program lookup.
        dlerror();
    }
    for (const std::filesystem::path& module : modules) {
        // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not
        // at the first call. RTLD_LOCAL keeps the module's symbols private.
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            found.failure +=
                (found.failure.empty() ? "" : "; ") + loaderError("cannot load " + module.string());
            continue;
        }
        if (void* entry = dlsym(handle, kEntry)) {
            found.entry = reinterpret_cast<pipecalc_xlsx_save_v1_fn>(entry);
            // Failures from earlier files are dropped once one file works. The handle is never
            // closed, so the entry stays valid.
            found.failure.clear();
            return found;
        }
        found.failure += (found.failure.empty() ? "" : "; ") + loaderError("no entry point");
        // Only a file that lacks the entry point is closed again.
        dlclose(handle);
    }
    // Reached with an empty module list, when the program holds no entry or inProgram is false.
    if (found.failure.empty())
        found.failure = "no module to load";
    return found;
#endif
}

std::optional<sheet::WriteError> saveExcelFile(const sheet::Sheet& sheet, const std::filesystem::path& path)
{
#ifdef PIPECALC_CLI_EXCEL_MODULE
    // Loaded once per process; a failure is kept too, so later saves repeat the same message
    // without trying again.
    static const ExcelModule module = loadExcelModule(moduleFiles(), true);
    if (!module.entry)
        return sheet::WriteError{sheet::pathText(path), "cannot load the Excel writer: " + module.failure};
    const std::string text = sheet::writeSheetJson(sheet);
    const std::string file = sheet::pathText(path);
    // Zero-initialised, so message stays NUL-terminated even if the module never writes it.
    pipecalc_xlsx_error_v1 error{};
    // The empty footer name makes the footer show the workbook's own name.
    if (module.entry(text.data(), text.size(), file.c_str(), "", &error) == 0)
        return std::nullopt;
    return sheet::WriteError{file, error.message, error.system_error};
#else
    (void)sheet;
    return sheet::WriteError{sheet::pathText(path), "this build has no Excel writer"};
#endif
}

} // namespace cli
