// Any bytes as the field texts of one recalculation, one field per line:
//
//   flow, diameter, density, roughness, length, coefficient, run count,
//   supply temperature, return temperature, load
//
// Fields the input does not reach keep the texts of the worked example and of a
// 95/70 flow of 4.18 kW, so a short input already takes the friction-factor
// search. The hydraulics run on the flow field as given and, when the flow
// calculation answers, on its flow too, as in the window, where writing the flow
// recalculates the pipe.
//
// Each calculation returns or throws a CalcFailure, nothing else. A returned line
// reads exactly "V=<v>M/S   R=<R>Pa/M    P=<P>KPa", each number a text that
// FormatFieldNumber writes and ParseFieldNumber reads, and it agrees with the
// numbers of the result; the search stays within its bound.

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/number_text.h"
#include "calc/pipe_hydraulics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kFieldCount = 10;
constexpr std::array<std::string_view, kFieldCount> kDefaults = {
    "1000", "0.068", "983.25", "0.0002", "100", "1.5", "\xE5\x8F\x8C", "95", "70", "4.18"};

[[noreturn]] void fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "fuzz_pipe: %s: \"%.*s\"\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view detail)
{
    if (!ok)
        fail(what, detail);
}

// A number as FormatFieldNumber writes it: it reads back and is written the same.
bool isWrittenNumber(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789.-+E") != std::string_view::npos)
        return false;
    try {
        return calc::FormatFieldNumber(calc::ParseFieldNumber(text)) == text;
    } catch (const calc::CalcFailure&) {
        return false;
    }
}

// Takes "<number><suffix>" off the front of `line` and returns the number.
std::string_view takeNumber(std::string_view& line, std::string_view suffix, std::string_view whole)
{
    const auto end = line.find(suffix);
    check(end != std::string_view::npos, "the result line lacks a unit", whole);
    const std::string_view number = line.substr(0, end);
    check(isWrittenNumber(number), "the result line holds a number FormatFieldNumber does not write", whole);
    line.remove_prefix(end + suffix.size());
    return number;
}

void checkFailure(const calc::CalcFailure& failure)
{
    const auto kind = failure.kind();
    check(kind == calc::FailureKind::Conversion || kind == calc::FailureKind::DivisionByZero ||
            kind == calc::FailureKind::OverflowOrInvalid || kind == calc::FailureKind::InvalidArgument ||
            kind == calc::FailureKind::NoConvergence,
        "a failure of no known kind", failure.what());
    check(failure.what() == calc::failureKindName(kind), "a failure that does not name its kind",
        failure.what());
}

void checkResult(const calc::PipeResult& r, const calc::PipeFields& fields)
{
    const std::string_view whole = r.line;
    std::string_view line = whole;
    check(line.substr(0, 2) == "V=", "the result line does not start with V=", whole);
    line.remove_prefix(2);
    const std::string_view v = takeNumber(line, "M/S   R=", whole);
    const std::string_view specific = takeNumber(line, "Pa/M    P=", whole);
    const std::string_view run = takeNumber(line, "KPa", whole);
    check(line.empty(), "the result line goes on after KPa", whole);

    check(v == calc::FormatFieldNumber(calc::RoundHundredths(r.velocity)), "V is not the rounded velocity",
        whole);
    check(specific == calc::FormatFieldNumber(calc::RoundHundredths(r.specificLoss)),
        "R is not the rounded specific loss", whole);
    check(run == calc::FormatFieldNumber(calc::RoundHundredths(r.runLoss)), "P is not the rounded run loss",
        whole);

    check(std::isfinite(r.velocity) && std::isfinite(r.reynolds) && std::isfinite(r.lambda) &&
            std::isfinite(r.specificLoss) && std::isfinite(r.runLoss),
        "a result that is not finite", whole);
    check(r.searchPasses >= 0 && r.searchPasses <= calc::kMaxSearchPasses, "the search passed its bound",
        whole);
    if (r.reynolds < 2320) {
        check(r.searchPasses == 0, "a search on the laminar path", whole);
        // The roughness is read only by the search.
        calc::PipeFields unreadRoughness = fields;
        unreadRoughness.roughness = "not a number";
        check(calc::pipeResultLine(unreadRoughness) == r.line, "the laminar result depends on the roughness",
            whole);
    } else {
        check(r.searchPasses >= 1, "no search on the turbulent path", whole);
        check(std::abs(r.lambda - r.searchPasses * 0.001) < 1e-9, "a friction factor off the search grid",
            whole);
    }
    check(calc::pipeResultLine(fields) == r.line, "pipeResultLine differs from pipeHydraulics", whole);
}

void runPipe(const calc::PipeFields& fields)
{
    try {
        checkResult(calc::pipeHydraulics(fields), fields);
    } catch (const calc::CalcFailure& failure) {
        checkFailure(failure);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::array<std::string_view, kFieldCount> texts = kDefaults;
    for (std::size_t i = 0; i < kFieldCount && !rest.empty(); ++i) {
        // The last field takes the rest, line breaks and all.
        const auto end = i + 1 < kFieldCount ? rest.find('\n') : std::string_view::npos;
        texts[i] = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }

    calc::PipeFields pipe{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]};
    runPipe(pipe);

    std::string flow;
    try {
        flow = calc::designFlow({texts[7], texts[8], texts[9]});
    } catch (const calc::CalcFailure& failure) {
        checkFailure(failure);
        return 0;
    }
    check(isWrittenNumber(flow), "the flow is not a number FormatFieldNumber writes", flow);
    pipe.flow = flow;
    runPipe(pipe);
    return 0;
}
