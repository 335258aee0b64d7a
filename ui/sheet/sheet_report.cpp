/*
 * Builds the calculation report as landscape A4 pages and writes it as a PDF. render sets the page
 * layout and creates a Pages, then has titleBlock, runsTable, totals, circuitSection and
 * calculationNotes add their content in that order. Each piece is a Block: a height measured up
 * front and a function that paints it later. Pages decides which page each block goes on, and
 * repeats the active table heading on every new page. Only after all blocks are placed is the page
 * count known, so render paints the header, the footer and every placed block in a second pass.
 * writePdf renders into memory and then saves the bytes in a single write.
 */
#include "ui/sheet/sheet_report.h"

#include "design/limits.h"
#include "design/pipe_series.h"
#include "design/pipe_sizes.h"
#include "sheet/csv.h"
#include "sheet/file_io.h"
#include "ui/circuit/circuit_display.h"
#include "ui/circuit/circuit_drawing.h"
#include "ui/circuit/circuit_layout.h"
#include "ui/sheet/row_display.h"
#include "ui/sheet/sheet_model.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
// A string_view need not end in a null, so the size is passed explicitly rather than relying on a
// terminator.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The Chinese name of a row's pipe series; an id this version does not know as it is.
QString materialName(const std::string& id)
{
    // If the lookup returns a series, its Chinese name is shown; a null result falls through and
    // the id is printed unchanged.
    if (const design::PipeSeries* series = design::builtinSeriesOrDefault(id))
        return qs(series->nameZh);
    return qs(id);
}

// Fixed-point with a set number of decimals, so number(1.5, 2) gives "1.50" and trailing zeros
// stay in the printed tables.
QString number(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The body text size in points; runsTable may go below it, down to 5 pt, when the columns do not
// fit.
constexpr qreal kTextPoints = 7.5;
constexpr qreal kMarginMm = 12;
// Word wrap is ORed into alignments only where a text may break across lines.
constexpr int kFlags = Qt::TextWordWrap;

const design::LimitsProfile* builtinProfile(const std::string& id)
{
    // The profiles are built once, on the first call. Because the vector is static, the pointer
    // findProfile returns stays valid for the rest of the run.
    static const std::vector<design::LimitsProfile> profiles = design::builtinProfiles();
    return design::findProfile(profiles, id);
}

// The profile's name for the title block; its values follow in the notes.
QString profileName(const sheet::Sheet& sheet)
{
    // A built-in id wins. The custom label is used only when custom values are actually stored.
    // Anything else gets the same text SheetModel::profileText gives.
    if (const design::LimitsProfile* p = builtinProfile(sheet.profileId()))
        return qs(p->nameZh);
    if (sheet.profileId() == sheet::kCustomProfileId && sheet.customLimits())
        return QStringLiteral("自定义");
    return SheetModel::profileText(sheet);
}

// The values the sheet is judged by: a built-in profile, or the sheet's custom one.
std::optional<design::LimitsProfile> sheetProfile(const sheet::Sheet& sheet)
{
    // Returns a copy, not a pointer, because the custom profile is built from the sheet's values.
    // nullopt makes calculationNotes print that no values apply.
    if (const design::LimitsProfile* p = builtinProfile(sheet.profileId()))
        return *p;
    if (sheet.profileId() == sheet::kCustomProfileId && sheet.customLimits())
        return sheet.customLimits()->profile();
    return std::nullopt;
}

// Empty report fields print as an em dash, so a blank cell in the title box still reads as
// deliberately empty.
QString orDash(const std::string& text) { return text.empty() ? QStringLiteral("—") : qs(text); }

// A paragraph wrapped to the body's width, never split.
sheet_report::Block paragraph(const sheet_report::Pages& pages, const QString& text,
    qreal points = kTextPoints, bool bold = false, int align = Qt::AlignLeft)
{
    // The height is measured with the real font on the device's metrics, so it matches what
    // drawText will later paint at the device's resolution.
    const QFont font = pages.font(points, bold);
    const QFontMetricsF metrics(font, pages.device());
    // A 1e6-tall box never cuts the text, so bounds.height() is the full wrapped height at the
    // page width.
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, pages.width(), 1e6), kFlags | align | Qt::AlignTop, text);
    // The font, text and alignment are captured by value, because the block is painted by render
    // long after this function returns. The 0.8 mm added to the height is the gap before the next
    // block.
    return {bounds.height() + pages.mm(0.8), [font, text, align](QPainter& p, const QRectF& r) {
                p.setFont(font);
                p.drawText(r, kFlags | align | Qt::AlignTop, text);
            }};
}

// One column of the table of runs: its heading (the sheet's CSV heading, unit in
// brackets), how a row fills it, and how its text sits.
struct RunColumn {
    std::string_view heading;
    // Turns a row into its cell text. The result columns use row_display, so the report shows the
    // same rounded figures as the on-screen table.
    std::function<QString(const sheet::Row&)> cell;
    bool wraps = false;   // the label, the status and the material wrap within the cell
    bool centred = false; // the nominal size and 单/双
    bool status = false;  // takes the width the others leave
};

