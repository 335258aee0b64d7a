// Any bytes as a command line of pipecalc-cli, one argument per line (an empty
// line is an empty argument), run in-process through cli::runCli.
//
// Whatever the arguments, the program answers with one of its three exit
// statuses and nothing else, and what it writes has the shape that status
// promises:
//   0  output ending in a line break, nothing on standard error;
//   1  one line on standard error, "pipecalc-cli: ..."; with --json, one JSON
//      object {"error": {...}} on standard output, and nothing there otherwise;
//   2  "pipecalc-cli: ..." and the usage on standard error, no output.
// Output that --json asks for is one line of valid JSON.

#include "cli/cli.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "fuzz_cli: %s: \"%.*s\"\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view detail)
{
    if (!ok)
        fail(what, detail);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isOneLine(std::string_view text)
{
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Whether the arguments ask for JSON: "--json" as an option, not as the value of
// one (a value-taking option swallows the next argument), before any "--".
bool asksForJson(const std::vector<std::string_view>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--")
            return false;
        if (arg == "--json")
            return true;
        const bool takesValue = startsWith(arg, "--") && arg.find('=') == std::string_view::npos &&
            arg != "--details" && arg != "--check" && arg != "--autosize" && arg != "--help" &&
            arg != "--version";
        if (takesValue)
            ++i;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= input.size() && !input.empty();) {
        const auto end = input.find('\n', start);
        args.push_back(
            input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The file commands would touch the disk; the argument path is what is fuzzed here.
    for (const std::string_view arg : args) {
        if (arg == "recompute" || arg == "circuit" || startsWith(arg, "--to"))
            return 0;
    }

    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCli(args, out, err);
    const std::string o = out.str();
    const std::string e = err.str();

    const bool help = o.size() > 6 && startsWith(o, "Usage:");
    const bool json = asksForJson(args) && !help && !startsWith(o, "pipecalc-cli ");
    switch (status) {
    case cli::kExitDone:
        check(e.empty(), "success with a message", e);
        check(!o.empty() && o.back() == '\n', "success without a whole line of output", o);
        break;
    case cli::kExitFailed:
        check(isOneLine(e) && startsWith(e, "pipecalc-cli: "), "a failure that is not one message line", e);
        check(json || o.empty(), "a failure with output", o);
        if (json)
            check(nlohmann::json::parse(o).contains("error"), "a JSON failure without its error object", o);
        break;
    case cli::kExitUsage:
        check(startsWith(e, "pipecalc-cli: ") && e.find("\nUsage: pipecalc-cli ") != std::string::npos,
            "a usage error without its message and the usage", e);
        check(o.empty(), "a usage error with output", o);
        break;
    default:
        fail("an exit status of no known kind", e);
    }
    if (json && status != cli::kExitUsage) {
        check(isOneLine(o), "JSON output that is not one line", o);
        check(nlohmann::json::accept(o), "JSON output that does not parse", o);
    }
    return 0;
}
