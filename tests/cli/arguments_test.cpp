// The command line taken apart, and the texts the JSON output is made of; replays
// the examples of cli/arguments.h and cli/json_text.h.

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

namespace {

using cli::Option;

// Builds the span that parseArguments takes from an inline list; the views point at string
// literals, so the views the returned Arguments keeps stay valid.
cli::Arguments parse(std::initializer_list<std::string_view> args)
{
    return cli::parseArguments(std::span<const std::string_view>(args.begin(), args.size()));
}

TEST(Arguments, TakesOptionsApartTheGnuWay)
{
    // A value option takes the next word even when it starts with a dash, as "-1" does; a switch
    // such as --json gives an empty value, and has tells an absent option from one present with an
    // empty value.
    const auto a = parse({"run", "--flow", "-1", "--json"});
    EXPECT_EQ(a.command, "run");
    EXPECT_EQ(a.value(Option::Flow), "-1");
    EXPECT_EQ(a.value(Option::Json), "");
    EXPECT_FALSE(a.has(Option::Details));

    // "--flow=" is present with an empty value, unlike a bare "--flow" at the end of the line,
    // which the next test refuses.
    const auto b = parse({"run", "--flow=", "--length=5"});
    EXPECT_EQ(b.value(Option::Flow), "");
    EXPECT_EQ(b.value(Option::Length), "5");

    // Options may come before the command, and after "--" every word is an operand, even one
    // shaped like an option or a lone "-", so --check stays unset.
    const auto c = parse({"--to", "out.csv", "recompute", "--", "--check", "-"});
    EXPECT_EQ(c.command, "recompute");
    EXPECT_EQ(c.operands, (std::vector<std::string_view>{"--check", "-"}));
    EXPECT_EQ(c.value(Option::To), "out.csv");
    EXPECT_FALSE(c.has(Option::Check));

    // The word after a value option is its value even when it is "--", so no operand separator is
    // seen here; only the first "=" splits "--length=3=4", and that later --length replaces "1=2".
    const auto d = parse({"run", "--flow", "--", "--length", "1=2", "--length=3=4"});
    EXPECT_EQ(d.value(Option::Flow), "--");
    EXPECT_EQ(d.value(Option::Length), "3=4");
}

TEST(Arguments, RefusesWhatTheUsageDoesNotAllow)
{
    // Each row must make parseArguments throw cli::UsageError with exactly its message;
    // SCOPED_TRACE names the row when a check fails.
    const struct {
        const char* name;
        std::vector<std::string_view> args;
        const char* message;
    } rows[] = {
        {"value-missing-at-the-end", {"run", "--flow"}, "option '--flow' needs a value"},
        {"unknown-option", {"run", "--flw", "1"}, "unknown option '--flw'"},
        {"unknown-option-with-value", {"run", "--flw=1"}, "unknown option '--flw'"},
        {"short-option", {"run", "-h"}, "unknown option '-h'"},
        {"no-abbreviations", {"run", "--fl", "1"}, "unknown option '--fl'"},
        {"switch-with-value", {"--details=no"}, "option '--details' takes no value"},
        {"empty-name", {"--=1"}, "unknown option '--'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            cli::parseArguments(row.args);
            // Reached only when parseArguments returns instead of throwing; an exception of any
            // other type escapes the loop and fails the test.
            ADD_FAILURE() << "no usage error";
        } catch (const cli::UsageError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST(JsonText, WritesNumbersShortestAndExact)
{
    // Integral values print with no decimal point, 1e21 switches to exponent form, and infinity
    // prints as null because JSON has no infinity.
    EXPECT_EQ(cli::shortestNumber(0.1), "0.1");
    EXPECT_EQ(cli::shortestNumber(100), "100");
    EXPECT_EQ(cli::shortestNumber(1e21), "1e+21");
    EXPECT_EQ(cli::shortestNumber(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(cli::shortestNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(cli::fixedNumber(0.5432, 2), "0.54");
    // With the third argument true a sign is always written, and -0.004 keeps its "-" although it
    // rounds to 0.00.
    EXPECT_EQ(cli::fixedNumber(3.3611, 2, true), "+3.36");
    EXPECT_EQ(cli::fixedNumber(-0.004, 2, true), "-0.00");
    EXPECT_EQ(cli::scientificNumber(3.538489e-07, 4), "3.5385e-07");

    // Every double a JSON reader gets back is the one written.
    std::mt19937_64 random(12);
    // Mantissas in [-1, 1) scaled by 2^-1074 up to 2^1023 reach subnormal and very large doubles
    // alike; the fixed seed gives the same 10000 values on every run, and ASSERT stops at the
    // first mismatch with its text.
    for (int i = 0; i < 10000; ++i) {
        const double value = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
            std::uniform_int_distribution<int>(-1074, 1023)(random));
        const std::string text = cli::shortestNumber(value);
        ASSERT_EQ(nlohmann::json::parse(text).get<double>(), value) << text;
    }
}

TEST(JsonText, EscapesTextsAndKeepsMembersInOrder)
{
    // Non-ASCII UTF-8 passes through as it is, while the quote, the newline and the backslash are
    // escaped.
    EXPECT_EQ(cli::jsonString("双 \"a\"\n\\"), "\"双 \\\"a\\\"\\n\\\\\"");
    // A byte that is not UTF-8 cannot reach a JSON reader as it is.
    EXPECT_EQ(cli::jsonString("a\xff"), "\"a\xEF\xBF\xBD\"");

    cli::JsonObject object;
    // Each adder returns the object, so calls chain; members come out in call order, not sorted by
    // key, and json() inserts its text raw, so the nested array is not quoted.
    object.text("z", "1").number("a", 0.5).integer("m", -3).null("n").json(
        "o", cli::JsonArray().json("1").str());
    EXPECT_EQ(object.str(), "{\"z\":\"1\",\"a\":0.5,\"m\":-3,\"n\":null,\"o\":[1]}");
    EXPECT_EQ(cli::JsonObject().str(), "{}");
}

TEST(Cli, HelpAndVersionGoToStandardOutput)
{
    // A help or version request anywhere on the line, even after a complete run command, ends with
    // kExitDone and nothing on err; rfind(..., 0) == 0 checks that out starts with the expected
    // text.
    for (const std::string_view ask : {"--help", "--version"}) {
        SCOPED_TRACE(ask);
        const std::string_view args[] = {"run", "--flow", "1", ask};
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(cli::runCli(args, out, err), cli::kExitDone);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str().rfind(ask == "--help" ? "Usage: pipecalc-cli flow " : "pipecalc-cli ", 0), 0u);
    }
    const std::string_view help[] = {"--help"};
    std::ostringstream out;
    std::ostringstream err;
    cli::runCli(help, out, err);
    // The help text must mention each command, each option and the exit status; the two leading
    // spaces make the command names match only where they start an indented line.
    for (const char* word : {"  flow ", "  run ", "  size ", "  recompute ", "--details", "--json",
             "--profile ID", "--to OUT", "--check", "Exit status"}) {
        EXPECT_NE(out.str().find(word), std::string::npos) << word;
    }
}

} // namespace
