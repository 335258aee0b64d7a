/*
 * Draws the circuit as a pipe tree running left to right and shows it in a zoomable scroll area. A
 * circuit_layout::Layout places each drawn row on a lane and a column. Free functions turn lanes
 * and columns into drawing units, paint only what falls in the visible rectangle, and map a point
 * back to the row under it. Texts stay at fixed pixel sizes because the painter is unscaled around
 * each one, and they are dropped when a lane or column is too small on screen. CircuitDrawing
 * builds a new layout only when the circuit's drawn shape changes, keeps the scroll bars matched
 * to the zoomed size, and fits the whole drawing to the view until the user zooms.
 */
#include "ui/circuit/circuit_drawing.h"

#include "ui/circuit/circuit_display.h"
#include "ui/sheet/row_display.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace circuit_drawing {

namespace {

using circuit_layout::Layout;

// The drawing's measures, in its units (pixels at 100 %).
constexpr double kMargin = 14;
constexpr double kSourceWidth = 58; // the source's box and the stub after it
constexpr double kColumn = 150;     // one section
constexpr double kLane = 62;        // one lane below the other
constexpr double kAbove = 30;       // the label above the first lane
constexpr double kBelow = 36;       // the figures under the last lane
constexpr double kTerminal = 70;    // the terminal and its drop after the last column
// Texts keep their size on the screen however far the drawing is zoomed, as a map's
// names do; what no longer has room is left out.
constexpr int kLabelPx = 11;
constexpr int kFiguresPx = 10;

// Column c ends at columnX(c), and column 0 is the end of the source stub, so the sections of
// column 1 span columnX(0) to columnX(1). Examples: columnX(2) = 72 + 300 = 372 and laneY(2) = 44
// + 124 = 168.
double originX() { return kMargin + kSourceWidth; }
double originY() { return kMargin + kAbove; }
double laneY(int lane) { return originY() + lane * kLane; }
double columnX(int column) { return originX() + column * kColumn; }

QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

struct Pens {
    QPen normal, critical, regulate, thin;
    QColor text, figures, regulateColour;
};

Pens pens(Style style, double scale)
{
    const bool screen = style == Style::Screen;
    // Never thinner than one device pixel, however far out the view is zoomed.
    const auto pen = [scale](const QColor& colour, double width) {
        // Example: at scale 0.25, a 1.4-unit pen becomes 4 units, which is one pixel on screen.
        QPen p(colour, std::max(width, 1.0 / scale));
        p.setCapStyle(Qt::FlatCap);
        return p;
    };
    Pens p;
    p.normal = pen(screen ? QColor(0x44, 0x44, 0x44) : Qt::black, 1.4);
    p.thin = pen(screen ? QColor(0x44, 0x44, 0x44) : Qt::black, 1.0);
    p.critical = pen(screen ? QColor(0x0b, 0x3d, 0x91) : Qt::black, 4.0);
    p.regulateColour = screen ? row_display::statusColour(row_display::StatusKind::Violation) : Qt::black;
    p.regulate = pen(p.regulateColour, 2.0);
    // In print style every colour is black, so a branch to regulate is told apart by a dashed line
    // instead of red.
    if (!screen)
        p.regulate.setStyle(Qt::DashLine);
    p.text = screen ? QColor(0x11, 0x11, 0x11) : Qt::black;
    p.figures = screen ? QColor(0x44, 0x44, 0x44) : Qt::black;
    return p;
}

// A balancing valve: two triangles meeting at their tips.
void valve(QPainter& p, const QPointF& centre, const QColor& colour)
{
    QPainterPath path;
    path.moveTo(centre + QPointF(-7, -5));
    path.lineTo(centre + QPointF(-7, 5));
    path.lineTo(centre);
    path.closeSubpath();
    path.moveTo(centre + QPointF(7, -5));
    path.lineTo(centre + QPointF(7, 5));
    path.lineTo(centre);
    path.closeSubpath();
    // The painter is saved and restored, so the caller's pen and brush survive the filled valve.
    p.save();
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

// Writes a text in a box given in screen pixels about a point of the drawing, at the
// texts' own size whatever the drawing's zoom (`unit`: the drawing's units per pixel).
void text(QPainter& p, const QPointF& at, double unit, const QRectF& box, int flags, const QString& text)
{
    p.save();
    p.translate(at);
    // Scaling by unit cancels the zoom, so `box` is in pixels measured from `at`. For example, at
    // zoom 2 (unit 0.5) a 10-pixel box covers 5 drawing units.
    p.scale(unit, unit);
    p.drawText(box, flags, text);
    p.restore();
}

} // namespace

QSizeF size(const Layout& layout)
{
    // The width runs to the end of the last column plus the terminal and the margin; the height
    // runs to the last lane plus the figures and the margin. Example: 4 columns and 3 lanes give
    // 72+600+70+14 = 756 by 44+124+36+14 = 218.
    return {columnX(layout.columns) + kTerminal + kMargin, laneY(layout.lanes - 1) + kBelow + kMargin};
}

void paint(QPainter& p, const sheet::Sheet& sheet, const Layout& layout, const QRectF& visible, double scale,
    Style style)
{
    const sheet::Circuit& circuit = sheet.circuit();
    // Nothing is drawn when the layout was made for a different row count than the circuit or the
    // sheet. This keeps a layout from indexing rows it was not built for.
    if (circuit.rows.size() != layout.depth.size() || sheet.size() != layout.depth.size())
        return;
    const Pens pen = pens(style, scale);
    const double unit = 1 / scale;
    // What has room, in screen pixels: a label above the line, the figures under it,
    // and under those what a branch to regulate needs.
    const double lanePx = kLane * scale;
    const double columnPx = kColumn * scale;
    // Example: at 50 % a lane is 31 px. Labels need 16 px and fit; figures need 11+20+3 = 34 px
    // and do not; the regulate line needs 47 px and does not. At 100 % (62 px) all three fit.
    const bool labels = lanePx >= kLabelPx + 5 && columnPx >= 28;
    const bool figures = lanePx >= kLabelPx + 2 * kFiguresPx + 3;
    const bool needs = lanePx >= kLabelPx + 3 * kFiguresPx + 6;
    // The junction dots and valve symbols are drawn only from 20 % upward.
    const bool marks = scale >= 0.2;
    QFont label;
    label.setPixelSize(kLabelPx);
    QFont bold = label;
    bold.setBold(true);
    QFont small;
    small.setPixelSize(kFiguresPx);
    const QFontMetricsF labelMetrics(bold);
    const QFontMetricsF smallMetrics(small);
    // At 100 %, a section's texts may take 144 px.
    const double width = columnPx - 6; // pixels a section's texts may take

    // The source, with the stub to where the first sections start.
    const QRectF source(kMargin, originY() - 15, kSourceWidth - 16, 30);
    // The visibility test is widened to include the stub out to originX and 4 units above and
    // below the box.
    if (visible.intersects(source.adjusted(0, -4, kSourceWidth, 4))) {
        p.setPen(pen.normal);
        p.setBrush(Qt::white);
        p.drawRect(source);
        // The stub is drawn bold when circuit.critical is set.
        p.setPen(circuit.critical ? pen.critical : pen.normal);
        p.drawLine(QPointF(source.right(), originY()), QPointF(originX(), originY()));
        if (labels) {
            p.setPen(pen.text);
            p.setFont(bold);
            text(p, source.center(), unit, QRectF(-40, -10, 80, 20), Qt::AlignCenter,
                circuit_display::sourceName());
        }
    }
    // With no rows drawn, only the source and its stub are shown.
    if (layout.drawn() == 0)
        return;

    // The lane and column ranges are widened by the texts that reach past a lane or a column
    // (kAbove, kBelow, kTerminal), then clamped to the layout. Columns start at 1 because column 0
    // holds no section. Example: a visible top of 200 gives floor((200-44-36)/62) = 1.
    const int firstLane =
        std::clamp(int(std::floor((visible.top() - originY() - kBelow) / kLane)), 0, layout.lanes - 1);
    const int lastLane =
        std::clamp(int(std::ceil((visible.bottom() - originY() + kAbove) / kLane)), 0, layout.lanes - 1);
    const int firstColumn =
        std::clamp(int(std::floor((visible.left() - originX() - kTerminal) / kColumn)), 1, layout.columns);
    const int lastColumn =
        std::clamp(int(std::ceil((visible.right() - originX()) / kColumn)) + 1, 1, layout.columns);

    // The buses first, so that the sections are drawn over their ends.
    for (int column = firstColumn - 1; column <= lastColumn && column <= layout.columns; ++column) {
        const auto& buses = layout.buses[std::size_t(column)];
        // lower_bound needs each column's buses ordered by toLane. It skips the buses that end
        // above firstLane, and the loop then stops at the first bus whose fromLane is past
        // lastLane.
        auto bus = std::lower_bound(buses.begin(), buses.end(), firstLane,
            [](const circuit_layout::Bus& b, int lane) { return b.toLane < lane; });
        const double x = columnX(column);
        for (; bus != buses.end() && bus->fromLane <= lastLane; ++bus) {
            p.setPen(pen.normal);
            p.drawLine(QPointF(x, laneY(bus->fromLane)), QPointF(x, laneY(bus->toLane)));
            // The part the most unfavourable loop goes down, bold.
            for (int c = bus->childBegin; c < bus->childEnd; ++c) {
                const std::size_t child = std::size_t(layout.children[std::size_t(c)]);
                if (circuit.rows[child].onCriticalLoop && layout.lane[child] != bus->fromLane) {
                    p.setPen(pen.critical);
                    p.drawLine(QPointF(x, laneY(bus->fromLane)), QPointF(x, laneY(layout.lane[child])));
                    break;
                }
            }
        }
    }

    p.setBrush(Qt::NoBrush);
    for (int lane = firstLane; lane <= lastLane; ++lane) {
        // laneOffset has one more entry than there are lanes. A lane's rows are laneRows[offset]
        // up to the next lane's offset, in columns start, start+1, and so on. Example: offset 10,
        // next offset 13 and start 2 put rows at columns 2, 3 and 4.
        const int start = layout.laneColumn[std::size_t(lane)];
        const int offset = layout.laneOffset[std::size_t(lane)];
        const int count = layout.laneOffset[std::size_t(lane) + 1] - offset;
        const double y = laneY(lane);
        // Only the columns of this lane's run that are also in the visible range are drawn.
        for (int column = std::max(firstColumn, start); column <= std::min(lastColumn, start + count - 1);
             ++column) {
            const std::size_t r = std::size_t(layout.laneRows[std::size_t(offset + column - start)]);
            const sheet::Row& row = sheet.row(r);
            const sheet::CircuitRow& cr = circuit.rows[r];
            const sheet::Branch* branch = circuit_display::branchOf(circuit, r);
            const bool regulate = branch && !branch->balanced;
            const double xs = columnX(column - 1);
            const double xe = columnX(column);
            // When a section is both on the critical loop and needs regulating, the critical pen
            // wins; the valve and the need line still mark it.
            p.setPen(cr.onCriticalLoop ? pen.critical : regulate ? pen.regulate : pen.normal);
            p.drawLine(QPointF(xs, y), QPointF(xe, y));
            // A dot where a lane's first section joins its bus. Lanes that start in column 1 leave
            // from the source stub and get no dot.
            if (marks && column == start && column > 1) {
                // Where the branch leaves its bus.
                p.setPen(Qt::NoPen);
                p.setBrush(pen.normal.color());
                p.drawEllipse(QPointF(xs, y), 2.6, 2.6);
                p.setBrush(Qt::NoBrush);
            }
            if (marks && regulate)
                valve(p, QPointF(xs + 20, y), pen.regulateColour);
            if (layout.leaf[r]) {
                // The terminal: what the section feeds (a radiator with its valve).
                p.setPen(pen.thin);
                p.setBrush(Qt::white);
                p.drawRect(QRectF(xe, y - 6, 12, 12));
                p.drawLine(QPointF(xe + 4, y - 6), QPointF(xe + 4, y + 6));
                p.drawLine(QPointF(xe + 8, y - 6), QPointF(xe + 8, y + 6));
                p.setBrush(Qt::NoBrush);
                const QString drop = qs(row.terminalDrop).trimmed();
                // The drop text needs labels to have room and at least 40 px after the terminal.
                // It is elided to kTerminal*scale-16 px, with " kPa" counted in that width.
                if (labels && !drop.isEmpty() && kTerminal * scale >= 40) {
                    p.setPen(pen.figures);
                    p.setFont(small);
                    text(p, QPointF(xe + 15, y), unit, QRectF(0, -8, kTerminal * scale - 16, 16),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        smallMetrics.elidedText(
                            drop + QStringLiteral(" kPa"), Qt::ElideRight, kTerminal * scale - 16));
                }
            }
            if (!labels)
                continue;
            const QPointF middle((xs + xe) / 2, y);
            p.setPen(pen.text);
            p.setFont(cr.onCriticalLoop ? bold : label);
            // The label box ends 3 px above the line and is elided to the section's width. Rows on
            // the critical loop are labelled in bold.
            text(p, middle, unit, QRectF(-width / 2, -kLabelPx - 8, width, kLabelPx + 5),
                Qt::AlignHCenter | Qt::AlignBottom,
                labelMetrics.elidedText(circuit_display::sectionName(sheet, r), Qt::ElideRight, width));
            if (!figures)
                continue;
            // The nominal size is shown when there is one; otherwise the diameter as entered, with
            // " m".
            const QString size = row.outcome.nominalSize.empty()
                ? qs(row.inputs.diameter) + QStringLiteral(" m")
                : qs(row.outcome.nominalSize);
            const QString flow = row_display::flow(row);
            // The size and the flow with its unit; where that is too long, the flow
            // without its unit, then the size alone.
            QString shown = size;
            // The first candidate that fits wins: size plus flow in kg/h, then size plus the bare
            // flow. With no flow, or when neither fits, the size alone is shown, elided if needed.
            for (const QString& longer : {size + QStringLiteral("  ") + flow + QStringLiteral(" kg/h"),
                     size + QStringLiteral(" ") + flow}) {
                if (!flow.isEmpty() && smallMetrics.horizontalAdvance(longer) <= width) {
                    shown = longer;
                    break;
                }
            }
            p.setPen(pen.figures);
            p.setFont(small);
            text(p, middle, unit, QRectF(-width / 2, 3, width, kFiguresPx + 3),
                Qt::AlignHCenter | Qt::AlignTop, smallMetrics.elidedText(shown, Qt::ElideRight, width));
            // A third line, under the figures, for a branch to regulate. It needs the most lane
            // height of all the texts.
            if (regulate && needs) {
                QString need = QStringLiteral("需调节 %1 kPa").arg(circuit_display::kpa(branch->takeUpKpa));
                // The Kv part is added only when the branch has one.
                if (branch->kv)
                    need += QStringLiteral("  Kv %1").arg(circuit_display::kv(branch->kv));
                p.setPen(pen.regulateColour);
                text(p, middle, unit, QRectF(-width / 2, kFiguresPx + 6, width, kFiguresPx + 3),
                    Qt::AlignHCenter | Qt::AlignTop, smallMetrics.elidedText(need, Qt::ElideRight, width));
            }
        }
    }
}

std::optional<std::size_t> sectionAt(const Layout& layout, const QPointF& point)
{
    if (layout.drawn() == 0)
        return std::nullopt;
    // The lane is the one whose centre is nearest to the point, and the column is the span that
    // contains x; for example, x = originX+10 gives column 1. Points more than half a lane from
    // that centre give no row.
    const int lane = int(std::lround((point.y() - originY()) / kLane));
    const int column = int(std::floor((point.x() - originX()) / kColumn)) + 1;
    if (lane < 0 || lane >= layout.lanes || std::abs(point.y() - laneY(lane)) > kLane / 2)
        return std::nullopt;
    const int start = layout.laneColumn[std::size_t(lane)];
    const int offset = layout.laneOffset[std::size_t(lane)];
    const int count = layout.laneOffset[std::size_t(lane) + 1] - offset;
    // A point in a column outside the lane's run of sections, including the source area at column
    // 0, gives no row.
    if (column < start || column >= start + count)
        return std::nullopt;
    return std::size_t(layout.laneRows[std::size_t(offset + column - start)]);
}

QPointF sectionCentre(const Layout& layout, std::size_t row)
{
    // The middle of the section's column span, on its lane's line.
    return {columnX(layout.depth[row]) - kColumn / 2, laneY(layout.lane[row])};
}

} // namespace circuit_drawing

