#include "ui/sheet/sheet_report.h"

#include "design/limits.h"
#include "design/pipe_series.h"
#include "design/pipe_sizes.h"
#include "sheet/csv.h"
#include "sheet/file_io.h"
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
#include <optional>
#include <string_view>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The Chinese name of a row's pipe series; an id this version does not know as it is.
QString materialName(const std::string& id)
{
    if (const design::PipeSeries* series = design::builtinSeriesOrDefault(id))
        return qs(series->nameZh);
    return qs(id);
}

QString number(double value, int decimals) { return QString::number(value, 'f', decimals); }

constexpr qreal kTextPoints = 7.5;
constexpr qreal kMarginMm = 12;
constexpr int kFlags = Qt::TextWordWrap;

const design::LimitsProfile* builtinProfile(const std::string& id)
{
    static const std::vector<design::LimitsProfile> profiles = design::builtinProfiles();
    return design::findProfile(profiles, id);
}

// The profile's name for the title block; its values follow in the notes.
QString profileName(const sheet::Sheet& sheet)
{
    if (const design::LimitsProfile* p = builtinProfile(sheet.profileId()))
        return qs(p->nameZh);
    if (sheet.profileId() == sheet::kCustomProfileId && sheet.customLimits())
        return QStringLiteral("自定义");
    return SheetModel::profileText(sheet);
}

// The values the sheet is judged by: a built-in profile, or the sheet's custom one.
std::optional<design::LimitsProfile> sheetProfile(const sheet::Sheet& sheet)
{
    if (const design::LimitsProfile* p = builtinProfile(sheet.profileId()))
        return *p;
    if (sheet.profileId() == sheet::kCustomProfileId && sheet.customLimits())
        return sheet.customLimits()->profile();
    return std::nullopt;
}

QString orDash(const std::string& text) { return text.empty() ? QStringLiteral("—") : qs(text); }

// A paragraph wrapped to the body's width, never split.
sheet_report::Block paragraph(const sheet_report::Pages& pages, const QString& text,
    qreal points = kTextPoints, bool bold = false, int align = Qt::AlignLeft)
{
    const QFont font = pages.font(points, bold);
    const QFontMetricsF metrics(font, pages.device());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, pages.width(), 1e6), kFlags | align | Qt::AlignTop, text);
    return {bounds.height() + pages.mm(0.8), [font, text, align](QPainter& p, const QRectF& r) {
                p.setFont(font);
                p.drawText(r, kFlags | align | Qt::AlignTop, text);
            }};
}

// The cells of one row of the table of runs, in the order of the sheet's columns.
std::array<QString, sheet::kRunColumnCount> rowCells(const sheet::Row& row)
{
    const auto& in = row.inputs;
    return {qs(row.label), qs(in.supplyTemperature), qs(in.returnTemperature), qs(in.load),
        row_display::flow(row), qs(in.diameter), qs(row.outcome.nominalSize), qs(in.density),
        qs(in.roughness), qs(in.length), qs(in.coefficient), qs(in.runCount), row_display::velocity(row),
        row_display::specificLoss(row), row_display::runLoss(row), row_display::status(row).text,
        materialName(row.material)};
}

constexpr std::size_t kStatusColumn = 15;
constexpr std::size_t kMaterialColumn = 16;
static_assert(sheet::kCsvColumns[kStatusColumn] == "状态" && sheet::kCsvColumns[kMaterialColumn] == "管材");

// The columns whose texts wrap within the cell: the label, the status and the material.
constexpr bool wraps(std::size_t column)
{
    return column == 0 || column == kStatusColumn || column == kMaterialColumn;
}

int cellAlignment(std::size_t column)
{
    if (wraps(column))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (column == 6 || column == 11) // 公称直径, 单双程
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

// A heading as its name and its unit on two lines: "管长(m)" -> {"管长", "(m)"}.
std::pair<QString, QString> headingLines(std::string_view heading)
{
    const QString text = qs(heading);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return {text, QString()};
    return {text.left(open), text.mid(open)};
}

} // namespace

