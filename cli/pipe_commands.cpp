#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/form_inputs.h"
#include "cli/json_text.h"

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"

#include <ostream>

namespace cli {

int flowCommand(const Arguments& args, const Streams& streams)
{
    const FormInputs inputs = formInputs(args);
    const bool json = args.has(Option::Json);
    std::string flow;
    try {
        flow = calc::designFlow(inputs.flowFields());
    } catch (const calc::CalcFailure& failure) {
        return reportFailure(failure, inputs, json, streams);
    }
    if (json)
        streams.out << JsonObject().text("flow", flow).str() << '\n';
    else
        streams.out << flow << '\n';
    return kExitDone;
}

int runCommand(const Arguments& args, const Streams& streams)
{
    FormInputs inputs = formInputs(args);
    const bool json = args.has(Option::Json);
    std::string derivedFlow;
    calc::PipeResult result;
    try {
        deriveFlow(inputs, derivedFlow);
        result = calc::pipeHydraulics(inputs.pipeFields());
    } catch (const calc::CalcFailure& failure) {
        return reportFailure(failure, inputs, json, streams);
    }

    const bool laminar = result.searchPasses == 0;
    if (json) {
        JsonObject object;
        object.text("flow", inputs.flow)
            .text("line", result.line)
            .number("velocity", result.velocity)
            .number("reynolds", result.reynolds)
            .number("lambda", result.lambda)
            .integer("passes", result.searchPasses)
            .number("specificLoss", result.specificLoss)
            .number("runLoss", result.runLoss)
            .text("regime", laminar ? "laminar" : "turbulent");
        streams.out << object.str() << '\n';
        return kExitDone;
    }
    streams.out << result.line << '\n';
    return kExitDone;
}

} // namespace cli