CircuitDrawing::CircuitDrawing(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("circuitDrawing"));
    setAccessibleName(QStringLiteral("系统图"));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setSingleStep(24);
}

// m_shape and the layout are cleared so the next refresh builds a new layout, and automatic
// fitting is turned back on.
void CircuitDrawing::setSheet(const sheet::Sheet* sheet)
{
    m_sheet = sheet;
    m_shape.clear();
    m_layout = {};
    m_autoFit = true;
    refresh();
}

void CircuitDrawing::fitUntilZoomed()
{
    m_autoFit = true;
    autoFit();
}

void CircuitDrawing::autoFit()
{
    // The fit happens only while auto-fit is on, the widget is visible, and the viewport is at
    // least 40 by 40. Otherwise it waits for the next resize or layout.
    if (!m_autoFit || !isVisible() || viewport()->width() < 40 || viewport()->height() < 40)
        return;
    const QSizeF whole = circuit_drawing::size(m_layout);
    const QSize view = viewport()->size();
    // The fit is never above 100 % and, unlike zoomToFit, never below kReadableZoom. applyZoom is
    // used instead of setZoom, so auto-fit stays on for later resizes.
    const double fit = std::min({1.0, view.width() / whole.width(), view.height() / whole.height()});
    applyZoom(std::max(fit, kReadableZoom), {0, 0});
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CircuitDrawing::refresh()
{
    if (!m_sheet)
        return;
    std::vector<int> shape = circuit_layout::drawnShape(m_sheet->circuit());
    // A new layout is built only when the drawn shape differs from the last one or the layout's
    // size disagrees with it; otherwise the view is only repainted.
    if (shape != m_shape || m_layout.depth.size() != shape.size()) {
        m_shape = std::move(shape);
        m_layout = circuit_layout::layOut(m_shape);
        // Counts how many layouts have been built.
        ++m_layoutCount;
        updateScrollBars();
        autoFit();
    }
    viewport()->update();
}

QPointF CircuitDrawing::toDrawing(const QPointF& point) const
{
    // Viewport pixels to drawing units: add the scroll offset, then divide by the zoom.
    return {(point.x() + horizontalScrollBar()->value()) / m_zoom,
        (point.y() + verticalScrollBar()->value()) / m_zoom};
}

void CircuitDrawing::updateScrollBars()
{
    // Each range is the zoomed size minus the view, and never negative, so a drawing smaller than
    // the view does not scroll.
    const QSizeF whole = circuit_drawing::size(m_layout) * m_zoom;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(whole.width())) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(whole.height())) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void CircuitDrawing::setZoom(double zoom) { zoomAbout(zoom, QRectF(viewport()->rect()).center()); }