// The columns in the order the sheet's table has them; 上游管段 and 末端压差 only where
// the sheet uses them (a tree, or a terminal drop typed).
std::vector<RunColumn> runColumns(const sheet::Sheet& sheet)
{
    // The tree columns appear when the circuit is a tree, or when any row has a terminal drop that
    // is not blank after trimming. A drop of only spaces does not count.
    bool circuit = sheet.circuit().tree;
    for (const sheet::Row& row : sheet.rows())
        circuit = circuit || !QString::fromStdString(row.terminalDrop).trimmed().isEmpty();
    std::vector<RunColumn> columns;
    // Returns a pointer to the column just added so a flag can be set on it. The pointer must be
    // used before the next add, because push_back may reallocate the vector.
    const auto add = [&](std::string_view heading, std::function<QString(const sheet::Row&)> cell) {
        columns.push_back({heading, std::move(cell)});
        return &columns.back();
    };
    // Without the tree columns this yields 17 columns, and with them 19; runsTable's kColumns > 17
    // test tells these two cases apart.
    add("编号", [](const sheet::Row& r) { return qs(r.label); })->wraps = true;
    if (circuit)
        add("上游管段", [](const sheet::Row& r) { return qs(r.upstream); })->wraps = true;
    add("供水温度(℃)", [](const sheet::Row& r) { return qs(r.inputs.supplyTemperature); });
    add("回水温度(℃)", [](const sheet::Row& r) { return qs(r.inputs.returnTemperature); });
    add("负荷(kW)", [](const sheet::Row& r) { return qs(r.inputs.load); });
    add("流量(kg/h)", [](const sheet::Row& r) { return row_display::flow(r); });
    add("管径(m)", [](const sheet::Row& r) { return qs(r.inputs.diameter); });
    add("公称直径", [](const sheet::Row& r) { return qs(r.outcome.nominalSize); })->centred = true;
    add("介质密度(kg/m3)", [](const sheet::Row& r) { return qs(r.inputs.density); });
    add("管道粗糙度(m)", [](const sheet::Row& r) { return qs(r.inputs.roughness); });
    add("管长(m)", [](const sheet::Row& r) { return qs(r.inputs.length); });
    add("局部阻力系数", [](const sheet::Row& r) { return qs(r.inputs.coefficient); });
    add("单双程", [](const sheet::Row& r) { return qs(r.inputs.runCount); })->centred = true;
    if (circuit)
        add("末端压差(kPa)", [](const sheet::Row& r) { return qs(r.terminalDrop); });
    add("流速(m/s)", [](const sheet::Row& r) { return row_display::velocity(r); });
    add("比摩阻(Pa/m)", [](const sheet::Row& r) { return row_display::specificLoss(r); });
    add("压力损失(kPa)", [](const sheet::Row& r) { return row_display::runLoss(r); });
    RunColumn* status = add("状态", [](const sheet::Row& r) { return row_display::status(r).text; });
    status->wraps = true;
    status->status = true;
    add("管材", [](const sheet::Row& r) { return materialName(r.material); })->wraps = true;
    return columns;
}

// Only the wrapping columns break their texts: a figure never breaks at its point
// however its width rounds.
int cellAlignment(const RunColumn& column)
{
    // Figures are right-aligned without wrap, so a number never breaks at its decimal point.
    if (column.wraps)
        return kFlags | Qt::AlignLeft | Qt::AlignVCenter;
    if (column.centred)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

// A heading as its name and its unit on two lines: "管长(m)" -> {"管长", "(m)"}.
std::pair<QString, QString> headingLines(std::string_view heading)
{
    // The split is at the first '(' only. A heading without one, such as "局部阻力系数", becomes
    // {"局部阻力系数", ""} and is drawn on a single line.
    const QString text = qs(heading);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return {text, QString()};
    return {text.left(open), text.mid(open)};
}

// A plain table after the table of runs: its headings, its rows, which columns wrap;
// each column as wide as its widest entry, the wrapping ones sharing the rest. The
// heading is repeated on every page and no row is split.
void table(sheet_report::Pages& pages, const QStringList& headings, const std::vector<QStringList>& rows,
    const std::vector<bool>& wrapping)
{
    // Assumes wrapping has one entry per heading and every row has one cell per heading; the
    // indexing below relies on both.
    const QFont font = pages.font(kTextPoints);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font, pages.device());
    const QFontMetricsF boldMetrics(bold, pages.device());
    const qreal pad = pages.mm(0.8);
    const std::size_t n = std::size_t(headings.size());
    std::vector<qreal> widths(n, 0);
    qreal fixed = 0;
    int wrapCount = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const auto [name, unit] = headingLines(headings[qsizetype(c)].toStdString());
        // Headings are measured in bold, the weight they are painted in, and by the longer of
        // their two lines.
        qreal w = std::max(boldMetrics.horizontalAdvance(name), boldMetrics.horizontalAdvance(unit));
        if (!wrapping[c]) {
            for (const QStringList& row : rows)
                w = std::max(w, metrics.horizontalAdvance(row[qsizetype(c)]));
            // A non-wrapping column is as wide as its widest heading line or cell, plus padding on
            // both sides. These widths are summed into fixed.
            widths[c] = w + 2 * pad;
            fixed += widths[c];
        } else {
            widths[c] = w + 2 * pad;
            ++wrapCount;
        }
    }
    // Whatever width the fixed columns leave is shared equally by the wrapping columns. Example:
    // body 1000 px, fixed 700 px, two wrapping columns, so each gets at least 150 px. A wrapping
    // column never gets narrower than its own heading.
    const qreal rest = std::max<qreal>(0, pages.width() - fixed);
    for (std::size_t c = 0; c < n; ++c) {
        // The division runs only for wrapping columns, so it never happens when wrapCount is zero.
        if (wrapping[c])
            widths[c] = std::max(widths[c], rest / wrapCount);
    }
    // x holds running edges: x[c] is the left edge of column c, and x[n] is the table's full
    // width.
    std::vector<qreal> x(n + 1, 0);
    for (std::size_t c = 0; c < n; ++c)
        x[c + 1] = x[c] + widths[c];
    // Only the wrapping columns break their texts: a short Chinese word in another
    // column (最不利, 需调节) stays whole however its width rounds.
    const auto align = [wrapping](std::size_t c) {
        return wrapping[c] ? kFlags | Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
    };
    // Always two heading lines tall, even for headings with no unit, so every heading cell has the
    // same height.
    const qreal headingHeight = boldMetrics.height() * 2 + 2 * pad;
    // setHeading places the heading immediately. Pages then repeats a copy at the top of every new
    // page until the heading is cleared at the end of this function.
    pages.setHeading(sheet_report::Block{
        headingHeight, [x, headings, bold, pad](QPainter& p, const QRectF& r) {
            p.setFont(bold);
            for (std::size_t c = 0; c + 1 < x.size(); ++c) {
                const QRectF cell(r.left() + x[c], r.top(), x[c + 1] - x[c], r.height());
                p.drawRect(cell);
                const auto [name, unit] = headingLines(headings[qsizetype(c)].toStdString());
                p.drawText(cell.adjusted(pad, pad, -pad, -pad), Qt::AlignCenter,
                    unit.isEmpty() ? name : name + QLatin1Char('\n') + unit);
            }
        }});
    for (const QStringList& row : rows) {
        // Only wrapping columns can make a row taller than one line, because the other columns are
        // at least as wide as their widest cell.
        qreal height = metrics.height();
        for (std::size_t c = 0; c < n; ++c) {
            if (wrapping[c]) {
                const QRectF bounds =
                    metrics.boundingRect(QRectF(0, 0, widths[c] - 2 * pad, 1e6), align(c), row[qsizetype(c)]);
                height = std::max(height, bounds.height());
            }
        }
        // The row, the column edges and the alignment function are copied into the block, because
        // painting happens after this function and its locals are gone.
        pages.add({height + 2 * pad, [x, row, font, pad, align](QPainter& p, const QRectF& r) {
                       p.setFont(font);
                       for (std::size_t c = 0; c + 1 < x.size(); ++c) {
                           const QRectF cell(r.left() + x[c], r.top(), x[c + 1] - x[c], r.height());
                           p.drawRect(cell);
                           p.drawText(cell.adjusted(pad, pad, -pad, -pad), align(c), row[qsizetype(c)]);
                       }
                   }});
    }
    // Cleared so that blocks added after the table do not bring its heading onto new pages.
    pages.setHeading(std::nullopt);
}

} // namespace

