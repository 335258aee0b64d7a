/*
 * Parses the command line, answers --help and --version, and otherwise passes the parsed arguments
 * to one command from a fixed table. Each table row pairs a command name with its runner, the
 * options it accepts and whether it takes one file operand. runCli looks the name up, checks that
 * every given option and operand fits that row, and then hands the arguments and both streams to
 * the runner. Any UsageError, whether from parsing, lookup, the fit check or the runner itself,
 * ends in one line on err followed by the synopsis, with status 2. Any other std::exception
 * becomes an internal error with status 1.
 */
#include "cli/cli.h"

#include "cli/arguments.h"
#include "cli/commands.h"

#include <exception>
#include <initializer_list>
#include <ostream>

#ifndef PIPECALC_VERSION
#error "PIPECALC_VERSION names the project's version"
#endif

namespace cli {

namespace {

// Printed after every usage error and at the head of --help. Each line ends in a newline, so it
// can follow the error line directly.
constexpr std::string_view kSynopsis =
    "Usage: pipecalc-cli flow [--supply T1] [--return T2] --load Q [--json]\n"
    "       pipecalc-cli run (--flow G | --load Q [--supply T1] [--return T2]) [PIPE OPTIONS]\n"
    "                        [--details] [--json]\n"
    "       pipecalc-cli size (--flow G | --load Q [--supply T1] [--return T2]) [PIPE OPTIONS]\n"
    "                         [--profile ID] [--material ID] [--json]\n"
    "       pipecalc-cli materials [--json]\n"
    "       pipecalc-cli recompute FILE [--to OUT | --check] [--profile ID] [--autosize]\n"
    "       pipecalc-cli circuit FILE [--profile ID] [--json]\n"
    "       pipecalc-cli --help | --version\n";

// Starts with an empty line so that it sits one blank line below the synopsis in the --help
// output. The --runs line holds its UTF-8 choices as byte escapes.
constexpr std::string_view kHelp =
    "\n"
    "Calculates as the pipecalc window does, without the window. Each option below\n"
    "is the text of one of its fields and goes through the same conversion (\" 95 \"\n"
    "and 1.5e1 are numbers; an empty value is an empty field); an option left out\n"
    "keeps the field's initial text, shown in brackets. Unlike the window, which\n"
    "shows whatever the formulas give, a run whose flow, diameter or density is not\n"
    "above zero, whose roughness, length or coefficient is negative, or whose flow\n"
    "comes from a load not above zero or a supply temperature not above the return,\n"
    "fails with the reason.\n"
    "\n"
    "Fields:\n"
    "  --supply T1        supply temperature, degrees C (95)\n"
    "  --return T2        return temperature, degrees C (70)\n"
    "  --load Q           heat load, kW; the flow is derived from it and the temperatures\n"
    "  --flow G           mass flow, kg/h\n"
    "\n"
    "PIPE OPTIONS:\n"
    "  --diameter D       inner diameter, m (.01575)\n"
    "  --density RHO      water density, kg/m3 (983.25)\n"
    "  --roughness K      absolute roughness, m (0.0002)\n"
    "  --length L         length of the run, m (0)\n"
    "  --coefficient Z    local-resistance coefficient (1.5)\n"
    "  --runs N           single, double, \xE5\x8D\x95 or \xE5\x8F\x8C (\xE5\x8F\x8C)\n"
    "\n"
    "Commands:\n"
    "  flow               prints the flow as the flow field shows it; a load not\n"
    "                     above zero or a supply not above the return fails\n"
    "  run                prints the result line as the window shows it\n"
    "  size               prints the sizing table of every listed diameter, the\n"
    "                     recommended one marked; --profile: indoor (default),\n"
    "                     indoor-quiet, network-main, network-branch, international;\n"
    "                     --material: the sizes of another pipe series (steel-form,\n"
    "                     the form's list, by default; the ids: see materials)\n"
    "  materials          lists the pipe series: id, roughness, sizes and name\n"
    "  recompute          recalculates every row of a sheet (FILE.pipecalc, or a CSV\n"
    "                     as the sheet exports it) and writes it to standard output\n"
    "                     in the same format, or to OUT (.pipecalc, .csv, .xlsx or\n"
    "                     .json by its extension); --check instead lists the rows of\n"
    "                     a .pipecalc whose stored results differ, and writes nothing;\n"
    "                     --profile judges the rows' status by another profile;\n"
    "                     --autosize first gives every row whose flow is known the\n"
    "                     size the profile recommends in its own pipe series\n"
    "  circuit            prints a sheet's circuit: its loops from the heat source to\n"
    "                     each terminal with their losses, the most unfavourable\n"
    "                     marked, the balance of the branches at each branching\n"
    "                     point, and the pump head; the rows form a tree by each\n"
    "                     row's upstream section, or one loop where none names one\n"
    "\n"
    "Output:\n"
    "  --details          adds the Reynolds number, regime, friction factors and the\n"
    "                     unrounded results\n"
    "  --json             prints one JSON object instead (keys in the README)\n"
    "\n"
    "Exit status: 0 done; 1 a calculation or a file failed (one line on standard\n"
    "error); 2 the command line does not follow the usage.\n";

// One row of the dispatch table used by findCommand, checkFits and runCli.
struct Command {
    std::string_view name;
    // Receives arguments that checkFits has already passed and returns the exit status that runCli
    // returns as is.
    int (*run)(const Arguments&, const Streams&);
    // The options this command may be given. Help and Version are accepted by checkFits whatever
    // this list holds.
    std::initializer_list<Option> options;
    // When true, exactly one operand is required; when false, none is allowed.
    bool takesFile;
};

// Any option missing from a row is rejected by checkFits: --details with size, for instance, or
// --json with recompute.
const Command kCommands[] = {
    {"flow", flowCommand, {Option::Supply, Option::Return, Option::Load, Option::Json}, false},
    {"run", runCommand,
        {Option::Supply, Option::Return, Option::Load, Option::Flow, Option::Diameter, Option::Density,
            Option::Roughness, Option::Length, Option::Coefficient, Option::Runs, Option::Details,
            Option::Json},
        false},
    {"size", sizeCommand,
        {Option::Supply, Option::Return, Option::Load, Option::Flow, Option::Diameter, Option::Density,
            Option::Roughness, Option::Length, Option::Coefficient, Option::Runs, Option::Profile,
            Option::Material, Option::Json},
        false},
    {"materials", materialsCommand, {Option::Json}, false},
    {"recompute", recomputeCommand, {Option::To, Option::Check, Option::Profile, Option::Autosize}, true},
    {"circuit", circuitCommand, {Option::Profile, Option::Json}, true},
};

// Linear search by exact, case-sensitive name; the first match wins.
const Command* findCommand(std::string_view name)
{
    for (const Command& command : kCommands) {
        if (command.name == name)
            return &command;
    }
    // An unknown name yields null, which runCli turns into a usage error naming the command.
    return nullptr;
}

// Throws UsageError for an option or an operand the command does not take.
void checkFits(const Arguments& args, const Command& command)
{
    // Treats each index below kOptionCount as an Option and examines every one, so an option given
    // to the wrong command is always caught.
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        // Options not given need no check. Help and Version were already answered by runCli before
        // this point.
        if (!args.has(option) || option == Option::Help || option == Option::Version)
            continue;
        bool allowed = false;
        // Once a match is found, allowed stays true for the rest of the list.
        for (const Option known : command.options)
            allowed = allowed || known == option;
        if (!allowed) {
            throw UsageError("option '--" + std::string(optionName(option)) + "' does not apply to '" +
                std::string(command.name) + "'");
        }
    }
    // The required operand count: 1 for a file-taking command, otherwise 0.
    const std::size_t files = command.takesFile ? 1 : 0;
    // Names the first surplus operand: operands[1] for recompute given two files, operands[0] for
    // run given any operand.
    if (args.operands.size() > files)
        throw UsageError("unexpected argument '" + std::string(args.operands[files]) + "'");
    // Reachable only for a file-taking command given no operand.
    if (args.operands.size() < files)
        throw UsageError("'" + std::string(command.name) + "' needs a file");
}

// Writes "pipecalc-cli: " and the message, then the full synopsis, all to err, so nothing reaches
// out on a usage error.
int usageError(const UsageError& error, std::ostream& err)
{
    err << kProgramName << ": " << error.what() << '\n' << kSynopsis;
    return kExitUsage;
}

} // namespace

int runCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    try {
        Arguments parsed;
        const Command* command = nullptr;
        // The inner handler also catches UsageError thrown by a runner, such as an unknown --runs
        // value, so it too is reported with the synopsis.
        try {
            parsed = parseArguments(args);
            // Help is tested before Version, so a command line carrying both prints the help.
            if (parsed.has(Option::Help)) {
                out << kSynopsis << kHelp;
                return kExitDone;
            }
            if (parsed.has(Option::Version)) {
                out << kProgramName << ' ' << PIPECALC_VERSION << '\n';
                return kExitDone;
            }
            // Parsing succeeded but named no command, for example a command line made only of
            // field options.
            if (parsed.command.empty())
                throw UsageError("no command given");
            command = findCommand(parsed.command);
            if (!command)
                throw UsageError("unknown command '" + std::string(parsed.command) + "'");
            // Runs before any command output, so a misfit option stops the run with nothing
            // written to out.
            checkFits(parsed, *command);
            // The streams are bundled by reference; the runner writes to the caller's own out and
            // err.
            return command->run(parsed, Streams{out, err});
        } catch (const UsageError& error) {
            return usageError(error, err);
        }
    } catch (const std::exception& unexpected) {
        // Nothing the calculations or files throw should get here; say what it was
        // rather than end with an uncaught exception.
        err << kProgramName << ": internal error: " << unexpected.what() << '\n';
        // Uses the same status as a failed calculation or file.
        return kExitFailed;
    }
}

} // namespace cli