void CircuitDrawing::zoomAbout(double zoom, const QPointF& anchor)
{
    // The user's zoom is kept from now on.
    m_autoFit = false;
    applyZoom(zoom, anchor);
}

void CircuitDrawing::applyZoom(double zoom, const QPointF& anchor)
{
    // After clamping, a zoom equal to the current one does nothing and emits no zoomChanged.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    // The drawing point under the anchor is taken before the zoom changes and placed back under it
    // afterwards. Example: zoom 1 to 2 with anchor 100 and scroll 0 keeps point 100 and scrolls to
    // 2×100−100 = 100.
    const QPointF kept = toDrawing(anchor);
    m_zoom = zoom;
    updateScrollBars();
    // The ranges were updated first, so the new scroll values are not clamped to the old ranges.
    horizontalScrollBar()->setValue(int(std::lround(kept.x() * zoom - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(kept.y() * zoom - anchor.y())));
    viewport()->update();
    emit zoomChanged(m_zoom);
}

// Each button step multiplies or divides the zoom by 1.25, about the centre of the view.
void CircuitDrawing::zoomIn() { setZoom(m_zoom * 1.25); }

void CircuitDrawing::zoomOut() { setZoom(m_zoom / 1.25); }

void CircuitDrawing::zoomToFit()
{
    const QSizeF whole = circuit_drawing::size(m_layout);
    const QSize view = viewport()->size();
    // Never larger than 100 %: a small system is shown at its own size.
    const double fit = std::min({1.0, view.width() / whole.width(), view.height() / whole.height()});
    // setZoom ends auto-fit and may go below kReadableZoom. The view is then scrolled to the top
    // left.
    setZoom(fit);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CircuitDrawing::paintEvent(QPaintEvent* event)
{
    if (!m_sheet)
        return;
    QPainter p(viewport());
    const double h = horizontalScrollBar()->value();
    const double v = verticalScrollBar()->value();
    // Antialiasing is turned off below 30 %.
    p.setRenderHint(QPainter::Antialiasing, m_zoom >= 0.3);
    p.translate(-h, -v);
    p.scale(m_zoom, m_zoom);
    // The exposed area is converted from viewport pixels to drawing units, so that paint can skip
    // whatever lies outside it.
    const QRectF shown = event->rect();
    const QRectF visible((shown.left() + h) / m_zoom, (shown.top() + v) / m_zoom, shown.width() / m_zoom,
        shown.height() / m_zoom);
    circuit_drawing::paint(p, *m_sheet, m_layout, visible, m_zoom, circuit_drawing::Style::Screen);
}

void CircuitDrawing::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first; then the scroll bars follow the new viewport size
    // and the fit is redone if it is still on.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    autoFit();
}

void CircuitDrawing::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch of a wheel (120) is 20 % more or less.
        zoomAbout(m_zoom * std::pow(1.2, event->angleDelta().y() / 120.0), event->position());
        event->accept();
        return;
    }
    // Without Ctrl, the wheel scrolls as usual.
    QAbstractScrollArea::wheelEvent(event);
}