namespace sheet_report {

Pages::Pages(QPagedPaintDevice* device, qreal width, qreal height)
    : m_device(device)
    , m_width(width)
    , m_height(height)
{
    // Starts with one empty page so that m_pages.back() is always valid in add and addSpace.
    m_pages.emplace_back();
}

// Converts millimetres to device pixels using the vertical resolution. At the 300 dpi writePdf
// sets, 25.4 mm is 300 px and 0.8 mm is about 9.4 px.
qreal Pages::mm(qreal millimetres) const { return millimetres * m_device->logicalDpiY() / 25.4; }

QFont Pages::font(qreal points, bool bold) const
{
    // Only size and weight are set; the family is the application's default.
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void Pages::newPage()
{
    m_pages.emplace_back();
    // The new page starts at the top. If a heading is active, a copy of it is placed first and the
    // body continues below it.
    m_y = 0;
    if (m_heading) {
        // Blocks are held through unique_ptr, so the raw pointers kept in each page's placed list
        // remain valid as m_blocks grows.
        auto& heading = m_blocks.emplace_back(std::make_unique<Block>(*m_heading));
        m_pages.back().push_back({QRectF(0, 0, m_width, heading->height), heading.get()});
        m_y = heading->height;
    }
}

void Pages::add(Block block)
{
    // Example: with a body height of 1000 px, m_y at 950 and an 80 px block, the block ends at
    // 1030 and does not fit.
    const bool pageHasRoom = m_y + block.height <= m_height;
    // A block taller than a page (never one row of the table) is placed all the same.
    const bool pageIsFresh = m_pages.back().empty() || (m_heading && m_pages.back().size() == 1);
    // A new page is started only when the block does not fit and the current page already has
    // something other than a repeated heading. This keeps one oversized block from producing an
    // endless series of empty pages.
    if (!pageHasRoom && !pageIsFresh)
        newPage();
    auto& stored = m_blocks.emplace_back(std::make_unique<Block>(std::move(block)));
    m_pages.back().push_back({QRectF(0, m_y, m_width, stored->height), stored.get()});
    m_y += stored->height;
}

void Pages::addSpace(qreal height)
{
    // Space is never added at the top of an empty page. It is capped at the page height, so the
    // next block goes to a new page rather than past the bottom.
    if (m_y > 0)
        m_y = std::min(m_y + height, m_height);
}

void Pages::setHeading(std::optional<Block> heading)
{
    m_heading = std::move(heading);
    // The heading goes through add like any block, so it is placed on the page the table is about
    // to start on.
    if (m_heading)
        add(*m_heading);
}

void titleBlock(Pages& pages, const Context& context)
{
    pages.add(paragraph(pages, kTitle, 16, true, Qt::AlignHCenter));
    pages.addSpace(pages.mm(2));
    const sheet::ReportInfo& info = context.sheet.reportInfo();
    // An unsaved sheet appears as 未命名 in the title box.
    const QString file = context.fileName.isEmpty() ? QStringLiteral("未命名") : context.fileName;
    // Three lines of label and value pairs in a ruled box.
    const QList<QList<std::pair<QString, QString>>> lines = {
        {{QStringLiteral("工程名称"), orDash(info.project)}, {QStringLiteral("子项"), orDash(info.part)}},
        {{QStringLiteral("设计"), orDash(info.designer)}, {QStringLiteral("校对"), orDash(info.checker)},
            {QStringLiteral("日期"), orDash(info.date)}},
        {{QStringLiteral("计算表文件"), file}, {QStringLiteral("限值标准"), profileName(context.sheet)},
            {QStringLiteral("出图时间"), context.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))}},
    };
    const QFont font = pages.font(9);
    const QFontMetricsF metrics(font, pages.device());
    // Each line of the box is 1.6 font heights tall, leaving room above and below the 9 pt text.
    const qreal lineHeight = metrics.height() * 1.6;
    const qreal pad = pages.mm(1.5);
    // The height is fixed at three lines, so the box is placed as a single block and never split
    // across pages.
    pages.add({lineHeight * lines.size(), [lines, font, lineHeight, pad](QPainter& p, const QRectF& r) {
                   p.setFont(font);
                   p.drawRect(r);
                   for (int i = 0; i < lines.size(); ++i) {
                       const qreal y = r.top() + i * lineHeight;
                       if (i > 0)
                           p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
                       // Every pair starts on a third of the width, so the separators line up from
                       // line to line. On the first line, which has two pairs, 子项 gets the
                       // remaining two thirds.
                       const qreal width = r.width() / 3;
                       for (int j = 0; j < lines[i].size(); ++j) {
                           const qreal x = r.left() + j * width;
                           if (j > 0)
                               p.drawLine(QPointF(x, y), QPointF(x, y + lineHeight));
                           // The last pair of a line of two takes the rest of the line.
                           const qreal w = j + 1 == lines[i].size() ? r.right() - x : width;
                           p.drawText(QRectF(x + pad, y, w - 2 * pad, lineHeight),
                               Qt::AlignVCenter | Qt::AlignLeft,
                               lines[i][j].first + QStringLiteral("：") + lines[i][j].second);
                       }
                   }
               }});
    // This 4 mm gap, like the gaps after the other sections, is dropped when it would fall at the
    // very top of a page.
    pages.addSpace(pages.mm(4));
}

