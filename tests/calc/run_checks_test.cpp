/*
 * Tests the plausibility checks, which look for field values that parse but no pipe run can have,
 * such as a negative or zero value or a supply temperature not above the return. They report the
 * first such value as an Implausible CalcFailure naming its field. Rows start from the worked
 * example through with(), optionally with the FlowFields the flow was derived from. textOf gives
 * failureReason and failureMessageEn the text of the named field. A text that fails to parse is
 * left to the calculation, and then the check reports nothing.
 */
#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/failure_reason.h"
#include "calc/pipe_hydraulics.h"
#include "calc/run_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using calc::CalcFailure;
using calc::FailureKind;
using calc::FailureReason;
using calc::FlowFields;
using calc::InputField;
using calc::PipeFields;

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The worked example of pipe_hydraulics.h, which calculates and is plausible.
PipeFields example() { return {"1000", "0.068", "983.25", "0.0002", "100", "1.5", kDouble}; }

template <typename Change>
PipeFields with(Change change)
{
    PipeFields f = example();
    change(f);
    return f;
}

// This maps the field a failure names to that field's text. The three derived fields come from
// FlowFields and are empty without it, and None gives an empty view.
std::string_view textOf(const PipeFields& f, const FlowFields* derived, InputField field)
{
    switch (field) {
    case InputField::SupplyTemperature:
        return derived ? derived->supplyTemperature : "";
    case InputField::ReturnTemperature:
        return derived ? derived->returnTemperature : "";
    case InputField::Load:
        return derived ? derived->load : "";
    case InputField::Flow:
        return f.flow;
    case InputField::Diameter:
        return f.diameter;
    case InputField::Density:
        return f.density;
    case InputField::Roughness:
        return f.roughness;
    case InputField::Length:
        return f.length;
    case InputField::Coefficient:
        return f.coefficient;
    case InputField::None:
        break;
    }
    return {};
}

// The rows fix the order: derived temperatures and load come first, then flow, diameter, density,
// roughness, length and coefficient. "-0" counts as zero and blanks around a number are allowed.
// The roughness is checked even on the laminar path, and an unparseable roughness is skipped so a
// later negative length is still found.
TEST(ImplausibleInput, FindsTheFirstValueNoPipeRunHas)
{
    const FlowFields reversed{"70", "95", "4.18"};
    const FlowFields equal{"70", "70", "4.18"};
    const FlowFields negativeLoad{"95", "70", "-10"};
    const FlowFields zeroLoad{"95", "70", "0"};
    const struct {
        const char* name;
        PipeFields fields;
        const FlowFields* derivedFrom;
        InputField field;
        FailureReason reason;
        const char* en;
    } rows[] = {
        {"negative-flow", with([](PipeFields& f) { f.flow = "-1000"; }), nullptr, InputField::Flow,
            FailureReason::Negative, "flow is negative"},
        {"negative-flow-between-blanks", with([](PipeFields& f) { f.flow = " -5\t"; }), nullptr,
            InputField::Flow, FailureReason::Negative, "flow is negative"},
        {"zero-flow", with([](PipeFields& f) { f.flow = "0"; }), nullptr, InputField::Flow,
            FailureReason::Zero, "flow is zero"},
        {"negative-zero-flow", with([](PipeFields& f) { f.flow = "-0"; }), nullptr, InputField::Flow,
            FailureReason::Zero, "flow is zero"},
        {"negative-diameter", with([](PipeFields& f) { f.diameter = "-0.068"; }), nullptr,
            InputField::Diameter, FailureReason::Negative, "diameter is negative"},
        {"zero-diameter", with([](PipeFields& f) { f.diameter = "0.0"; }), nullptr, InputField::Diameter,
            FailureReason::Zero, "diameter is zero"},
        {"negative-density", with([](PipeFields& f) { f.density = "-983.25"; }), nullptr, InputField::Density,
            FailureReason::Negative, "density is negative"},
        {"zero-density", with([](PipeFields& f) { f.density = "0"; }), nullptr, InputField::Density,
            FailureReason::Zero, "density is zero"},
        // The laminar path never reads the roughness; the check does.
        {"negative-roughness-on-the-laminar-path",
            with([](PipeFields& f) { f.flow = "10", f.roughness = "-1"; }), nullptr, InputField::Roughness,
            FailureReason::Negative, "roughness is negative"},
        {"negative-length", with([](PipeFields& f) { f.length = "-100"; }), nullptr, InputField::Length,
            FailureReason::Negative, "length is negative"},
        {"negative-coefficient", with([](PipeFields& f) { f.coefficient = "-1.5"; }), nullptr,
            InputField::Coefficient, FailureReason::Negative, "coefficient is negative"},
        {"flow-before-diameter", with([](PipeFields& f) { f.flow = "-1", f.diameter = "-1"; }), nullptr,
            InputField::Flow, FailureReason::Negative, "flow is negative"},
        {"density-before-length", with([](PipeFields& f) { f.density = "-1", f.length = "-1"; }), nullptr,
            InputField::Density, FailureReason::Negative, "density is negative"},
        {"unread-roughness-then-negative-length",
            with([](PipeFields& f) { f.roughness = "mm", f.length = "-1"; }), nullptr, InputField::Length,
            FailureReason::Negative, "length is negative"},
        {"derived-supply-below-return", with([](PipeFields& f) { f.flow = "-144"; }), &reversed,
            InputField::SupplyTemperature, FailureReason::SupplyNotAboveReturn,
            "supply temperature not above return"},
        {"derived-equal-temperatures", example(), &equal, InputField::SupplyTemperature,
            FailureReason::SupplyNotAboveReturn, "supply temperature not above return"},
        {"derived-temperatures-before-the-flow", with([](PipeFields& f) { f.flow = "0"; }), &reversed,
            InputField::SupplyTemperature, FailureReason::SupplyNotAboveReturn,
            "supply temperature not above return"},
        {"derived-negative-load", with([](PipeFields& f) { f.flow = "-1440"; }), &negativeLoad,
            InputField::Load, FailureReason::Negative, "load is negative"},
        {"derived-zero-load", with([](PipeFields& f) { f.flow = "0"; }), &zeroLoad, InputField::Load,
            FailureReason::Zero, "load is zero"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The check returns the failure instead of throwing; checkRunInputs below throws the same
        // finding.
        const std::optional<CalcFailure> found = calc::implausibleInput(row.fields, row.derivedFrom);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->kind(), FailureKind::Implausible);
        EXPECT_EQ(found->field(), row.field) << calc::inputFieldName(found->field());
        const std::string_view text = textOf(row.fields, row.derivedFrom, found->field());
        EXPECT_EQ(calc::failureReason(*found, text), row.reason);
        EXPECT_EQ(calc::failureMessageEn(*found, text), row.en);
        EXPECT_THROW(calc::checkRunInputs(row.fields, row.derivedFrom), CalcFailure);
    }
}

