/*
 * Turns a sheet row into the texts and colour kinds that the table and the report share. flow()
 * and the three result functions format with two fixed decimals. status() picks a StatusKind from
 * the outcome's English status key and appends a note for a zero length. statusColour() maps that
 * kind to a colour, and legend() gives the explanation, with or without the colour names.
 */
#include "ui/sheet/row_display.h"

#include "calc/number_text.h"

#include <cmath>

namespace row_display {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString fixed(double value) { return QString::number(value, 'f', 2); }

// A length that does not parse gives an empty optional, which compares unequal to 0.0. So only a
// length that reads as zero counts here, for example "0" or "0.0", and not an empty field.
bool lengthIsZero(const sheet::Row& row) { return calc::TryParseFieldNumber(row.inputs.length) == 0.0; }

} // namespace

QString flow(const sheet::Row& row)
{
    const sheet::RowOutcome& out = row.outcome;
    if (!out.flowDerived)
        return qs(row.inputs.flow);
    // A derived flow that does not parse is shown as stored rather than blanked.
    const std::optional<double> derived = calc::TryParseFieldNumber(out.flow);
    return derived ? fixed(*derived) : qs(out.flow);
}

QString velocity(const sheet::Row& row)
{
    return row.outcome.result ? fixed(row.outcome.result->velocity) : QString();
}

QString specificLoss(const sheet::Row& row)
{
    return row.outcome.result ? fixed(row.outcome.result->specificLoss) : QString();
}

QString runLoss(const sheet::Row& row)
{
    return row.outcome.result ? fixed(row.outcome.result->runLoss) : QString();
}

Status status(const sheet::Row& row)
{
    const sheet::RowOutcome& out = row.outcome;
    // A row that does not calculate is always a Violation and never gets the zero-length note.
    if (!out.calculates())
        return {qs(out.statusZh), StatusKind::Violation};
    Status s{qs(out.statusZh), StatusKind::None};
    // Advice: nothing is over a limit, but the designer may want another look.
    if (out.statusEn == "loss-under" || out.statusEn == "laminar") {
        s.text += QStringLiteral("（建议）");
        s.kind = StatusKind::Advice;
    } else if (out.statusEn == "velocity-over" || out.statusEn == "loss-over") {
        s.kind = StatusKind::Violation;
    }
    // A run of length 0 adds nothing to the total: most likely a length not yet typed.
    if (lengthIsZero(row)) {
        // The separator goes in only when there is already text. An empty status becomes just the
        // note, while "符合" becomes "符合；管长为 0（建议核对）".
        s.text +=
            (s.text.isEmpty() ? QString() : QStringLiteral("；")) + QStringLiteral("管长为 0（建议核对）");
        // A Violation or an Advice already set is kept; only None is raised to Advice.
        if (s.kind == StatusKind::None)
            s.kind = StatusKind::Advice;
    }
    return s;
}

QColor statusColour(StatusKind kind)
{
    switch (kind) {
    case StatusKind::Violation:
        return QColor(0xb0, 0x00, 0x00);
    case StatusKind::Advice:
        return QColor(0x8a, 0x5a, 0x00);
    case StatusKind::None:
        break;
    }
    return {};
}

QString legend(bool withColours)
{
    return QStringLiteral(
        "状态说明：“符合”为满足所选限值标准；“流速超限”“比摩阻超限”及计算失败为不满足，须修改%1；"
        "标有“（建议）”者不是错误，仅提示核对%2：比摩阻偏小表示管径可减小，层流表示流量过小，"
        "管长为 0 表示该管段未计入压力损失。")
        .arg(withColours ? QStringLiteral("（红色）") : QString(),
            withColours ? QStringLiteral("（褐色）") : QString());
}

} // namespace row_display