void runsTable(Pages& pages, const Context& context)
{
    const std::vector<RunColumn> columns = runColumns(context.sheet);
    const std::size_t kColumns = columns.size();
    // runColumns always adds one status column and one 管材 column, so both indices are found. Zero
    // is only the starting value.
    std::size_t statusColumn = 0, materialColumn = 0;
    for (std::size_t c = 0; c < kColumns; ++c) {
        if (columns[c].status)
            statusColumn = c;
        if (columns[c].heading == "管材")
            materialColumn = c;
    }
    QFont font = pages.font(kTextPoints);
    const qreal pad = pages.mm(0.8);
    // Each row's texts are computed once. They are used for measuring, then moved into the row
    // blocks.
    std::vector<std::vector<QString>> cells;
    cells.reserve(context.sheet.size());
    for (const sheet::Row& row : context.sheet.rows()) {
        std::vector<QString> line;
        line.reserve(kColumns);
        for (const RunColumn& column : columns)
            line.push_back(column.cell(row));
        cells.push_back(std::move(line));
    }

    // Each column as wide as its widest heading line or entry, the status column
    // taking the rest; a sheet whose columns do not fit is set in a smaller type.
    std::vector<qreal> widths(kColumns, 0);
    // Tries sizes from 7.5 pt down to 5 pt in steps of 0.5: six sizes. It stops at the first size
    // where the status column keeps room for the sample status text. If none does, the font stays
    // at 5 pt and the widths from that last pass are used.
    for (qreal points = kTextPoints; points >= 5; points -= 0.5) {
        font.setPointSizeF(points);
        const QFontMetricsF metrics(font, pages.device());
        for (std::size_t c = 0; c < kColumns; ++c) {
            const auto [name, unit] = headingLines(columns[c].heading);
            qreal w = std::max(metrics.horizontalAdvance(name), metrics.horizontalAdvance(unit));
            // Wrapping columns start at their heading width here. fitted widens the label,
            // section-upstream and material columns; the status column takes what is left.
            if (!columns[c].wraps) {
                for (const auto& row : cells)
                    w = std::max(w, metrics.horizontalAdvance(row[c]));
            }
            widths[c] = w + 2 * pad;
        }
        // The label and the section upstream as wide as the longest, within a sixth of
        // the page, and the material within a tenth; a longer one wraps.
        const auto fitted = [&](std::size_t c, const QString& least, qreal most) {
            qreal w = metrics.horizontalAdvance(least);
            for (const auto& row : cells)
                w = std::max(w, metrics.horizontalAdvance(row[c]));
            widths[c] = std::max(widths[c], std::min(w + 2 * pad, most));
        };
        for (std::size_t c = 0; c < kColumns; ++c) {
            // With the tree columns present (19 columns), the label and section-upstream columns
            // are each limited to a ninth of the body width, not a sixth, since there are two of
            // them.
            if (columns[c].heading == "编号" || columns[c].heading == "上游管段")
                fitted(c, QStringLiteral("0000 支管甲"), pages.width() / (kColumns > 17 ? 9 : 6));
        }
        fitted(materialColumn, QStringLiteral("PP-R 管 S3.2"), pages.width() / 10);
        qreal used = 0;
        for (std::size_t c = 0; c < kColumns; ++c) {
            if (c != statusColumn)
                used += widths[c];
        }
        // The status column gets the body width minus all other columns, so the table always spans
        // exactly the body width.
        widths[statusColumn] = pages.width() - used;
        if (widths[statusColumn] >= metrics.horizontalAdvance(QStringLiteral("比摩阻偏小（建议）；管长为 0")))
            break;
    }
    {
        // Room the statuses do not need goes to the material, so that a long series
        // name ("焊接钢管（计算窗口管径表）") keeps its row one line tall.
        const QFontMetricsF metrics(font, pages.device());
        qreal statusNeed = metrics.horizontalAdvance(QStringLiteral("比摩阻偏小（建议）；管长为 0"));
        qreal materialNeed = 0;
        for (const auto& row : cells) {
            statusNeed = std::max(statusNeed, metrics.horizontalAdvance(row[statusColumn]));
            materialNeed = std::max(materialNeed, metrics.horizontalAdvance(row[materialColumn]));
        }
        // Example: status column 400 px, widest status 300 px, padding 10 px each side, so spare
        // is 80 px. Material needs 250 + 20 px but has 200 px, so wanted is 70 px. 70 px moves,
        // giving status 330 px and material 270 px.
        const qreal spare = widths[statusColumn] - (statusNeed + 2 * pad);
        const qreal wanted = materialNeed + 2 * pad - widths[materialColumn];
        if (spare > 0 && wanted > 0) {
            const qreal moved = std::min(spare, wanted);
            widths[statusColumn] -= moved;
            widths[materialColumn] += moved;
        }
    }
    std::vector<qreal> x(kColumns + 1, 0);
    for (std::size_t c = 0; c < kColumns; ++c)
        x[c + 1] = x[c] + widths[c];
    std::vector<int> alignments;
    std::vector<std::string_view> headings;
    for (const RunColumn& column : columns) {
        alignments.push_back(cellAlignment(column));
        headings.push_back(column.heading);
    }

    // The font is now at the size chosen by the loop above, and every row below is measured and
    // painted in it.
    const QFontMetricsF metrics(font, pages.device());
    const QFont bold = [&] {
        QFont f = font;
        f.setBold(true);
        return f;
    }();
    const qreal headingHeight = QFontMetricsF(bold, pages.device()).height() * 2 + 2 * pad;
    // The heading string_views point at the string literals named in runColumns, which have static
    // storage, so they are still valid when the heading is painted later.
    Block heading{headingHeight, [x, bold, pad, headings](QPainter& p, const QRectF& r) {
                      p.setFont(bold);
                      for (std::size_t c = 0; c < headings.size(); ++c) {
                          const QRectF cell(r.left() + x[c], r.top(), x[c + 1] - x[c], r.height());
                          p.drawRect(cell);
                          const auto [name, unit] = headingLines(headings[c]);
                          // Name and unit on lines of their own: no heading breaks inside a word.
                          p.drawText(cell.adjusted(pad, pad, -pad, -pad), Qt::AlignCenter,
                              unit.isEmpty() ? name : name + QLatin1Char('\n') + unit);
                      }
                  }};
    pages.setHeading(std::move(heading));
    // Rows are moved out of cells into their blocks; cells is not used after this loop.
    for (auto& row : cells) {
        qreal height = metrics.height();
        for (std::size_t c = 0; c < kColumns; ++c) {
            if (!columns[c].wraps)
                continue;
            // A wrapping cell's height comes from its inner width, the column width minus padding,
            // with the same alignment flags drawText will use.
            const QRectF bounds =
                metrics.boundingRect(QRectF(0, 0, widths[c] - 2 * pad, 1e6), alignments[c], row[c]);
            height = std::max(height, bounds.height());
        }
        pages.add({height + 2 * pad,
            [x, row = std::move(row), font, pad, alignments](QPainter& p, const QRectF& r) {
                p.setFont(font);
                for (std::size_t c = 0; c < row.size(); ++c) {
                    const QRectF cell(r.left() + x[c], r.top(), x[c + 1] - x[c], r.height());
                    p.drawRect(cell);
                    p.drawText(cell.adjusted(pad, pad, -pad, -pad), alignments[c], row[c]);
                }
            }});
    }
    // Ends the heading repeat before the gap, so the totals paragraph never starts a page under a
    // stray table heading.
    pages.setHeading(std::nullopt);
    pages.addSpace(pages.mm(3));
}

