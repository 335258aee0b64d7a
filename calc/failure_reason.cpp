/*
 * Turns a CalcFailure and the text of the field it names into a FailureReason, then into one
 * sentence in Chinese or English. failureReason looks at the failure's kind first. A conversion
 * failure is sorted by the text itself: blank, well formed but too large, full-width, or otherwise
 * not a number. Division and overflow failures are sorted by the field they name. Both message
 * builders call failureReason and choose the wording for each reason, using small per-field tables
 * for the caption, for what a zero blocks and for what the value must be.
 */
#include "calc/failure_reason.h"

#include "calc/number_text.h"

#include <array>
#include <utility>

namespace calc {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The grammar ParseFieldNumber accepts, without the range: blanks, a sign, digits
// with at most one full stop and a digit on one side of it, an optional exponent,
// blanks. A conversion failure on such a text is a number too large for a double.
bool hasNumberForm(std::string_view text)
{
    // Example: for " -1.5e+3 " the index passes the blank, the sign, three digits on both sides of
    // the stop, the exponent with its sign and digit, and the last blank, ending at n. For "1e",
    // no exponent digits are found, so the result is false.
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits on both sides of the full stop share this count, so "5." and ".5" pass but a lone "."
    // does not.
    std::size_t digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && IsBlank(text[i]))
        ++i;
    // Anything left unread, such as a second full stop or a letter, leaves i short of n.
    return i == n;
}

// The full-width forms a Chinese input method types in full-width mode (and the
// ideographic full stop of Chinese punctuation), with their half-width readings.
constexpr std::array<std::pair<std::string_view, char>, 17> kFullWidth = {{
    {"\xEF\xBC\x90", '0'}, {"\xEF\xBC\x91", '1'}, {"\xEF\xBC\x92", '2'}, {"\xEF\xBC\x93", '3'},
    {"\xEF\xBC\x94", '4'}, {"\xEF\xBC\x95", '5'}, {"\xEF\xBC\x96", '6'}, {"\xEF\xBC\x97", '7'},
    {"\xEF\xBC\x98", '8'}, {"\xEF\xBC\x99", '9'}, {"\xEF\xBC\x8E", '.'}, // ．
    {"\xE3\x80\x82", '.'},                                               // 。
    {"\xEF\xBC\x8D", '-'},                                               // －
    {"\xEF\xBC\x8B", '+'},                                               // ＋
    {"\xEF\xBC\xA5", 'E'},                                               // Ｅ
    {"\xEF\xBD\x85", 'e'},                                               // ｅ
    {"\xE3\x80\x80", ' '},                                               // ideographic space
}};

// True when the text holds a full-width form and reads as a number with every
// full-width form replaced by its half-width one.
bool isFullWidthNumber(std::string_view text)
{
    std::string halfWidth;
    bool replaced = false;
    // At each position every full-width entry is tried. A match appends its one-byte reading and
    // skips all of its bytes. Otherwise a single byte is copied as it is, so the half-width parts
    // of a mixed text stay in place.
    for (std::size_t i = 0; i < text.size();) {
        bool matched = false;
        for (const auto& [wide, narrow] : kFullWidth) {
            if (text.substr(i, wide.size()) == wide) {
                halfWidth.push_back(narrow);
                i += wide.size();
                matched = replaced = true;
                break;
            }
        }
        if (!matched)
            halfWidth.push_back(text[i++]);
    }
    // Requiring a replacement keeps a text with no full-width form from being reported as
    // full-width.
    return replaced && hasNumberForm(halfWidth);
}

// True when the text reads as exactly zero; false for a tiny non-zero value or
// a text that is not a number.
bool readsAsZero(std::string_view text)
{
    // An empty optional means the text is not a number. Both "0.0" and "-0" read as zero, because
    // negative zero compares equal to 0.
    const std::optional<double> value = TryParseFieldNumber(text);
    return value && *value == 0;
}

// The caption the window shows above the field, in Chinese quotation marks.
std::string quotedCaption(InputField field)
{
    std::string_view caption;
    switch (field) {
    case InputField::None:
        break;
    case InputField::SupplyTemperature:
        caption = "供水温度";
        break;
    case InputField::ReturnTemperature:
        caption = "回水温度";
        break;
    case InputField::Load:
        caption = "负荷(KW)";
        break;
    case InputField::Flow:
        caption = "管道流量（Kg/H）";
        break;
    case InputField::Diameter:
        caption = "管径(m)";
        break;
    case InputField::Density:
        caption = "介质密度（Kg/m3)";
        break;
    case InputField::Roughness:
        caption = "管道粗糙度（米）";
        break;
    case InputField::Length:
        caption = "管长(M)";
        break;
    case InputField::Coefficient:
        caption = "局部阻力系数";
        break;
    }
    return std::string("“").append(caption).append("”");
}

// What a zero in the field keeps from being calculated.
std::string_view blockedByZero(InputField field)
{
    switch (field) {
    case InputField::Diameter:
    case InputField::Density:
        return "流速";
    case InputField::Flow:
        return "摩擦系数";
    default:
        return "";
    }
}

// What a negative value in the field should be instead.
std::string_view mustBe(InputField field)
{
    switch (field) {
    case InputField::Load:
        return "负荷必须大于零。";
    case InputField::Flow:
        return "管道流量必须大于零。";
    case InputField::Diameter:
        return "管径必须大于零。";
    case InputField::Density:
        return "介质密度必须大于零。";
    case InputField::Roughness:
        return "粗糙度不能小于零。";
    case InputField::Length:
        return "管长不能小于零。";
    case InputField::Coefficient:
        return "局部阻力系数不能小于零。";
    default:
        return "无法计算。";
    }
}

} // namespace

