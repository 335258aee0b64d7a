// Runs every case of commands.txt in-process through cli::runCli.

#include "cli/cli.h"
#include "tests/cli/command_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Binary mode hands the table's bytes to the parser unchanged, carriage returns included.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Removes every '\r', so output that ends its lines with CR LF still equals the table's text,
// whose lines the parser splits at '\n'.
std::string withoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

TEST(CommandTable, EveryCaseGivesItsOutputAndStatus)
{
    // PIPECALC_CLI_TEST_DIR is defined outside this test and names the folder that holds
    // commands.txt.
    const std::filesystem::path folder = PIPECALC_CLI_TEST_DIR;
    const auto cases = cli_test::parseCommandTable(readFile(folder / "commands.txt"));
    ASSERT_FALSE(cases.empty());
    // File operands in the table are relative to its folder.
    std::filesystem::current_path(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // runCli takes views; these point into c.args, which outlives the run.
        const std::vector<std::string_view> args(c.args.begin(), c.args.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(cli::runCli(args, out, err), c.status);
        EXPECT_EQ(withoutCarriageReturns(out.str()), c.out);
        EXPECT_EQ(withoutCarriageReturns(err.str()), c.err);
    }
}

TEST(CommandTable, SplitsWordsAsTheShellDoes)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(
        cli_test::splitWords("run --length ' 95 ' --flow=''"), (Words{"run", "--length", " 95 ", "--flow="}));
    // Blanks collapse, '' stays an empty word, and a quoted part joins the text right after it.
    EXPECT_EQ(cli_test::splitWords("  a  ''  'b c'd "), (Words{"a", "", "b cd"}));
    EXPECT_EQ(cli_test::splitWords(""), Words{});
    // An unclosed quote and an unquoted "$" are both refused, not passed on literally.
    EXPECT_THROW(cli_test::splitWords("a 'b"), std::runtime_error);
    EXPECT_THROW(cli_test::splitWords("a $HOME"), std::runtime_error);
}

} // namespace