void totals(Pages& pages, const Context& context)
{
    const sheet::Circuit& circuit = context.sheet.circuit();
    QString text;
    // Without a tree, the totals come from the sheet's row sums. Rows that could not be calculated
    // are counted separately and are not in the loss.
    if (!circuit.tree) {
        const sheet::Totals t = context.sheet.totals();
        text = QStringLiteral("合计：%1 个管段，总管长 %2 m，总压力损失 %3 kPa（%4 mH₂O）")
                   .arg(context.sheet.size())
                   .arg(number(t.lengthM, 2), number(t.pressureLossKpa, 2), number(t.waterColumnM, 3));
        if (t.failedRows > 0)
            text += QStringLiteral("；另有 %1 个管段未能计算，未计入压力损失").arg(t.failedRows);
    } else {
        // A tree's runs are not one loop: its figure is the most unfavourable loop's.
        text = QStringLiteral("合计：%1 个管段，总管长 %2 m；最不利环路压力损失 %3 kPa（%4 mH₂O），"
                              "水泵扬程 %5 kPa（%6 mH₂O）")
                   .arg(context.sheet.size())
                   .arg(number(circuit.totalLengthM, 2), circuit_display::kpa(circuit.criticalLossKpa),
                       number(sheet::waterColumnMetres(circuit.criticalLossKpa), 3),
                       circuit_display::kpa(circuit.pumpHeadKpa), number(circuit.pumpHeadWaterColumnM, 3));
        if (circuit.leftOut > 0)
            text += QStringLiteral("；另有 %1 个管段未计入环路（原因见各行状态）").arg(circuit.leftOut);
    }
    pages.add(paragraph(pages, text + QStringLiteral("。"), 8.5, true));
    pages.addSpace(pages.mm(4));
}