FailureReason failureReason(const CalcFailure& failure, std::string_view fieldText)
{
    // The order of the checks matters. A blank text is caught before the grammar test. A text with
    // the number grammar that still failed conversion must be out of range, so "1e999" gives
    // OutOfRange. Only after that is the full-width reading tried, and "abc" ends as NotANumber.
    switch (failure.kind()) {
    case FailureKind::Conversion:
        if (IsBlankText(fieldText))
            return FailureReason::Empty;
        if (hasNumberForm(fieldText))
            return FailureReason::OutOfRange;
        if (isFullWidthNumber(fieldText))
            return FailureReason::FullWidth;
        return FailureReason::NotANumber;
    case FailureKind::NoConvergence:
        return FailureReason::NoConvergence;
    // Both ln and pow report a domain failure as InvalidArgument, and it is always worded as a
    // negative value.
    case FailureKind::InvalidArgument:
        return FailureReason::Negative;
    case FailureKind::Implausible:
        // For an implausible input that is not a temperature, the text decides the reason: flow
        // "0" gives Zero, and flow "-3" gives Negative.
        if (failure.field() == InputField::SupplyTemperature ||
            failure.field() == InputField::ReturnTemperature)
            return FailureReason::SupplyNotAboveReturn;
        return readsAsZero(fieldText) ? FailureReason::Zero : FailureReason::Negative;
    case FailureKind::DivisionByZero:
    case FailureKind::OverflowOrInvalid:
        // These two kinds say nothing about the cause by themselves, so the switch below chooses
        // by the field named.
        break;
    }
    // Temperatures appear here only as the divisor of their difference, so they mean equal
    // temperatures. Flow, diameter and density are divisors that became zero. Any other field, and
    // None for an overflowing step, falls to OutOfRange.
    switch (failure.field()) {
    case InputField::SupplyTemperature:
    case InputField::ReturnTemperature:
        return FailureReason::EqualTemperatures;
    case InputField::Flow:
    case InputField::Diameter:
    case InputField::Density:
        return FailureReason::Zero;
    default:
        return FailureReason::OutOfRange;
    }
}

std::string failureMessageZh(const CalcFailure& failure, std::string_view fieldText)
{
    const InputField field = failure.field();
    const std::string name = quotedCaption(field);
    switch (failureReason(failure, fieldText)) {
    case FailureReason::Empty:
        return name + "未填写数值。";
    case FailureReason::NotANumber:
        return name + "不是有效的数值（只能由半角数字、小数点“.”、正负号和指数符号 E 组成）。";
    case FailureReason::FullWidth:
        return name +
            "中含有全角数字或全角标点，无法识别为数值，请切换为半角输入后重新输入"
            "（多数中文输入法按 Shift+空格 切换全角/半角，按 Ctrl+. 切换中/英文标点）。";
    case FailureReason::Zero: {
        // A Zero reason can come from a divisor that reached zero without the text reading as
        // zero, as when a very small value underflows. Such a text gets the "too small" wording
        // instead of "is zero".
        std::string message = name + (readsAsZero(fieldText) ? "为零" : "数值过小（接近于零）");
        const std::string_view blocked = blockedByZero(field);
        return message.append("，无法计算").append(blocked).append("。");
    }
    case FailureReason::Negative:
        return name + "为负值，" + std::string(mustBe(field));
    case FailureReason::EqualTemperatures:
        return "“供水温度”与“回水温度”相等，供回水温差为零，无法计算管道流量。";
    case FailureReason::SupplyNotAboveReturn:
        return "“供水温度”不高于“回水温度”，供水温度须高于回水温度才能由负荷计算管道流量。";
    case FailureReason::OutOfRange:
        // With no field there is no caption to name, so a general sentence replaces the quoted
        // name.
        if (field == InputField::None)
            return "计算过程中数值超出可计算范围，请检查各项输入的数量级是否正确。";
        return name + "数值过大，超出可计算范围。";
    case FailureReason::NoConvergence:
        return "在试算限度内（摩擦系数试算至 1.0）未能求得摩擦系数：" + name +
            "相对管径过大，可能误按毫米填写，请以米为单位输入（例如 0.2 毫米应填 0.0002）。";
    }
    // Reached only for a FailureReason value outside the enumerators.
    return "无法计算。";
}

std::string failureMessageEn(const CalcFailure& failure, std::string_view fieldText)
{
    // For None this name is empty, which is why the OutOfRange case below has its own sentence
    // when no field is named.
    const std::string name(inputFieldName(failure.field()));
    switch (failureReason(failure, fieldText)) {
    case FailureReason::Empty:
        return name + " is empty";
    case FailureReason::NotANumber:
        return name + " is not a number";
    case FailureReason::FullWidth:
        return name +
            " is typed in full-width characters; switch the input method to half-width "
            "(Shift+Space in most Chinese input methods)";
    case FailureReason::Zero:
        return name + (readsAsZero(fieldText) ? " is zero" : " is too close to zero");
    case FailureReason::Negative:
        return name + " is negative";
    case FailureReason::EqualTemperatures:
        return "supply and return temperatures are equal";
    case FailureReason::SupplyNotAboveReturn:
        return "supply temperature not above return";
    case FailureReason::OutOfRange:
        if (failure.field() == InputField::None)
            return "an intermediate result is out of range";
        return name + " is too large";
    // Unlike the Chinese sentence, this one does not include the field's name.
    case FailureReason::NoConvergence:
        return "friction factor not found within the search limit; roughness probably typed in millimetres "
               "instead of metres";
    }
    return "calculation failed";
}

} // namespace calc