// Zero is allowed for length, coefficient and roughness. When an earlier text does not parse, the
// check finds nothing, even with a negative field after it, because the calculation fails first
// with Conversion.
TEST(ImplausibleInput, LeavesPlausibleRunsAndUnreadTextsAlone)
{
    const FlowFields derived{"95", "70", "4.18"};
    const FlowFields loadNotANumber{"95", "70", "abc"};
    const FlowFields supplyNotANumber{"x", "95", "4.18"};
    const struct {
        const char* name;
        PipeFields fields;
        const FlowFields* derivedFrom;
    } rows[] = {
        {"worked-example", example(), nullptr},
        {"no-length-and-no-fittings", with([](PipeFields& f) { f.length = "0", f.coefficient = "-0"; }),
            nullptr},
        {"zero-roughness", with([](PipeFields& f) { f.roughness = "0"; }), nullptr},
        {"derived-flow", with([](PipeFields& f) { f.flow = "144"; }), &derived},
        // The calculation reports a text that is not a number before anything after it.
        {"flow-not-a-number-first", with([](PipeFields& f) { f.flow = "abc", f.diameter = "-1"; }), nullptr},
        {"diameter-empty-first", with([](PipeFields& f) { f.diameter = " ", f.density = "-1"; }), nullptr},
        {"length-not-a-number-first", with([](PipeFields& f) { f.length = "1,5", f.coefficient = "-1"; }),
            nullptr},
        {"load-not-a-number-first", with([](PipeFields& f) { f.flow = "-1"; }), &loadNotANumber},
        {"temperature-not-a-number-first", with([](PipeFields& f) { f.flow = "-1"; }), &supplyNotANumber},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<CalcFailure> found = calc::implausibleInput(row.fields, row.derivedFrom);
        // gtest builds the message after << only when the expectation fails, so found is
        // dereferenced only when it holds a value.
        EXPECT_FALSE(found.has_value()) << calc::inputFieldName(found->field());
        EXPECT_NO_THROW(calc::checkRunInputs(row.fields, row.derivedFrom));
    }
}

// The examples in the header comment of run_checks.h.
TEST(RunChecksHeader, CommentExamples)
{
    // No finding becomes "none", so each line compares a single string.
    const auto en = [](const std::optional<CalcFailure>& found, std::string_view text) {
        return found ? calc::failureMessageEn(*found, text) : std::string("none");
    };
    EXPECT_EQ(
        en(calc::implausibleFlowInput({"70", "95", "4.18"}), "70"), "supply temperature not above return");
    EXPECT_EQ(en(calc::implausibleFlowInput({"95", "70", "-10"}), "-10"), "load is negative");
    // The load "abc" does not parse, so it is not judged; the calculation reports it instead.
    EXPECT_EQ(en(calc::implausibleFlowInput({"95", "70", "abc"}), "abc"), "none");
    EXPECT_EQ(
        en(calc::implausibleInput({"-1000", "0.068", "983.25", "0.0002", "100", "1.5", kDouble}), "-1000"),
        "flow is negative");
    // Zero length and zero coefficient are plausible, so nothing is found.
    EXPECT_EQ(
        en(calc::implausibleInput({"1000", "0.068", "983.25", "0.0002", "0", "0", kDouble}), ""), "none");
    // Density and length are both negative, and density comes first in the check order.
    EXPECT_EQ(
        en(calc::implausibleInput({"1000", "0.068", "-983.25", "0.0002", "-100", "1.5", kDouble}), "-983.25"),
        "density is negative");
}

} // namespace