void circuitSection(Pages& pages, const Context& context)
{
    const sheet::Sheet& sheet = context.sheet;
    const sheet::Circuit& circuit = sheet.circuit();
    // Built once and either placed directly (no tree) or merged into the drawing's title block
    // (tree).
    const sheet_report::Block heading = paragraph(pages, QStringLiteral("环路计算"), 11, true);
    if (!circuit.tree) {
        pages.add(heading);
        // No row names a section upstream: the rows are the sections of one loop.
        const std::size_t sections = circuit.loops.empty() ? 0 : circuit.loops.front().sections;
        const double loss = circuit.loops.empty() ? 0 : circuit.loops.front().lossKpa;
        pages.add(paragraph(pages,
            QStringLiteral("本计算表未填写上游管段，表中能计算的 %1 个管段按表中顺序串联为一个环路，"
                           "其压力损失（含末端压差）为 %2 kPa。")
                .arg(sections)
                .arg(circuit_display::kpa(loss))));
        pages.add(paragraph(pages, circuit_display::pumpHeadWorking(sheet) + QStringLiteral("。")));
        pages.addSpace(pages.mm(4));
        return;
    }

    // The drawing under the section's heading and its title, one block (no heading
    // left alone at the foot of a page), as large as the body's width allows, never
    // taller than a page.
    const sheet_report::Block drawingTitle = paragraph(pages, QStringLiteral("系统图"), 9, true);
    // The section heading and the drawing title become one block together with the drawing, so
    // none of them can be left alone at the foot of a page.
    const sheet_report::Block title{
        heading.height + drawingTitle.height, [heading, drawingTitle](QPainter& p, const QRectF& r) {
            heading.paint(p, QRectF(r.topLeft(), QSizeF(r.width(), heading.height)));
            drawingTitle.paint(
                p, QRectF(r.topLeft() + QPointF(0, heading.height), QSizeF(r.width(), drawingTitle.height)));
        }};
    // Shared ownership lets the block's paint function hold the layout after this function
    // returns, without copying it.
    auto layout = std::make_shared<const circuit_layout::Layout>(
        circuit_layout::layOut(circuit_layout::drawnShape(circuit)));
    const QSizeF size = circuit_drawing::size(*layout);
    // The smallest of three scales: one that fits the body width, one that fits 90 % of a page's
    // height below the title, and a cap of 0.32 mm per layout unit so that small networks are not
    // blown up.
    const qreal scale = std::min({pages.width() / size.width(),
        (pages.height() * 0.9 - title.height) / size.height(), pages.mm(0.32)});
    // What a unit comes to in the pixels of a screen, which decides what is written.
    const double shown = scale * 96 / pages.device()->logicalDpiX();
    pages.add({title.height + size.height() * scale,
        [title, layout, &sheet, scale, shown, size](QPainter& p, const QRectF& r) {
            title.paint(p, QRectF(r.topLeft(), QSizeF(r.width(), title.height)));
            // save and restore keep the translation, scale and antialiasing from reaching the
            // blocks painted after the drawing.
            p.save();
            p.translate(r.topLeft() + QPointF(0, title.height));
            p.scale(scale, scale);
            p.setRenderHint(QPainter::Antialiasing);
            circuit_drawing::paint(
                p, sheet, *layout, QRectF(QPointF(0, 0), size), shown, circuit_drawing::Style::Print);
            p.restore();
        }});
    pages.add(paragraph(pages,
        QStringLiteral("图例：自左侧热源起，每一管段为一段线，上注编号，下注管径和流量；粗线为最不利环路；"
                       "虚线并标有阀门符号者为需调节的分支，其下注明需消耗的压差和所需 Kv；"
                       "管段末端的方框为末端（散热设备及其阀门），旁注末端压差。")));
    pages.addSpace(pages.mm(3));

    pages.add(paragraph(pages, QStringLiteral("环路"), 9, true));
    std::vector<QStringList> loops;
    loops.reserve(circuit.loops.size());
    for (std::size_t i = 0; i < circuit.loops.size(); ++i) {
        const sheet::Loop& loop = circuit.loops[i];
        // Loops are numbered from 1 in circuit order. Only the critical one is marked 最不利.
        loops.push_back({QString::number(i + 1), circuit_display::pathText(sheet, loop),
            circuit_display::kpa(loop.lossKpa), circuit_display::kpa(loop.leftOverKpa),
            circuit_display::kv(loop.kv), loop.critical ? QStringLiteral("最不利") : QString()});
    }
    table(pages,
        {QStringLiteral("序号"), QStringLiteral("环路（自热源起）"), QStringLiteral("压力损失(kPa)"),
            QStringLiteral("剩余压头(kPa)"), QStringLiteral("所需Kv"), QStringLiteral("备注")},
        loops, {false, true, false, false, false, false});
    pages.addSpace(pages.mm(3));

    // The heading shows the imbalance limit when the profile has one. Otherwise it says the
    // balance was not judged.
    pages.add(paragraph(pages,
        circuit.maxImbalance ? QStringLiteral("并联环路平衡（不平衡率限值 %1 %）")
                                   .arg(circuit_display::percent(*circuit.maxImbalance))
                             : QStringLiteral("并联环路平衡（限值标准未给出不平衡率限值，未判定）"),
        9, true));
    std::vector<QStringList> branches;
    // One table row per branch, listed under its branching point. The pressure to take up is left
    // blank for balanced branches.
    for (const sheet::Branching& branching : circuit.branchings) {
        for (const sheet::Branch& b : branching.branches)
            branches.push_back({circuit_display::branchingName(sheet, branching),
                circuit_display::sectionName(sheet, b.first), circuit_display::kpa(b.lossKpa),
                circuit_display::percent(b.imbalance), circuit_display::branchStatus(circuit, b),
                b.balanced ? QString() : circuit_display::kpa(b.takeUpKpa), circuit_display::kv(b.kv)});
    }
    // A tree with no branching points gets a sentence instead of an empty table.
    if (branches.empty()) {
        pages.add(paragraph(pages, QStringLiteral("管网没有分支点。")));
    } else {
        table(pages,
            {QStringLiteral("分支点"), QStringLiteral("分支首段"), QStringLiteral("分支损失(kPa)"),
                QStringLiteral("不平衡率(%)"), QStringLiteral("状态"), QStringLiteral("需消耗压差(kPa)"),
                QStringLiteral("所需Kv")},
            branches, {true, true, false, false, false, false, false});
    }
    pages.addSpace(pages.mm(3));

    pages.add(paragraph(pages, QStringLiteral("水泵扬程"), 9, true));
    pages.add(paragraph(pages, circuit_display::pumpHeadWorking(sheet) + QStringLiteral("。")));
    pages.addSpace(pages.mm(4));
}