namespace sheet_report {

Pages::Pages(QPagedPaintDevice* device, qreal width, qreal height)
    : m_device(device)
    , m_width(width)
    , m_height(height)
{
    m_pages.emplace_back();
}

qreal Pages::mm(qreal millimetres) const { return millimetres * m_device->logicalDpiY() / 25.4; }

QFont Pages::font(qreal points, bool bold) const
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void Pages::newPage()
{
    m_pages.emplace_back();
    m_y = 0;
    if (m_heading) {
        auto& heading = m_blocks.emplace_back(std::make_unique<Block>(*m_heading));
        m_pages.back().push_back({QRectF(0, 0, m_width, heading->height), heading.get()});
        m_y = heading->height;
    }
}

void Pages::add(Block block)
{
    const bool pageHasRoom = m_y + block.height <= m_height;
    // A block taller than a page (never one row of the table) is placed all the same.
    const bool pageIsFresh = m_pages.back().empty() || (m_heading && m_pages.back().size() == 1);
    if (!pageHasRoom && !pageIsFresh)
        newPage();
    auto& stored = m_blocks.emplace_back(std::make_unique<Block>(std::move(block)));
    m_pages.back().push_back({QRectF(0, m_y, m_width, stored->height), stored.get()});
    m_y += stored->height;
}

void Pages::addSpace(qreal height)
{
    if (m_y > 0)
        m_y = std::min(m_y + height, m_height);
}

void Pages::setHeading(std::optional<Block> heading)
{
    m_heading = std::move(heading);
    if (m_heading)
        add(*m_heading);
}

void titleBlock(Pages& pages, const Context& context)
{
    pages.add(paragraph(pages, kTitle, 16, true, Qt::AlignHCenter));
    pages.addSpace(pages.mm(2));
    const sheet::ReportInfo& info = context.sheet.reportInfo();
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
    const qreal lineHeight = metrics.height() * 1.6;
    const qreal pad = pages.mm(1.5);
    pages.add({lineHeight * lines.size(), [lines, font, lineHeight, pad](QPainter& p, const QRectF& r) {
                   p.setFont(font);
                   p.drawRect(r);
                   for (int i = 0; i < lines.size(); ++i) {
                       const qreal y = r.top() + i * lineHeight;
                       if (i > 0)
                           p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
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
    pages.addSpace(pages.mm(4));
}

void runsTable(Pages& pages, const Context& context)
{
    constexpr std::size_t kColumns = sheet::kRunColumnCount;
    QFont font = pages.font(kTextPoints);
    const qreal pad = pages.mm(0.8);
    std::vector<std::array<QString, kColumns>> cells;
    cells.reserve(context.sheet.size());
    for (const sheet::Row& row : context.sheet.rows())
        cells.push_back(rowCells(row));

    // Each column as wide as its widest heading line or entry, the status column
    // taking the rest; a sheet whose columns do not fit is set in a smaller type.
    std::array<qreal, kColumns> widths{};
    for (qreal points = kTextPoints; points >= 5; points -= 0.5) {
        font.setPointSizeF(points);
        const QFontMetricsF metrics(font, pages.device());
        for (std::size_t c = 0; c < kColumns; ++c) {
            const auto [name, unit] = headingLines(sheet::kCsvColumns[c]);
            qreal w = std::max(metrics.horizontalAdvance(name), metrics.horizontalAdvance(unit));
            if (!wraps(c)) {
                for (const auto& row : cells)
                    w = std::max(w, metrics.horizontalAdvance(row[c]));
            }
            widths[c] = w + 2 * pad;
        }
        // The label as wide as the longest, within a sixth of the page, and the material
        // within a tenth; a longer one wraps.
        const auto fitted = [&](std::size_t c, const QString& least, qreal most) {
            qreal w = metrics.horizontalAdvance(least);
            for (const auto& row : cells)
                w = std::max(w, metrics.horizontalAdvance(row[c]));
            widths[c] = std::max(widths[c], std::min(w + 2 * pad, most));
        };
        fitted(0, QStringLiteral("0000 支管甲"), pages.width() / 6);
        fitted(kMaterialColumn, QStringLiteral("PP-R 管 S3.2"), pages.width() / 10);
        qreal used = 0;
        for (std::size_t c = 0; c < kColumns; ++c) {
            if (c != kStatusColumn)
                used += widths[c];
        }
        widths[kStatusColumn] = pages.width() - used;
        if (widths[kStatusColumn] >=
            metrics.horizontalAdvance(QStringLiteral("比摩阻偏小（建议）；管长为 0")))
            break;
    }
    {
        // Room the statuses do not need goes to the material, so that a long series
        // name ("焊接钢管（计算窗口管径表）") keeps its row one line tall.
        const QFontMetricsF metrics(font, pages.device());
        qreal statusNeed = metrics.horizontalAdvance(QStringLiteral("比摩阻偏小（建议）；管长为 0"));
        qreal materialNeed = 0;
        for (const auto& row : cells) {
            statusNeed = std::max(statusNeed, metrics.horizontalAdvance(row[kStatusColumn]));
            materialNeed = std::max(materialNeed, metrics.horizontalAdvance(row[kMaterialColumn]));
        }
        const qreal spare = widths[kStatusColumn] - (statusNeed + 2 * pad);
        const qreal wanted = materialNeed + 2 * pad - widths[kMaterialColumn];
        if (spare > 0 && wanted > 0) {
            const qreal moved = std::min(spare, wanted);
            widths[kStatusColumn] -= moved;
            widths[kMaterialColumn] += moved;
        }
    }
    std::array<qreal, kColumns + 1> x{};
    for (std::size_t c = 0; c < kColumns; ++c)
        x[c + 1] = x[c] + widths[c];

    const QFontMetricsF metrics(font, pages.device());
    const QFont bold = [&] {
        QFont f = font;
        f.setBold(true);
        return f;
    }();
    const qreal headingHeight = QFontMetricsF(bold, pages.device()).height() * 2 + 2 * pad;
    Block heading{headingHeight, [x, bold, pad](QPainter& p, const QRectF& r) {
                      p.setFont(bold);
                      for (std::size_t c = 0; c < kColumns; ++c) {
                          const QRectF cell(r.left() + x[c], r.top(), x[c + 1] - x[c], r.height());
                          p.drawRect(cell);
                          const auto [name, unit] = headingLines(sheet::kCsvColumns[c]);
                          // Name and unit on lines of their own: no heading breaks inside a word.
                          p.drawText(cell.adjusted(pad, pad, -pad, -pad), Qt::AlignCenter,
                              unit.isEmpty() ? name : name + QLatin1Char('\n') + unit);
                      }
                  }};
    pages.setHeading(std::move(heading));
    for (const auto& row : cells) {
        qreal height = metrics.height();
        for (std::size_t c : {std::size_t(0), kStatusColumn, kMaterialColumn}) {
            const QRectF bounds = metrics.boundingRect(
                QRectF(0, 0, widths[c] - 2 * pad, 1e6), kFlags | cellAlignment(c), row[c]);
            height = std::max(height, bounds.height());
        }
        pages.add({height + 2 * pad, [x, row, font, pad](QPainter& p, const QRectF& r) {
                       p.setFont(font);
                       for (std::size_t c = 0; c < kColumns; ++c) {
                           const QRectF cell(r.left() + x[c], r.top(), x[c + 1] - x[c], r.height());
                           p.drawRect(cell);
                           p.drawText(cell.adjusted(pad, pad, -pad, -pad), kFlags | cellAlignment(c), row[c]);
                       }
                   }});
    }
    pages.setHeading(std::nullopt);
    pages.addSpace(pages.mm(3));
}

void totals(Pages& pages, const Context& context)
{
    const sheet::Totals t = context.sheet.totals();
    QString text = QStringLiteral("合计：%1 个管段，总管长 %2 m，总压力损失 %3 kPa（%4 mH₂O）")
                       .arg(context.sheet.size())
                       .arg(number(t.lengthM, 2), number(t.pressureLossKpa, 2), number(t.waterColumnM, 3));
    if (t.failedRows > 0)
        text += QStringLiteral("；另有 %1 个管段未能计算，未计入压力损失").arg(t.failedRows);
    pages.add(paragraph(pages, text + QStringLiteral("。"), 8.5, true));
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
    };
    for (const QString& note : notes)
        pages.add(paragraph(pages, note));
    pages.addSpace(pages.mm(2));

    pages.add(
        paragraph(pages, QStringLiteral("限值标准：") + SheetModel::profileText(context.sheet), 9, true));
    const std::optional<design::LimitsProfile> profile = sheetProfile(context.sheet);
    if (!profile) {
        pages.add(paragraph(pages, QStringLiteral("本计算表的限值标准没有可用的数值，各管段未按限值判定。")));
    } else {
        QStringList velocities;
        const auto sizes = design::listedDiameters();
        for (std::size_t i = 0; i < sizes.size(); ++i)
            velocities << qs(sizes[i].dn) + QLatin1Char(' ') + QString::number(profile->maxVelocity[i]);
        QString values = QStringLiteral("最大流速（m/s）：") + velocities.join(QStringLiteral("，")) +
            QStringLiteral("。\n最大比摩阻：%1 Pa/m。").arg(profile->maxSpecificLoss);
        if (profile->economicLow)
            values += QStringLiteral("\n经济比摩阻：%1～%2 Pa/m（低于下限为“比摩阻偏小（建议）”）。")
                          .arg(*profile->economicLow)
                          .arg(profile->economicHigh ? QString::number(*profile->economicHigh)
                                                     : QStringLiteral("—"));
        if (profile->maxImbalance)
            values += QStringLiteral("\n并联环路（不包括共用段）压力损失相对差额：不大于 %1%。")
                          .arg(*profile->maxImbalance * 100);
        pages.add(paragraph(pages, values));
        for (const design::LimitSource& source : profile->sources) {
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
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    const Context context{sheet, fileName, when};
    const qreal width = device->width();
    const qreal mmPx = device->logicalDpiY() / 25.4;
    QFont small;
    small.setPointSizeF(8);
    const qreal band = QFontMetricsF(small, device).height() + 3 * mmPx;

    Pages pages(device, width, device->height() - 2 * band);
    titleBlock(pages, context);
    runsTable(pages, context);
    totals(pages, context);
    calculationNotes(pages, context);

    // Header and footer on every page, now that the number of pages is known.
    const sheet::ReportInfo& info = sheet.reportInfo();
    const QString project = info.project.empty() ? QStringLiteral("未命名工程") : qs(info.project);
    const QString file = fileName.isEmpty() ? QStringLiteral("未命名") : fileName;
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
        painter.drawLine(QPointF(0, band - mmPx), QPointF(width, band - mmPx));
        const qreal footerTop = device->height() - band;
        painter.drawLine(QPointF(0, footerTop + mmPx), QPointF(width, footerTop + mmPx));
        const QRectF footer(0, footerTop + 2 * mmPx, width, band - 2 * mmPx);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, file);
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
            QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(count));
        for (const Pages::Placed& placed : pages.pages()[std::size_t(i)]) {
            placed.block->paint(painter, placed.rect.translated(0, band));
        }
    }
}

QString writePdf(const sheet::Sheet& sheet, const QString& fileName, const QString& pdfPath)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(kTitle);
        writer.setCreator(QStringLiteral("pipecalc"));
        writer.setResolution(300);
        render(sheet, fileName, QDateTime::currentDateTime(), &writer);
    }
    // Through the sheet's own safe save: the old file survives a failure, and the
    // reason comes in the words every other file of the program uses.
    const QByteArray& bytes = buffer.data();
    const auto error = sheet::saveFileAtomically(std::filesystem::path(pdfPath.toStdU16String()),
        std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (error)
        return QString::fromStdString(sheet::systemReasonZh(error->systemError, error->systemMessage));
    return {};
}

} // namespace sheet_report
