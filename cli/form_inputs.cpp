/*
 * Turns the field options into FormInputs, derives the flow from the load when a load was given,
 * and reports failed calculations in terms of the option to change. The calls run in order:
 * formInputs, then deriveFlow, then the calculation, whose CalcFailure goes to reportFailure.
 * culprit maps the field a failure names back to its option and text, and all three failure
 * helpers share it so that the option they name and the text they quote always agree. reasonId
 * supplies the fixed kind strings used in JSON errors.
 */
#include "cli/form_inputs.h"

#include "cli/cli.h"
#include "cli/json_text.h"

#include "calc/failure_reason.h"

#include <ostream>

namespace cli {

namespace {

constexpr std::string_view kSingle = "\xE5\x8D\x95"; // 单
constexpr std::string_view kDouble = "\xE5\x8F\x8C"; // 双

// Accepts the English word or the list text and always returns the list text, so both spellings
// reach the calculation as the same value.
std::string_view runsText(std::string_view value)
{
    if (value == "single" || value == kSingle)
        return kSingle;
    if (value == "double" || value == kDouble)
        return kDouble;
    throw UsageError("invalid value '" + std::string(value) + "' for '--runs': single, double, " +
        std::string(kSingle) + " or " + std::string(kDouble));
}

// The option that sets the input a failure names, and that input's text.
struct Culprit {
    // Empty when the failure names no input field.
    std::optional<Option> option;
    std::string_view text;
};

Culprit culprit(calc::InputField field, const FormInputs& inputs)
{
    using calc::InputField;
    switch (field) {
    case InputField::SupplyTemperature:
        return {Option::Supply, inputs.supply};
    case InputField::ReturnTemperature:
        return {Option::Return, inputs.returnTemperature};
    case InputField::Load:
        return {Option::Load, inputs.load};
    case InputField::Flow:
        // A derived flow is mended through the load that gave it.
        return {inputs.flowFromLoad ? Option::Load : Option::Flow, inputs.flow};
    case InputField::Diameter:
        return {Option::Diameter, inputs.diameter};
    case InputField::Density:
        return {Option::Density, inputs.density};
    case InputField::Roughness:
        return {Option::Roughness, inputs.roughness};
    case InputField::Length:
        return {Option::Length, inputs.length};
    case InputField::Coefficient:
        return {Option::Coefficient, inputs.coefficient};
    case InputField::None:
        break;
    }
    // InputField::None, or any unlisted value, gives no option and empty text, so the message has
    // no option prefix.
    return {};
}

// Stable ids for the JSON "kind" key; a value outside the listed cases gives "unknown".
std::string_view reasonId(calc::FailureReason reason)
{
    using calc::FailureReason;
    switch (reason) {
    case FailureReason::Empty:
        return "empty";
    case FailureReason::NotANumber:
        return "not-a-number";
    case FailureReason::FullWidth:
        return "full-width";
    case FailureReason::Zero:
        return "zero";
    case FailureReason::Negative:
        return "negative";
    case FailureReason::EqualTemperatures:
        return "equal-temperatures";
    case FailureReason::SupplyNotAboveReturn:
        return "supply-not-above-return";
    case FailureReason::OutOfRange:
        return "out-of-range";
    case FailureReason::NoConvergence:
        return "no-convergence";
    }
    return "unknown";
}

} // namespace

FormInputs formInputs(const Arguments& args)
{
    FormInputs inputs;
    // An option left out keeps the default text, while an option given an empty value sets the
    // field to empty.
    auto take = [&args](Option option, std::string_view& text) {
        if (const auto& value = args.value(option))
            text = *value;
    };
    take(Option::Supply, inputs.supply);
    take(Option::Return, inputs.returnTemperature);
    take(Option::Load, inputs.load);
    take(Option::Flow, inputs.flow);
    take(Option::Diameter, inputs.diameter);
    take(Option::Density, inputs.density);
    take(Option::Roughness, inputs.roughness);
    take(Option::Length, inputs.length);
    take(Option::Coefficient, inputs.coefficient);
    // Converted straight away, so an invalid --runs fails inside formInputs, before any
    // calculation.
    if (const auto& runs = args.value(Option::Runs))
        inputs.runs = runsText(*runs);

    // Checked only after every text has been read, so both options are known to be present.
    if (args.has(Option::Flow) && args.has(Option::Load))
        throw UsageError("give either '--flow' or '--load', not both");
    // A load alone selects derivation; missing temperatures keep 95 and 70.
    inputs.flowFromLoad = args.has(Option::Load);
    // --load counts as well, because the derivation uses the temperatures, defaults included.
    inputs.temperaturesGiven = args.has(Option::Supply) || args.has(Option::Return) || args.has(Option::Load);
    return inputs;
}

// inputs.flow ends up viewing `storage`, so storage must outlive every later use of inputs. With a
// load of 4.18 and the default temperatures, the flow text becomes "144".
void deriveFlow(FormInputs& inputs, std::string& storage)
{
    if (!inputs.flowFromLoad)
        return;
    // If designFlow throws CalcFailure, inputs.flow keeps its earlier text.
    storage = calc::designFlow(inputs.flowFields());
    inputs.flow = storage;
}

std::optional<Option> failureOption(const calc::CalcFailure& failure, const FormInputs& inputs)
{
    return culprit(failure.field(), inputs).option;
}

std::string failureMessage(const calc::CalcFailure& failure, const FormInputs& inputs)
{
    return calc::failureMessageEn(failure, culprit(failure.field(), inputs).text);
}

int reportFailure(
    const calc::CalcFailure& failure, const FormInputs& inputs, bool json, const Streams& streams)
{
    // Looked up once, so the quoted text and the option prefix come from the same field.
    const Culprit blamed = culprit(failure.field(), inputs);
    const std::string message = calc::failureMessageEn(failure, blamed.text);

    streams.err << kProgramName << ": ";
    if (blamed.option)
        streams.err << "--" << optionName(*blamed.option) << ": ";
    streams.err << message << '\n';

    // With --json, the line on err is still written, and the JSON object is added on out.
    if (json) {
        JsonObject error;
        error.text("kind", reasonId(calc::failureReason(failure, blamed.text)));
        if (blamed.option)
            error.text("field", optionName(*blamed.option));
        else
            error.null("field");
        error.text("message", message);
        // Nests the object under "error", giving one line of the form {"error":{...}}.
        streams.out << JsonObject().json("error", error.str()).str() << '\n';
    }
    // The result is always 1, whatever the failure.
    return kExitFailed;
}

} // namespace cli
