#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace cli {

inline constexpr std::string_view kProgramName = "pipecalc-cli";

// Exit statuses: done; the work failed (a calculation or a file, one line on
// standard error); the command line does not follow the usage.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The whole program: runs the command line `args` (the arguments after the
// program's name, UTF-8), writes its output to `out` and its messages to `err`,
// and returns the exit status. Never throws; nothing is written before the
// command line has been checked.
//
//   {"flow", "--load", "4.18"}                        -> out "144\n", 0
//   {"run", "--flow", "1000", "--diameter", "0.068", "--length", "100"}
//       -> out "V=0.08M/S   R=1.4Pa/M    P=0.42KPa\n", 0
//   {"run", "--flow", "1000", "--diameter", "0"}      -> err "pipecalc-cli: --diameter: diameter is zero\n",
//   1
//   {"run", "--flw", "1"}                             -> err "pipecalc-cli: unknown option '--flw'\n" and the
//   usage, 2
int runCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace cli