// Scrolling only repaints. paintEvent reads the scroll values itself, so the viewport's pixels are
// not shifted.
void CircuitDrawing::scrollContentsBy(int, int) { viewport()->update(); }

bool CircuitDrawing::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !m_sheet)
        return QAbstractScrollArea::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const auto row = circuit_drawing::sectionAt(m_layout, toDrawing(help->pos()));
    const sheet::Circuit& circuit = m_sheet->circuit();
    // Away from a section, any tooltip is hidden. The event is ignored but true is returned, so
    // the base class shows no tooltip of its own.
    if (!row || *row >= circuit.rows.size()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const sheet::Row& r = m_sheet->row(*row);
    // The tooltip shows the name, the size (nominal, or the diameter in m), the flow, the
    // section's loss, and the loss from the source to the end of this section.
    QString tip = QStringLiteral("%1\n管径 %2，流量 %3 kg/h\n管段损失 %4 kPa，自热源至本段末 %5 kPa")
                      .arg(circuit_display::sectionName(*m_sheet, *row),
                          r.outcome.nominalSize.empty()
                              ? QString::fromStdString(r.inputs.diameter) + QStringLiteral(" m")
                              : QString::fromStdString(r.outcome.nominalSize),
                          row_display::flow(r), row_display::runLoss(r),
                          circuit_display::kpa(circuit.rows[*row].lossFromSourceKpa));
    if (circuit.rows[*row].onCriticalLoop)
        tip += QStringLiteral("\n最不利环路");
    // The regulate line is added only for a branch that is not balanced.
    if (const sheet::Branch* b = circuit_display::branchOf(circuit, *row); b && !b->balanced)
        tip += QStringLiteral("\n需调节：消耗 %1 kPa，Kv %2")
                   .arg(circuit_display::kpa(b->takeUpKpa), circuit_display::kv(b->kv));
    QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
}

void CircuitDrawing::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_sheet) {
        // A left click on a section emits sectionClicked; the event still goes to the base class
        // either way.
        if (const auto row = circuit_drawing::sectionAt(m_layout, toDrawing(event->position())))
            emit sectionClicked(*row);
    }
    QAbstractScrollArea::mousePressEvent(event);
}
