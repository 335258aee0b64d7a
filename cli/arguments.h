#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The long options of every command. Each takes a value unless it is a switch.
enum class Option {
    Supply,
    Return,
    Load,
    Flow,
    Diameter,
    Density,
    Roughness,
    Length,
    Coefficient,
    Runs,
    Profile,
    Material,
    To,
    Details,
    Json,
    Check,
    Autosize,
    Help,
    Version,
};
inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(Option::Version) + 1;

// The option's name without its two dashes: "supply", "details".
std::string_view optionName(Option option) noexcept;

// True for an option that takes no value (--details, --json, --check, --autosize, --help,
// --version).
bool isSwitch(Option option) noexcept;

// A command line that does not follow the usage: the message says what is wrong
// ("unknown option '--flw'").
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

// The arguments after the program's name, taken apart. Views point into the
// arguments given to parseArguments.
struct Arguments {
    std::string_view command;               // the first operand; "" when there is none
    std::vector<std::string_view> operands; // the operands after the command
    std::array<std::optional<std::string_view>, kOptionCount> values; // a given switch holds ""

    bool has(Option option) const { return values[static_cast<std::size_t>(option)].has_value(); }
    const std::optional<std::string_view>& value(Option option) const
    {
        return values[static_cast<std::size_t>(option)];
    }
};

// Takes a command line apart the GNU way: "--name value" and "--name=value"; the
// word after an option that takes a value is its value whatever it holds, so
// "--length -5" and "--flow --" give the values "-5" and "--"; "--name=" gives
// the empty value. A repeated option keeps its last value. Operands may stand
// anywhere; after "--" every argument is an operand, and "-" alone is an operand.
//
// Throws UsageError for an unknown option (there are no short options), an option
// that takes a value and has none, and a value given to a switch.
//
//   {"run", "--flow", "-1", "--json"}  -> command "run", flow "-1", json ""
//   {"run", "--flow=", "--length=5"}   -> flow "", length "5"
//   {"run", "--flow"}                  -> UsageError "option '--flow' needs a value"
Arguments parseArguments(std::span<const std::string_view> args);

} // namespace cli
