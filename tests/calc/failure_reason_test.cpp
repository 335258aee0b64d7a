/*
 * Tests that a CalcFailure thrown by designFlow or pipeHydraulics names the input field at fault,
 * and that failureReason turns the failure plus that field's text into the expected FailureReason.
 * expectFailure runs a calculation that must throw, looks up the text of the field the failure
 * names through the textOf overloads, then checks the kind, the field, the reason and that the
 * Chinese message is not empty. The pipe cases start from one base pipe and change only the fields
 * each case is about, through with. A separate table fixes the exact Chinese and English wording
 * of each reason, and the last test replays the examples of failure_reason.h.
 */
#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/failure_reason.h"
#include "calc/pipe_hydraulics.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using calc::CalcFailure;
using calc::FailureKind;
using calc::FailureReason;
using calc::FlowFields;
using calc::InputField;
using calc::PipeFields;

// The seventh pipe field; textOf has no case for it, so no failure in these tables is expected to
// name it.
constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The base pipe: flow 1000, diameter 0.068, density 983.25, roughness 0.0002, length 100,
// coefficient 1.5. Each pipe case copies it and changes only the fields it tests, so the other
// fields stay as they are here.
PipeFields pipeExample() { return {"1000", "0.068", "983.25", "0.0002", "100", "1.5", kDouble}; }

// The text of the flow field a failure names, handed to failureReason so that it can tell, for
// example, an empty text from a full-width one. A field FlowFields does not hold, InputField::None
// among them, gives an empty view.
std::string_view textOf(const FlowFields& f, InputField field)
{
    switch (field) {
    case InputField::SupplyTemperature:
        return f.supplyTemperature;
    case InputField::ReturnTemperature:
        return f.returnTemperature;
    case InputField::Load:
        return f.load;
    default:
        return {};
    }
}

// The same for pipe fields; the seventh field and the flow calculation's fields fall to the
// default and give an empty view.
std::string_view textOf(const PipeFields& f, InputField field)
{
    switch (field) {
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
    default:
        return {};
    }
}

// What a failing case must produce: the kind thrown, the field it names and the reason read from
// that field's text.
struct Expected {
    FailureKind kind;
    InputField field;
    FailureReason reason;
};

// Runs the calculation, which must fail, and checks the failure and its reason
// read from the text of the field it names.
template <typename Fields, typename Calculation>
void expectFailure(const Fields& fields, Calculation calculation, const Expected& expected)
{
    // A calculation that returns instead of throwing is recorded by ADD_FAILURE and the loop goes
    // on to the next row; an exception other than CalcFailure is not caught here.
    try {
        calculation(fields);
        ADD_FAILURE() << "no failure";
    } catch (const CalcFailure& failure) {
        // The text after << is printed only on a mismatch, to show what was actually thrown.
        EXPECT_EQ(failure.kind(), expected.kind) << failure.what();
        EXPECT_EQ(failure.field(), expected.field) << calc::inputFieldName(failure.field());
        // The text passed is that of the field the failure names, not of the expected field, so a
        // wrong field also shows as a wrong reason here.
        EXPECT_EQ(calc::failureReason(failure, textOf(fields, failure.field())), expected.reason);
        EXPECT_FALSE(calc::failureMessageZh(failure, textOf(fields, failure.field())).empty());
    }
}

