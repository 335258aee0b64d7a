#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command table (tests/cli/commands.txt): command lines of pipecalc-cli with
// their exact output and exit status, read by the in-process test and, through
// run_commands.sh, run against the built program (and the Windows .exe).
namespace cli_test {

struct CommandCase {
    std::string name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status = 0;
    bool libm = false; // the output holds a last bit of the C library's exp or pow
};

// Reads the table's text; throws std::runtime_error naming the line that does not
// follow the format described at the top of commands.txt.
std::vector<CommandCase> parseCommandTable(std::string_view text);

// Splits an argument line as the shell splits words: on blanks, with single
// quotes keeping blanks and anything else literally ('' is an empty word).
//
//   "run --length ' 95 ' --flow=''" -> {"run", "--length", " 95 ", "--flow="}
std::vector<std::string> splitWords(std::string_view line);

} // namespace cli_test
