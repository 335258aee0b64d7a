/*
 * Turns a sheet's computed circuit into the texts that the window shows: number formats, row and
 * branching names, loop paths, left-out reasons, the totals line and the pump-head sentence. Every
 * function only reads the sheet::Sheet or Circuit it is given. A blank label falls back to a
 * one-based row number, and a branching that has no row falls back to the heat source's name.
 */
#include "ui/circuit/circuit_display.h"

#include "sheet/circuit.h"

namespace circuit_display {

namespace {

// Passes the byte count explicitly, so the std::string needs no terminator and its full length is
// converted.
QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Fixed-point output with a set number of decimals; fixed(3.14159, 3) gives "3.142". Every display
// format in this file goes through here.
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

} // namespace

QString kpa(double value) { return fixed(value, 2); }

QString percent(double fraction) { return fixed(fraction * 100, 1); }

QString kv(std::optional<double> value) { return value ? fixed(*value, 2) : QString(); }

QString sourceName() { return QStringLiteral("热源"); }

// Returns nullptr in four cases: the row index is past the circuit's rows, the row has no
// branching, the row has no branch index, or either index falls outside its vector. The returned
// pointer points into circuit.branchings and lives only as long as that vector.
const sheet::Branch* branchOf(const sheet::Circuit& circuit, std::size_t row)
{
    if (row >= circuit.rows.size())
        return nullptr;
    const sheet::CircuitRow& r = circuit.rows[row];
    // Both optionals must be set. The branching index is bounds-checked here and the branch index
    // in the next step, so an index out of range gives nullptr instead of an out-of-range access.
    if (!r.branching || !r.branchIndex || *r.branching >= circuit.branchings.size())
        return nullptr;
    const auto& branches = circuit.branchings[*r.branching].branches;
    return *r.branchIndex < branches.size() ? &branches[*r.branchIndex] : nullptr;
}

QString branchStatus(const sheet::Circuit& circuit, const sheet::Branch& branch)
{
    // Without a maxImbalance limit there is nothing to judge against, so branch.balanced is not
    // consulted at all.
    if (!circuit.maxImbalance)
        return QStringLiteral("未判定");
    return branch.balanced ? QStringLiteral("平衡") : QStringLiteral("需调节");
}

QString sectionName(const sheet::Sheet& sheet, std::size_t row)
{
    // A label of only whitespace counts as blank. The fallback number is one-based, so row 0 reads
    // （第 1 行）.
    const QString label = qs(sheet.row(row).label).trimmed();
    return label.isEmpty() ? QStringLiteral("（第 %1 行）").arg(row + 1) : label;
}

QString branchingName(const sheet::Sheet& sheet, const sheet::Branching& branching)
{
    // A branching with no `at` row is the one at the heat source.
    return branching.at ? sectionName(sheet, *branching.at) : sourceName();
}

QString pathText(const sheet::Sheet& sheet, const sheet::Loop& loop)
{
    QString text;
    // Sections appear in the order sheet::loopRows returns them. The arrow goes only between
    // entries, so an empty loop gives "" and a one-row loop gives just its name.
    const std::vector<std::size_t> rows = sheet::loopRows(sheet.circuit(), loop);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(" → ");
        text += sectionName(sheet, rows[i]);
    }
    return text;
}

QString leftOutText(const sheet::Sheet& sheet, std::size_t row)
{
    // Both an out-of-range row and a row whose reason is None give "", so a caller can show the
    // result without checking first.
    if (row >= sheet.circuit().rows.size() || sheet.circuit().rows[row].leftOut == sheet::LeftOutReason::None)
        return {};
    return qs(sheet::leftOutTextZh(sheet, row));
}

QString totalsLine(const sheet::Sheet& sheet)
{
    const sheet::Circuit& c = sheet.circuit();
    // Without a tree, the figures are the flat sums from sheet.totals(). Rows that failed to
    // calculate are not in those sums, so their count is added as a separate clause.
    if (!c.tree) {
        const sheet::Totals t = sheet.totals();
        QString text = QStringLiteral("合计：%1 个管段　总管长 %2 m　总压力损失 %3 kPa（%4 mH₂O）")
                           .arg(sheet.size())
                           .arg(fixed(t.lengthM, 2), fixed(t.pressureLossKpa, 2), fixed(t.waterColumnM, 3));
        if (t.failedRows > 0)
            text += QStringLiteral("　另有 %1 个管段未能计算，未计入").arg(t.failedRows);
        return text;
    }
    // With a tree, every figure comes from the circuit. The critical loss is converted to water
    // column here, while the pump head's water column is read as the circuit stores it.
    QString text =
        QStringLiteral("合计：%1 个管段　总长 %2 m　最不利环路 %3 kPa（%4 mH₂O）　水泵扬程 %5 kPa（%6 mH₂O）")
            .arg(sheet.size())
            .arg(fixed(c.totalLengthM, 2), kpa(c.criticalLossKpa),
                fixed(sheet::waterColumnMetres(c.criticalLossKpa), 3), kpa(c.pumpHeadKpa),
                fixed(c.pumpHeadWaterColumnM, 3));
    if (c.leftOut > 0)
        text += QStringLiteral("　另有 %1 个管段未计入环路").arg(c.leftOut);
    return text;
}

QString pumpHeadWorking(const sheet::Sheet& sheet)
{
    const sheet::Circuit& c = sheet.circuit();
    const sheet::CircuitSettings& s = sheet.circuitSettings();
    // Nothing is recomputed: the settings and the circuit's stored head are placed side by side.
    // The margin uses QString::number's default format, so 10 shows as "10" and 7.5 as "7.5".
    return QStringLiteral(
        "水泵扬程 = (最不利环路 %1 kPa + 热源损失 %2 kPa) × (1 + 裕量 %3 %) = %4 kPa（%5 mH₂O）")
        .arg(kpa(c.criticalLossKpa), kpa(s.sourceLossKpa), QString::number(s.marginPercent),
            kpa(c.pumpHeadKpa), fixed(c.pumpHeadWaterColumnM, 3));
}

} // namespace circuit_display
