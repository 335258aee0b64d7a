/*
 * Reads the plain-text command table into CommandCase records and splits each case's argument line
 * into words the way a shell would, refusing what the shell would expand. parseCommandTable walks
 * the text line by line. It opens a case at "case NAME", collects arguments, expected output,
 * expected errors and the libm flag, and closes the case at "=STATUS"; each "$" line goes through
 * splitWords. Lines starting with "%" build one shared usage text that "!usage" appends to a
 * case's expected errors, so they must come before the cases that use them. Every refusal is a
 * std::runtime_error naming the table line.
 */
#include "tests/cli/command_table.h"

#include <stdexcept>

namespace cli_test {

namespace {

// Characters the shell would treat specially outside quotes; the table quotes them.
constexpr std::string_view kShellSpecial = "\"\\$`*?[]{}()<>|&;~#!";

} // namespace

// Walks the line one character at a time, building the current word in word; inWord records that a
// word has started, so an empty quoted word still counts as one.
std::vector<std::string> splitWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A run of blanks ends the current word once; several blanks in a row push nothing more,
        // because inWord is already false.
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const auto end = line.find('\'', i + 1);
            if (end == std::string_view::npos)
                throw std::runtime_error("unclosed quote");
            word.append(line.substr(i + 1, end - i - 1));
            inWord = true;
            i = end;
        } else if (kShellSpecial.find(c) != std::string_view::npos) {
            throw std::runtime_error(std::string("unquoted '") + c + "'");
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::vector<CommandCase> parseCommandTable(std::string_view text)
{
    std::vector<CommandCase> cases;
    std::string usage;
    CommandCase current;
    bool open = false;
    int lineNumber = 0;
    // On a last line with no newline, end is npos: substr takes the rest and remove_prefix empties
    // text, which ends the loop.
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // fail always throws, so no call to it returns; it captures the number of the line now
        // being read.
        auto fail = [lineNumber](const std::string& what) {
            throw std::runtime_error("commands.txt:" + std::to_string(lineNumber) + ": " + what);
        };
        // rest drops the two-character prefix such as "$ " or "> "; a line of one or two
        // characters gives an empty text, so a bare ">" expects an empty output line.
        auto rest = [&line]() { return line.size() > 2 ? line.substr(2) : std::string_view(); };

        if (line.empty() || line[0] == '#')
            continue;
        if (line.substr(0, 5) == "case ") {
            if (open)
                fail("a case before the last one ended with '='");
            current = CommandCase{};
            current.name = line.substr(5);
            open = true;
            continue;
        }
        // Usage lines are taken even outside a case, so they can stand at the top of the table.
        if (line[0] == '%') {
            usage.append(rest()).append("\n");
            continue;
        }
        if (!open)
            fail("a line outside a case");
        // The whole-line matches are tested before the one-character prefixes, so "!usage" is not
        // read as an error line and "~ libm" is not refused as unknown.
        if (line == "!usage") {
            current.err += usage;
        } else if (line[0] == '$') {
            try {
                current.args = splitWords(rest());
            } catch (const std::runtime_error& error) {
                fail(error.what());
            }
        } else if (line[0] == '>') {
            current.out.append(rest()).append("\n");
        } else if (line[0] == '!') {
            current.err.append(rest()).append("\n");
        } else if (line == "~ libm") {
            current.libm = true;
        } else if (line[0] == '=') {
            // The status after "=" is read with std::stoi; the finished case is moved into the
            // list, and another "case" line must follow before more case lines.
            current.status = std::stoi(std::string(rest()));
            cases.push_back(std::move(current));
            open = false;
        } else {
            fail("a line of no known kind");
        }
    }
    // A table that ends inside a case is refused as a whole, not returned with its last case
    // dropped.
    if (open)
        throw std::runtime_error("commands.txt: the last case does not end with '='");
    return cases;
}

} // namespace cli_test