TEST(FailureReason, FlowFailuresNameTheirField)
{
    // The rows show the order of checks: supply is read before the load, so x with an empty load
    // fails at supply; a text of spaces counts as Empty, not NotANumber; full-width digits, stop
    // or minus give FullWidth only where the rest of the text is numeric, since a full-width digit
    // followed by letters is NotANumber. A number too large to parse is a Conversion failure read
    // as OutOfRange, and so is an overflow in a later step, which names no field (None) and so
    // reaches failureReason with an empty text.
    const struct {
        const char* name;
        FlowFields fields;
        Expected expected;
    } rows[] = {
        {"load-starts-empty", {"95", "70", ""},
            {FailureKind::Conversion, InputField::Load, FailureReason::Empty}},
        {"supply-before-load", {"x", "70", ""},
            {FailureKind::Conversion, InputField::SupplyTemperature, FailureReason::NotANumber}},
        {"return-blank", {"95", "  ", "oops"},
            {FailureKind::Conversion, InputField::ReturnTemperature, FailureReason::Empty}},
        {"full-width-digits", {"\xEF\xBC\x99\xEF\xBC\x95", "70", "100"}, // ９５
            {FailureKind::Conversion, InputField::SupplyTemperature, FailureReason::FullWidth}},
        {"ideographic-full-stop",
            {"95", "70",
                "4\xE3\x80\x82"
                "18"}, // 4。18
            {FailureKind::Conversion, InputField::Load, FailureReason::FullWidth}},
        {"full-width-minus",
            {"95",
                "\xEF\xBC\x8D"
                "5",
                "100"}, // －5
            {FailureKind::Conversion, InputField::ReturnTemperature, FailureReason::FullWidth}},
        {"full-width-among-letters", {"95", "70", "\xEF\xBC\x91kW"}, // １kW
            {FailureKind::Conversion, InputField::Load, FailureReason::NotANumber}},
        {"load-too-large", {"95", "70", "1e999"},
            {FailureKind::Conversion, InputField::Load, FailureReason::OutOfRange}},
        {"equal-temperatures", {"70", "70", "4.18"},
            {FailureKind::DivisionByZero, InputField::SupplyTemperature, FailureReason::EqualTemperatures}},
        {"equal-temperatures-zero-load", {"70", "70.0", "0"},
            {FailureKind::OverflowOrInvalid, InputField::SupplyTemperature,
                FailureReason::EqualTemperatures}},
        {"temperature-difference-overflows", {"1.7e308", "-1.7e308", "1"},
            {FailureKind::OverflowOrInvalid, InputField::None, FailureReason::OutOfRange}},
        {"load-overflows", {"95", "70", "1e306"},
            {FailureKind::OverflowOrInvalid, InputField::None, FailureReason::OutOfRange}},
    };
    // Equal temperatures name the supply field and read as EqualTemperatures both as
    // DivisionByZero and, with a zero load, as OverflowOrInvalid; the reason does not follow the
    // kind alone.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectFailure(row.fields, calc::designFlow, row.expected);
    }
}

// Returns a copy of pipeExample with change applied, so each row alters its fields in a lambda;
// rows that alter several chain the assignments with the comma operator.
template <typename Change>
PipeFields with(Change change)
{
    PipeFields f = pipeExample();
    change(f);
    return f;
}