void calculationNotes(Pages& pages, const Context& context)
{
    pages.add(paragraph(pages, QStringLiteral("计算说明"), 11, true));
    const QStringList notes = {
        QStringLiteral(
            "1. 流量：流量栏有填写时按所填流量计算；留空时由热负荷计算：G = Q × 3600 / 4.18 / (t₁ − t₂)，"
            "G 为质量流量（kg/h），Q 为热负荷（kW），t₁、t₂ 为供、回水温度（℃），4.18 kJ/(kg·℃) "
            "为水的比热容。由热负荷算得的流量在本计算书中修约至 0.01 kg/h，计算采用未修约值。"),
        QStringLiteral(
            "2. 流速：v = G × 1.2732 / d² / 3600 / ρ（m/s），1.2732 即 4/π 的取值；d 为管道内径（m），"
            "ρ 为各管段所填的介质密度（kg/m³，程序初值 983.25 kg/m³）。"),
        QStringLiteral("3. 雷诺数：Re = d × v / ν，运动黏度 ν 取定值 2.95×10⁻⁷ m²/s。"),
        QStringLiteral(
            "4. 摩擦系数 λ：Re < 2320 为层流，λ = 64 / Re；Re ≥ 2320 时程序自 λ = 0.001 起每次增加 0.001 "
            "逐步搜索，取第一个使 F = 1/√λ + 2·lg(K / 3.72 / d + 2.51 / Re / √λ) 小于 0.001 的值"
            "（最多 1000 次），K 为管道粗糙度（m）。设计助手将该值与 Colebrook 方程 "
            "1/√λ = −2·lg(K / (3.72·d) + 2.51 / (Re·√λ)) 的精确解对照，并列出两者的偏差。"),
        QStringLiteral("5. 比摩阻：R = λ / d × v² × ρ / 2（Pa/m）。"),
        QStringLiteral("6. 管段压力损失：P = L × R × 系数 / 1000（kPa），L 为管长（m）；“双”程时再乘以 2。"
                       "局部阻力系数是乘在沿程阻力上的系数（例如 1.5 表示管段总阻力为沿程阻力的 1.5 "
                       "倍，即局部阻力按沿程阻力的 50 % 计入），"
                       "不是各局部阻力系数 ζ 之和。"),
        QStringLiteral("7. 合计压力损失为各能计算管段 P 的未修约值之和；折合水柱高度 H = P / (ρ₀ × g)，"
                       "ρ₀ = 1000 kg/m³，g = 9.80665 m/s²。"),
        QStringLiteral("8. 数值修约：流速、比摩阻、压力损失均保留两位小数；输入数据按填写原样列出。"),
        QStringLiteral(
            "9. 管网：各管段以“上游管段”栏所填的编号与上游管段相连，组成自热源起的枝状管网；未填上游管段"
            "的管段自热源起。流量栏和负荷栏均为空、且有下游管段的管段，其流量取各下游管段流量之和。"
            "表中未填写任何上游管段时，各管段按表中顺序串联为一个环路（合计压力损失即该环路的损失）。"
            "上游管段不存在、编号重复、形成循环、末端压差无效或不能计算的管段，以及其下游各管段，"
            "不计入环路计算。"),
        QStringLiteral(
            "10. 环路：自热源至每一末端管段（无下游管段者）为一个环路，其压力损失为沿途各管段压力损失之和"
            "加该末端管段的末端压差；压力损失最大者为最不利环路。其余环路的剩余压头为最不利环路损失"
            "与本环路损失之差，可由末端阀门消耗，所需 Kv 按第 11 条公式计算。"),
        QStringLiteral(
            "11. 并联环路平衡：在每一分支点（有两个及以上下游管段的管段，或有多个管段自热源起时的热源），"
            "各分支的损失取该分支自其首段起各环路损失的最大值（不含共用段，含末端压差）；"
            "不平衡率 = (最大分支损失 − 本分支损失) / 最大分支损失。超过限值标准的不平衡率限值时为“需调节”，"
            "需消耗压差 Δp 为两者之差，分支首段平衡阀所需 Kv = Q / √Δp，Q 为分支首段流量（m³/h，"
            "由质量流量按该段介质密度换算），Δp 以 bar 计（100 kPa = 1 bar）。"),
        QStringLiteral(
            "12. 水泵扬程 = (最不利环路压力损失 + 热源损失) × (1 + 裕量)，热源损失和裕量随计算表保存；"
            "折合水柱高度同第 7 条。"),
    };
    for (const QString& note : notes)
        pages.add(paragraph(pages, note));
    pages.addSpace(pages.mm(2));

    // Names the profile the same way the sheet's header does, followed by its values, or by a note
    // that it has none.
    pages.add(
        paragraph(pages, QStringLiteral("限值标准：") + SheetModel::profileText(context.sheet), 9, true));
    const std::optional<design::LimitsProfile> profile = sheetProfile(context.sheet);
    if (!profile) {
        pages.add(paragraph(pages, QStringLiteral("本计算表的限值标准没有可用的数值，各管段未按限值判定。")));
    } else {
        QStringList velocities;
        // Pairs each listed diameter with the same-index entry of maxVelocity. This assumes the
        // profile has a velocity for every listed size.
        const auto sizes = design::listedDiameters();
        for (std::size_t i = 0; i < sizes.size(); ++i)
            velocities << qs(sizes[i].dn) + QLatin1Char(' ') + QString::number(profile->maxVelocity[i]);
        QString values = QStringLiteral("最大流速（m/s）：") + velocities.join(QStringLiteral("，")) +
            QStringLiteral("。\n最大比摩阻：%1 Pa/m。").arg(profile->maxSpecificLoss);
        // The economic range is printed only when it has a lower bound. A missing upper bound is
        // shown as a dash.
        if (profile->economicLow)
            values += QStringLiteral("\n经济比摩阻：%1～%2 Pa/m（低于下限为“比摩阻偏小（建议）”）。")
                          .arg(*profile->economicLow)
                          .arg(profile->economicHigh ? QString::number(*profile->economicHigh)
                                                     : QStringLiteral("—"));
        // The limit is stored as a fraction and printed as a percentage: 0.15 prints as 15%.
        if (profile->maxImbalance)
            values += QStringLiteral("\n并联环路（不包括共用段）压力损失相对差额：不大于 %1%。")
                          .arg(*profile->maxImbalance * 100);
        pages.add(paragraph(pages, values));
        for (const design::LimitSource& source : profile->sources) {
            // Known quantity keys get Chinese names, and the custom profile id stands for all
            // limits at once. An unknown key is printed as it is.
            const QString what = source.quantity == "velocity" ? QStringLiteral("最大流速")
                : source.quantity == "maximumSpecificLoss"     ? QStringLiteral("最大比摩阻")
                : source.quantity == "economicRange"           ? QStringLiteral("经济比摩阻")
                : source.quantity == "maxImbalance" ? QStringLiteral("并联环路压力损失相对差额")
                : source.quantity == sheet::kCustomProfileId ? QStringLiteral("各限值")
                                                             : qs(source.quantity);
            pages.add(paragraph(
                pages, QStringLiteral("依据（%1）：%2，%3").arg(what, qs(source.source), qs(source.clause))));
        }
    }
    pages.addSpace(pages.mm(2));
    // The same words as under the sheet's table (状态说明：...), without its colours.
    pages.add(paragraph(pages, row_display::legend(false)));
}

