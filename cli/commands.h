#pragma once

#include "cli/arguments.h"

#include "design/limits.h"
#include "design/pipe_series.h"
#include "sheet/sheet.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Where a command writes: its output, and its messages.
struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// The profile --profile names among `all`, indoor when it is left out. Throws
// UsageError for an id that names none, listing the ids.
const design::LimitsProfile& chooseProfile(
    const Arguments& args, const std::vector<design::LimitsProfile>& all);

// The series --material names among the built-in ones, steel-form when it is left
// out. Throws UsageError for an id that names none, listing the ids.
const design::PipeSeries& chooseSeries(const Arguments& args);

// Each command takes the checked command line and returns the exit status. A
// command throws UsageError for a value it cannot take (an unknown --runs), and
// reports a failed calculation or file itself.
int flowCommand(const Arguments& args, const Streams& streams);
int runCommand(const Arguments& args, const Streams& streams);
int sizeCommand(const Arguments& args, const Streams& streams);
int materialsCommand(const Arguments& args, const Streams& streams);
int recomputeCommand(const Arguments& args, const Streams& streams);
int circuitCommand(const Arguments& args, const Streams& streams);

// The sheet the command's file names (a CSV by its extension, a .pipecalc otherwise),
// judged by the profile --profile names where given; nullopt after one line on
// standard error saying why it cannot be read.
std::optional<sheet::Sheet> readSheetOperand(const Arguments& args, const Streams& streams);

// The sheet's circuit for programs (README, "JSON"): its loops, branchings, pump head
// and the rows left out.
std::string circuitJson(const sheet::Sheet& sheet);

} // namespace cli