TEST(FailureReason, PipeFailuresNameTheirField)
{
    // The rows fix pipeHydraulics' order: a zero diameter is found before a bad density is read;
    // zero together with a zero flow turns the kind into OverflowOrInvalid yet still names that
    // field with Zero, and -0 counts as zero. A flow so small that the Reynolds number underflows
    // reads as Zero on Flow like 0 itself, roughness is read before length, a negative diameter is
    // named rather than the negative flow, and a roughness of 0.2 on a 0.01575 diameter ends in
    // NoConvergence on Roughness.
    const struct {
        const char* name;
        PipeFields fields;
        Expected expected;
    } rows[] = {
        {"initial-flow-is-a-blank", with([](PipeFields& f) { f.flow = " "; }),
            {FailureKind::Conversion, InputField::Flow, FailureReason::Empty}},
        {"diameter-lone-full-stop", with([](PipeFields& f) { f.diameter = "."; }),
            {FailureKind::Conversion, InputField::Diameter, FailureReason::NotANumber}},
        {"diameter-full-width-stop", with([](PipeFields& f) {
             // The literal is split so that the hex escape ends before the digits that follow: a
             // hex escape takes every hex digit after it, and 0, 6 and 8 would join its last byte.
             // The tables above split theirs the same way.
             f.diameter = "0\xEF\xBC\x8E"
                          "068";
         }), // 0．068
            {FailureKind::Conversion, InputField::Diameter, FailureReason::FullWidth}},
        {"zero-diameter", with([](PipeFields& f) { f.diameter = "0"; }),
            {FailureKind::DivisionByZero, InputField::Diameter, FailureReason::Zero}},
        {"zero-diameter-before-bad-density", with([](PipeFields& f) { f.diameter = "0", f.density = "x"; }),
            {FailureKind::DivisionByZero, InputField::Diameter, FailureReason::Zero}},
        {"zero-flow-and-diameter", with([](PipeFields& f) { f.flow = "0", f.diameter = "0"; }),
            {FailureKind::OverflowOrInvalid, InputField::Diameter, FailureReason::Zero}},
        {"density-not-a-number", with([](PipeFields& f) { f.density = "983,25"; }),
            {FailureKind::Conversion, InputField::Density, FailureReason::NotANumber}},
        {"zero-density", with([](PipeFields& f) { f.density = "0"; }),
            {FailureKind::DivisionByZero, InputField::Density, FailureReason::Zero}},
        {"zero-flow-and-density", with([](PipeFields& f) { f.flow = "0", f.density = "-0"; }),
            {FailureKind::OverflowOrInvalid, InputField::Density, FailureReason::Zero}},
        {"zero-flow", with([](PipeFields& f) { f.flow = "0"; }),
            {FailureKind::DivisionByZero, InputField::Flow, FailureReason::Zero}},
        {"flow-underflows-to-zero-reynolds", with([](PipeFields& f) { f.flow = "1e-320"; }),
            {FailureKind::DivisionByZero, InputField::Flow, FailureReason::Zero}},
        {"velocity-overflows", with([](PipeFields& f) { f.flow = "1e308"; }),
            {FailureKind::OverflowOrInvalid, InputField::None, FailureReason::OutOfRange}},
        {"turbulent-reads-roughness", with([](PipeFields& f) { f.roughness = "mm"; }),
            {FailureKind::Conversion, InputField::Roughness, FailureReason::NotANumber}},
        {"roughness-before-length", with([](PipeFields& f) { f.roughness = "", f.length = "x"; }),
            {FailureKind::Conversion, InputField::Roughness, FailureReason::Empty}},
        {"negative-roughness", with([](PipeFields& f) { f.roughness = "-0.5"; }),
            {FailureKind::InvalidArgument, InputField::Roughness, FailureReason::Negative}},
        {"negative-flow-and-diameter",
            with([](PipeFields& f) { f.flow = "-1000", f.diameter = "-0.068", f.roughness = "0.01"; }),
            {FailureKind::InvalidArgument, InputField::Diameter, FailureReason::Negative}},
        {"roughness-in-millimetres", with([](PipeFields& f) { f.diameter = "0.01575", f.roughness = "0.2"; }),
            {FailureKind::NoConvergence, InputField::Roughness, FailureReason::NoConvergence}},
        {"length-not-a-number", with([](PipeFields& f) { f.length = "1,5"; }),
            {FailureKind::Conversion, InputField::Length, FailureReason::NotANumber}},
        {"run-loss-overflows", with([](PipeFields& f) { f.length = "1e308"; }),
            {FailureKind::OverflowOrInvalid, InputField::None, FailureReason::OutOfRange}},
        {"coefficient-empty", with([](PipeFields& f) { f.coefficient = ""; }),
            {FailureKind::Conversion, InputField::Coefficient, FailureReason::Empty}},
        {"coefficient-too-large", with([](PipeFields& f) { f.coefficient = " 2E+400 "; }),
            {FailureKind::Conversion, InputField::Coefficient, FailureReason::OutOfRange}},
    };
    // Each row runs calc::pipeHydraulics, so the text checked comes from the PipeFields overload
    // of textOf.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectFailure(row.fields, calc::pipeHydraulics, row.expected);
    }
}