void render(
    const sheet::Sheet& sheet, const QString& fileName, const QDateTime& when, QPagedPaintDevice* device)
{
    // The layout is set first because width() and height() below then give the printable area
    // inside the 12 mm margins.
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    const Context context{sheet, fileName, when};
    const qreal width = device->width();
    const qreal mmPx = device->logicalDpiY() / 25.4;
    QFont small;
    small.setPointSizeF(8);
    // The header and footer band height: one line of 8 pt text plus 3 mm. It is taken off both the
    // top and bottom of the body height.
    const qreal band = QFontMetricsF(small, device).height() + 3 * mmPx;

    // All sections are placed in this order before any painting. The page count used in the footer
    // exists only once they are done.
    Pages pages(device, width, device->height() - 2 * band);
    titleBlock(pages, context);
    runsTable(pages, context);
    totals(pages, context);
    circuitSection(pages, context);
    calculationNotes(pages, context);

    // Header and footer on every page, now that the number of pages is known.
    const sheet::ReportInfo& info = sheet.reportInfo();
    const QString project = info.project.empty() ? QStringLiteral("未命名工程") : qs(info.project);
    const QString file = fileName.isEmpty() ? QStringLiteral("未命名") : fileName;
    // The painter opens the first page on the device; device->newPage starts each later one, so no
    // page is left blank.
    QPainter painter(device);
    painter.setPen(QPen(Qt::black, mmPx * 0.15));
    const int count = int(pages.pages().size());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            device->newPage();
        painter.setFont(small);
        const QRectF header(0, 0, width, band - 2 * mmPx);
        painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, project);
        painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, kTitle);
        // The rule under the header sits 1 mm above the body, and the rule above the footer sits 1
        // mm below the body.
        painter.drawLine(QPointF(0, band - mmPx), QPointF(width, band - mmPx));
        const qreal footerTop = device->height() - band;
        painter.drawLine(QPointF(0, footerTop + mmPx), QPointF(width, footerTop + mmPx));
        const QRectF footer(0, footerTop + 2 * mmPx, width, band - 2 * mmPx);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, file);
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
            QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(count));
        for (const Pages::Placed& placed : pages.pages()[std::size_t(i)]) {
            // Block rects are relative to the body, so each is moved down by the header band.
            placed.block->paint(painter, placed.rect.translated(0, band));
        }
    }
}

QString writePdf(const sheet::Sheet& sheet, const QString& fileName, const QString& pdfPath)
{
    QBuffer buffer;
    // The PDF goes into memory first, so an error while rendering can never leave a partly written
    // file at pdfPath.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(kTitle);
        writer.setCreator(QStringLiteral("pipecalc"));
        // All millimetre and point sizes in the layout are turned into pixels at this resolution.
        writer.setResolution(300);
        render(sheet, fileName, QDateTime::currentDateTime(), &writer);
    }
    // Through the sheet's own safe save: the old file survives a failure, and the
    // reason comes in the words every other file of the program uses.
    const QByteArray& bytes = buffer.data();
    // The path is passed as UTF-16, so names outside the local code page still reach the file
    // system unchanged.
    const auto error = sheet::saveFileAtomically(std::filesystem::path(pdfPath.toStdU16String()),
        std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // Returns the reason for a failed save as Chinese text, or an empty string when the save
    // succeeded.
    if (error)
        return QString::fromStdString(sheet::systemReasonZh(error->systemError, error->systemMessage));
    return {};
}

} // namespace sheet_report
