#include "calc/run_checks.h"

#include "calc/number_text.h"

#include <string_view>

namespace calc {
namespace {

// How a value is judged: one that must be above zero, or one that may be zero.
enum class Rule { AboveZero, NotBelowZero };

// The outcome of looking at one input: go on, stop quietly, or report it.
struct Look {
    bool stop = false;
    std::optional<CalcFailure> finding;
};

Look look(std::string_view text, InputField field, Rule rule)
{
    const std::optional<double> value = TryParseFieldNumber(text);
    if (!value)
        return {true, std::nullopt};
    const bool bad = rule == Rule::AboveZero ? !(*value > 0) : *value < 0;
    if (bad)
        return {true, CalcFailure(FailureKind::Implausible, field)};
    return {};
}

Look lookAtDerivation(const FlowFields& fields)
{
    const std::optional<double> t1 = TryParseFieldNumber(fields.supplyTemperature);
    const std::optional<double> t2 = TryParseFieldNumber(fields.returnTemperature);
    if (!t1 || !t2)
        return {true, std::nullopt};
    if (!(*t1 > *t2))
        return {true, CalcFailure(FailureKind::Implausible, InputField::SupplyTemperature)};
    return look(fields.load, InputField::Load, Rule::AboveZero);
}

} // namespace

std::optional<CalcFailure> implausibleFlowInput(const FlowFields& fields)
{
    return lookAtDerivation(fields).finding;
}

std::optional<CalcFailure> implausibleInput(const PipeFields& fields, const FlowFields* derivedFrom)
{
    if (derivedFrom) {
        // A derivation that stops at a text that is not a number gave no flow to look at.
        if (Look seen = lookAtDerivation(*derivedFrom); seen.stop)
            return seen.finding;
    }
    const struct {
        std::string_view text;
        InputField field;
        Rule rule;
    } inputs[] = {
        {fields.flow, InputField::Flow, Rule::AboveZero},
        {fields.diameter, InputField::Diameter, Rule::AboveZero},
        {fields.density, InputField::Density, Rule::AboveZero},
        {fields.roughness, InputField::Roughness, Rule::NotBelowZero},
        {fields.length, InputField::Length, Rule::NotBelowZero},
        {fields.coefficient, InputField::Coefficient, Rule::NotBelowZero},
    };
    for (const auto& input : inputs) {
        Look seen = look(input.text, input.field, input.rule);
        if (seen.finding)
            return seen.finding;
        // The roughness is read on the turbulent path only: a text there that is not
        // a number may never be read, and the inputs after it still count.
        if (seen.stop && input.field != InputField::Roughness)
            return std::nullopt;
    }
    return std::nullopt;
}

void checkRunInputs(const PipeFields& fields, const FlowFields* derivedFrom)
{
    if (auto finding = implausibleInput(fields, derivedFrom))
        throw *finding;
}

} // namespace calc
