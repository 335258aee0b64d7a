#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The texts of the window's fields as the options give them. An option left out
// keeps the field's initial text: temperatures 95 and 70, an empty load, a flow
// of one blank, diameter .01575, density 983.25, roughness 0.0002, length 0,
// coefficient 1.5 and a double run.
struct FormInputs {
    std::string_view supply = "95";
    std::string_view returnTemperature = "70";
    std::string_view load = "";
    std::string_view flow = " ";
    std::string_view diameter = ".01575";
    std::string_view density = "983.25";
    std::string_view roughness = "0.0002";
    std::string_view length = "0";
    std::string_view coefficient = "1.5";
    std::string_view runs = "\xE5\x8F\x8C"; // 双

    // The flow comes from the load and the temperatures, as the window derives it
    // when the load is typed; `flow` then holds the derived text.
    bool flowFromLoad = false;
    // Any of --supply, --return or --load was given, so the water's temperatures are known.
    bool temperaturesGiven = false;

    calc::FlowFields flowFields() const { return {supply, returnTemperature, load}; }
    calc::PipeFields pipeFields() const
    {
        return {flow, diameter, density, roughness, length, coefficient, runs};
    }
};

// Reads the field options of `args`. --runs takes single, double, 单 or 双 (the
// texts of the run-count list); anything else is a UsageError, and so are --flow
// and --load together. The flow is not derived yet.
FormInputs formInputs(const Arguments& args);

// Derives the flow from the load when the inputs call for it: after it,
// inputs.flow holds the flow text, kept in `storage`. Throws CalcFailure as
// calc::designFlow does.
void deriveFlow(FormInputs& inputs, std::string& storage);

// The option of the input a failure names (none for a step that overflows), and
// the failure in English: "diameter is zero".
std::optional<Option> failureOption(const calc::CalcFailure& failure, const FormInputs& inputs);
std::string failureMessage(const calc::CalcFailure& failure, const FormInputs& inputs);

// Reports a failed calculation: "pipecalc-cli: --diameter: diameter is zero" on
// `err` (the option of the field the failure names, then the reason), and with
// `json` the object {"error":{"kind","field","message"}} on `out`. Returns kExitFailed.
int reportFailure(
    const calc::CalcFailure& failure, const FormInputs& inputs, bool json, const Streams& streams);

} // namespace cli
