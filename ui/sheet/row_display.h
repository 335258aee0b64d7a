#pragma once

#include "sheet/sheet.h"

#include <QColor>
#include <QString>

// How the sheet's window and its report show a row's figures and status: the same
// text in both, so that what a checker signs is what the designer saw.
namespace row_display {

// A derived flow rounded to 0.01 kg/h; a typed flow as typed; "" where there is none.
//   derived "2066.98564593301" -> "2066.99"; typed "1000" -> "1000"
QString flow(const sheet::Row& row);

// The results with fixed decimals (velocity 0.00 m/s, specific loss 0.00 Pa/m, run
// loss 0.00 kPa); "" for a row that does not calculate.
//   V = 0.0812 -> "0.08"; R = 1.4 -> "1.40"
QString velocity(const sheet::Row& row);
QString specificLoss(const sheet::Row& row);
QString runLoss(const sheet::Row& row);

enum class StatusKind {
    None,      // within the limits, or no profile to judge by
    Advice,    // worth a look, not a fault: a small specific loss, laminar flow, a run of length 0
    Violation, // over a limit, or the row does not calculate
};

struct Status {
    QString text;
    StatusKind kind = StatusKind::None;
};

// The row's status as shown: an advice worded as one (比摩阻偏小（建议）), a run of
// length 0 marked, a violation as the sheet words it.
Status status(const sheet::Row& row);

// The colour a status is drawn in: violations red, advice dark amber, the rest none.
QColor statusColour(StatusKind kind);

// The legend under the table (naming the colours) and in the report, which is
// printed in black (plain text, one paragraph).
QString legend(bool withColours);

} // namespace row_display