// The wording of every reason, in both languages.
TEST(FailureReason, Messages)
{
    // Each row pairs a failure with the text of its field and the exact messages. The text chooses
    // between reasons of one kind and field: DivisionByZero on Flow reads as zero for 0 but as too
    // close to zero for 1e-320, Implausible on Flow reads as negative for -1000 but as zero for
    // -0, and Implausible on SupplyTemperature reads as not above return, whereas DivisionByZero
    // on it reads as equal temperatures. A failure built with no field gets the message about an
    // intermediate result.
    const struct {
        const char* name;
        CalcFailure failure;
        const char* text;
        const char* zh;
        const char* en;
    } rows[] = {
        {"empty", CalcFailure(FailureKind::Conversion, InputField::Load), "", "“负荷(KW)”未填写数值。",
            "load is empty"},
        {"not-a-number", CalcFailure(FailureKind::Conversion, InputField::Length), "1,5",
            "“管长(M)”不是有效的数值（只能由半角数字、小数点“.”、正负号和指数符号 E 组成）。",
            "length is not a number"},
        {"full-width", CalcFailure(FailureKind::Conversion, InputField::SupplyTemperature),
            "\xEF\xBC\x99\xEF\xBC\x95",
            "“供水温度”中含有全角数字或全角标点，无法识别为数值，请切换为半角输入后重新输入"
            "（多数中文输入法按 Shift+空格 切换全角/半角，按 Ctrl+. 切换中/英文标点）。",
            "supply temperature is typed in full-width characters; switch the input method to half-width "
            "(Shift+Space in most Chinese input methods)"},
        {"zero-diameter", CalcFailure(FailureKind::DivisionByZero, InputField::Diameter), "0",
            "“管径(m)”为零，无法计算流速。", "diameter is zero"},
        {"zero-density", CalcFailure(FailureKind::DivisionByZero, InputField::Density), "0.0",
            "“介质密度（Kg/m3)”为零，无法计算流速。", "density is zero"},
        {"zero-flow", CalcFailure(FailureKind::DivisionByZero, InputField::Flow), "0",
            "“管道流量（Kg/H）”为零，无法计算摩擦系数。", "flow is zero"},
        {"tiny-flow", CalcFailure(FailureKind::DivisionByZero, InputField::Flow), "1e-320",
            "“管道流量（Kg/H）”数值过小（接近于零），无法计算摩擦系数。", "flow is too close to zero"},
        {"negative-roughness", CalcFailure(FailureKind::InvalidArgument, InputField::Roughness), "-0.5",
            "“管道粗糙度（米）”为负值，粗糙度不能小于零。", "roughness is negative"},
        {"negative-diameter", CalcFailure(FailureKind::InvalidArgument, InputField::Diameter), "-0.068",
            "“管径(m)”为负值，管径必须大于零。", "diameter is negative"},
        {"equal-temperatures", CalcFailure(FailureKind::DivisionByZero, InputField::SupplyTemperature), "70",
            "“供水温度”与“回水温度”相等，供回水温差为零，无法计算管道流量。",
            "supply and return temperatures are equal"},
        {"negative-flow", CalcFailure(FailureKind::Implausible, InputField::Flow), "-1000",
            "“管道流量（Kg/H）”为负值，管道流量必须大于零。", "flow is negative"},
        {"zero-flow-found-before-calculating", CalcFailure(FailureKind::Implausible, InputField::Flow), "-0",
            "“管道流量（Kg/H）”为零，无法计算摩擦系数。", "flow is zero"},
        {"negative-load", CalcFailure(FailureKind::Implausible, InputField::Load), "-10",
            "“负荷(KW)”为负值，负荷必须大于零。", "load is negative"},
        {"zero-load", CalcFailure(FailureKind::Implausible, InputField::Load), " 0 ",
            "“负荷(KW)”为零，无法计算。", "load is zero"},
        {"negative-density", CalcFailure(FailureKind::Implausible, InputField::Density), "-983.25",
            "“介质密度（Kg/m3)”为负值，介质密度必须大于零。", "density is negative"},
        {"negative-length", CalcFailure(FailureKind::Implausible, InputField::Length), "-100",
            "“管长(M)”为负值，管长不能小于零。", "length is negative"},
        {"negative-coefficient", CalcFailure(FailureKind::Implausible, InputField::Coefficient), "-1.5",
            "“局部阻力系数”为负值，局部阻力系数不能小于零。", "coefficient is negative"},
        {"supply-not-above-return", CalcFailure(FailureKind::Implausible, InputField::SupplyTemperature),
            "70", "“供水温度”不高于“回水温度”，供水温度须高于回水温度才能由负荷计算管道流量。",
            "supply temperature not above return"},
        {"too-large", CalcFailure(FailureKind::Conversion, InputField::Coefficient), "1e999",
            "“局部阻力系数”数值过大，超出可计算范围。", "coefficient is too large"},
        {"step-overflows", CalcFailure(FailureKind::OverflowOrInvalid), "",
            "计算过程中数值超出可计算范围，请检查各项输入的数量级是否正确。",
            "an intermediate result is out of range"},
        {"no-convergence", CalcFailure(FailureKind::NoConvergence, InputField::Roughness), "0.2",
            "在试算限度内（摩擦系数试算至 1.0）未能求得摩擦系数：“管道粗糙度（米）”相对管径过大，"
            "可能误按毫米填写，请以米为单位输入（例如 0.2 毫米应填 0.0002）。",
            "friction factor not found within the search limit; roughness probably typed in millimetres "
            "instead of metres"},
    };
    // Both wordings are compared whole; expectFailure only checks that the Chinese one is not
    // empty, so a change to any message text must be matched here.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(calc::failureMessageZh(row.failure, row.text), row.zh);
        EXPECT_EQ(calc::failureMessageEn(row.failure, row.text), row.en);
    }
}

