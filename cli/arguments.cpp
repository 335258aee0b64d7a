/*
 * Takes a command line apart into a command, its operands and one optional value per long option.
 * Each "--name" is looked up in a name table laid out in the order of Option, so a table index
 * converts straight to the enum. The result holds views into the given arguments, not copies of
 * them, so those arguments must outlive it.
 */
#include "cli/arguments.h"

namespace cli {

namespace {

// Must stay in the exact order of Option: findOption and optionName convert between index and enum
// by casting.
constexpr std::array<std::string_view, kOptionCount> kNames = {
    "supply",
    "return",
    "load",
    "flow",
    "diameter",
    "density",
    "roughness",
    "length",
    "coefficient",
    "runs",
    "profile",
    "material",
    "to",
    "details",
    "json",
    "check",
    "autosize",
    "help",
    "version",
};

// An exact, case-sensitive match; "Flow" or a partial "flo" is not found.
std::optional<Option> findOption(std::string_view name)
{
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        if (kNames[i] == name)
            return static_cast<Option>(i);
    }
    return std::nullopt;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

} // namespace

std::string_view optionName(Option option) noexcept { return kNames[static_cast<std::size_t>(option)]; }

bool isSwitch(Option option) noexcept
{
    switch (option) {
    case Option::Details:
    case Option::Json:
    case Option::Check:
    case Option::Autosize:
    case Option::Help:
    case Option::Version:
        return true;
    default:
        return false;
    }
}

Arguments parseArguments(std::span<const std::string_view> args)
{
    Arguments parsed;
    auto addOperand = [&parsed](std::string_view operand) {
        if (parsed.command.empty() && parsed.operands.empty())
            parsed.command = operand;
        else
            parsed.operands.push_back(operand);
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            for (++i; i < args.size(); ++i)
                addOperand(args[i]);
            break;
        }
        // A word not starting with a dash is an operand, and so are "-" and "" (shorter than two
        // characters).
        if (arg.size() < 2 || arg[0] != '-') {
            addOperand(arg);
            continue;
        }
        // With no short options, every "-x" form is unknown.
        if (arg[1] != '-')
            throw UsageError("unknown option " + quoted(arg));

        const std::string_view body = arg.substr(2);
        const auto equals = body.find('=');
        // Without '=', equals is npos and the whole body is the name: "--flow=5" gives name "flow"
        // and value "5", "--flow" gives name "flow".
        const std::string_view name = body.substr(0, equals);
        const auto option = findOption(name);
        if (!option)
            throw UsageError("unknown option " + quoted("--" + std::string(name)));

        std::string_view value;
        if (isSwitch(*option)) {
            if (equals != std::string_view::npos)
                throw UsageError("option " + quoted(arg.substr(0, equals + 2)) + " takes no value");
        } else if (equals != std::string_view::npos) {
            value = body.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next word is consumed whatever it holds, so "--flow --" takes "--" as the value.
            value = args[++i];
        } else {
            throw UsageError("option " + quoted(arg) + " needs a value");
        }
        // A repeated option overwrites the earlier value; a switch stores an empty view, which
        // still counts as given.
        parsed.values[static_cast<std::size_t>(*option)] = value;
    }
    return parsed;
}

} // namespace cli
