#pragma once

#include "sheet/sheet.h"

#include <QString>

#include <cstddef>
#include <optional>

// How the window and the report word the circuit's figures: the same texts in the
// sheet's columns, the 环路 view, the totals line and the calculation report, so that
// what a checker signs is what the designer saw.
namespace circuit_display {

// kPa with two decimals, a fraction as a percentage with one, a Kv with two;
// "" for none.
//   12.345 -> "12.35"; 0.1834 -> "18.3"; nullopt -> ""
QString kpa(double value);
QString percent(double fraction);
QString kv(std::optional<double> value);

// The heat source where the tree starts, as the view and the drawing name it.
QString sourceName();

// The branch a row starts, or nullptr for a row that starts none.
const sheet::Branch* branchOf(const sheet::Circuit& circuit, std::size_t row);

// A branch's status: 平衡 or 需调节; 未判定 where the limits profile gives no limit
// for the imbalance.
QString branchStatus(const sheet::Circuit& circuit, const sheet::Branch& branch);

// Where a branching is: the label of its row, or the heat source.
QString branchingName(const sheet::Sheet& sheet, const sheet::Branching& branching);

// A row's label as the circuit names it: its text, or （第 n 行） for a blank one.
QString sectionName(const sheet::Sheet& sheet, std::size_t row);

// A loop as the labels of its sections joined by →: "1 → 2 → 5".
QString pathText(const sheet::Sheet& sheet, const sheet::Loop& loop);

// Why a row is left out of the circuit figures ("上游管段“3”不存在"); "" for a row in them.
QString leftOutText(const sheet::Sheet& sheet, std::size_t row);

// The line under the sheet: a flat sheet's sums, or a tree's most unfavourable loop,
// pump head, total length and the rows left out.
//   tree -> "合计：8 个管段　总长 96.00 m　最不利环路 31.20 kPa（3.181 mH₂O）　水泵扬程 34.32 kPa（3.500
//   mH₂O）"
QString totalsLine(const sheet::Sheet& sheet);

// How the pump head was made, as one sentence:
//   "水泵扬程 = (最不利环路 31.20 kPa + 热源损失 0.00 kPa) × (1 + 裕量 10 %) = 34.32 kPa（3.500 mH₂O）"
QString pumpHeadWorking(const sheet::Sheet& sheet);

} // namespace circuit_display