// The examples in the header comment of failure_reason.h.
TEST(FailureReasonHeader, CommentExamples)
{
    using calc::failureReason;
    EXPECT_EQ(
        failureReason(CalcFailure(FailureKind::Conversion, InputField::Load), ""), FailureReason::Empty);
    EXPECT_EQ(failureReason(CalcFailure(FailureKind::Conversion, InputField::Flow), "1,5"),
        FailureReason::NotANumber);
    // Written as literal characters, unlike the escaped bytes in the tables, so this text reaches
    // failureReason as UTF-8 only where the compiler reads the source and encodes ordinary
    // literals as UTF-8.
    EXPECT_EQ(failureReason(CalcFailure(FailureKind::Conversion, InputField::Diameter), "０.０６８"),
        FailureReason::FullWidth);
    EXPECT_EQ(failureReason(CalcFailure(FailureKind::DivisionByZero, InputField::Diameter), "0"),
        FailureReason::Zero);
    EXPECT_EQ(failureReason(CalcFailure(FailureKind::DivisionByZero, InputField::SupplyTemperature), "70"),
        FailureReason::EqualTemperatures);
    EXPECT_EQ(calc::failureMessageZh(CalcFailure(FailureKind::Conversion, InputField::Load), ""),
        "“负荷(KW)”未填写数值。");
    EXPECT_EQ(calc::failureMessageZh(CalcFailure(FailureKind::DivisionByZero, InputField::Diameter), "0"),
        "“管径(m)”为零，无法计算流速。");
    EXPECT_EQ(calc::failureMessageEn(CalcFailure(FailureKind::DivisionByZero, InputField::Diameter), "0"),
        "diameter is zero");
    // A text with letters and no full-width characters reads as not a number, as 1,5 does for
    // length in the table above.
    EXPECT_EQ(calc::failureMessageEn(CalcFailure(FailureKind::Conversion, InputField::Flow), "abc"),
        "flow is not a number");
}

} // namespace
