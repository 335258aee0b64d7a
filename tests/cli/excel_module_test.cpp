// The Excel module's loader and its C entry point.

#include "cli/excel_module.h"
#include "cli/excel_writer.h"
#include "sheet/sheet_file.h"
#include "tests/sheet/sample_sheet.h"
#include "tests/sheet/temp_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// What the loader itself says when it is asked to open the file and find the entry.
std::string loaderSays(const fs::path& module)
{
    dlerror();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return dlerror();
    const bool found = dlsym(handle, "pipecalc_xlsx_save_v1") != nullptr;
    const char* error = dlerror();
    const std::string said = error ? error : "";
    dlclose(handle);
    return found ? std::string() : said;
}

// A module that is not there, a file that is no library, a library without the entry:
// the failure is the loader's own words for each, in the order tried.
TEST(ExcelModule, ALoadFailureCarriesTheLoadersWords)
{
    sheet_test::TempDir dir;
    const fs::path missing = dir / "pipecalc-cli-xlsx.so";
    const fs::path notALibrary = dir / "not-a-library.so";
    std::ofstream(notALibrary) << "not a library";
    const fs::path withoutEntry = "libm.so.6"; // found by the loader's own search

    const struct {
        const char* name;
        std::vector<fs::path> modules;
    } cases[] = {
        {"missing", {missing}},
        {"not-a-library", {notALibrary}},
        {"without-the-entry", {withoutEntry}},
        {"each-tried-in-order", {missing, notALibrary}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        for (const fs::path& module : c.modules) {
            const std::string said = loaderSays(module);
            ASSERT_FALSE(said.empty());
            expected += (expected.empty() ? "" : "; ") + said;
        }
        const cli::ExcelModule module = cli::loadExcelModule(c.modules, false);
        EXPECT_EQ(module.entry, nullptr);
        EXPECT_EQ(module.failure, expected);
    }
    EXPECT_NE(cli::loadExcelModule({missing}, false).failure.find(missing.string()), std::string::npos);
}

#ifdef PIPECALC_CLI_XLSX
// The entry point takes the sheet as its file's text and writes the workbook; a text
// that is no sheet, or a file it cannot write, is said in the error it fills.
TEST(ExcelModule, TheEntryTakesTheSheetAsItsFileText)
{
    sheet_test::TempDir dir;
    const cli::ExcelModule module = cli::loadExcelModule({}, true);
    ASSERT_NE(module.entry, nullptr) << module.failure;

    const std::string text = sheet::writeSheetJson(sheet_test::sampleSheet());
    const std::string workbook = (dir / "计算表.xlsx").string();
    pipecalc_xlsx_error_v1 error{};
    ASSERT_EQ(module.entry(text.data(), text.size(), workbook.c_str(), "计算表", &error), 0) << error.message;
    std::ifstream in(workbook, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).substr(0, 2), "PK");

    const std::string notASheet = "{\"rows\": []}";
    EXPECT_NE(module.entry(notASheet.data(), notASheet.size(), workbook.c_str(), nullptr, &error), 0);
    EXPECT_STREQ(error.message, "the Excel writer cannot read the sheet: sheet: not a pipecalc sheet");

    const std::string noFolder = (dir / "none" / "a.xlsx").string();
    EXPECT_NE(module.entry(text.data(), text.size(), noFolder.c_str(), nullptr, &error), 0);
    EXPECT_NE(error.message[0], '\0');
}
#endif

} // namespace
