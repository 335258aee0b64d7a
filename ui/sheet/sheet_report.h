#pragma once

#include "sheet/sheet.h"

#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The calculation report (计算书) a checker signs: A4 landscape pages, each with a
// header (the project and the title) and a footer (第 x 页 共 y 页); on the first page
// the title block; then the table of runs, its heading repeated on every page and no
// row ever split; the totals, the circuit (环路计算), the status legend and the 计算说明 (the formulas as the
// program computes them, the water properties, the limits profile and its sources).
// Black text and rules only (advice and violations differ in words, not only in
// colour), so that it reads the same printed in black and white. The PDF and the
// printout are the same drawing.
namespace sheet_report {

inline const QString kTitle = QStringLiteral("热水采暖管道水力计算书");

// What every section draws from.
struct Context {
    const sheet::Sheet& sheet;
    QString fileName; // shown as given; "未命名" when empty
    QDateTime when;
};

// A piece of a page that is never split: its height in device pixels, and how it
// draws itself into a rectangle of the body's width and that height.
struct Block {
    qreal height = 0;
    std::function<void(QPainter&, const QRectF&)> paint;
};

// The body of the report as pages of blocks. A section appends its blocks in order;
// a block that does not fit on the page goes to the next one whole. While a heading
// is set (a table's), every new page starts with it.
class Pages {
public:
    // width and height of the body (the page less margins, header and footer), in the
    // device's pixels; fonts are measured for the device.
    Pages(QPagedPaintDevice* device, qreal width, qreal height);

    QPagedPaintDevice* device() const { return m_device; }
    qreal width() const { return m_width; }
    // The body's height: the most one block can take.
    qreal height() const { return m_height; }
    // Millimetres in the device's pixels.
    qreal mm(qreal millimetres) const;
    // The report's text font at a size in points.
    QFont font(qreal points, bool bold = false) const;

    void add(Block block);
    // Empty space, dropped at the top of a page.
    void addSpace(qreal height);
    void setHeading(std::optional<Block> heading);

    struct Placed {
        QRectF rect;
        const Block* block;
    };
    const std::vector<std::vector<Placed>>& pages() const { return m_pages; }

private:
    void newPage();

    QPagedPaintDevice* m_device;
    qreal m_width;
    qreal m_height;
    qreal m_y = 0;
    std::vector<std::unique_ptr<Block>> m_blocks;
    std::optional<Block> m_heading;
    std::vector<std::vector<Placed>> m_pages;
};

// The sections, in the order the report has them. A new section is one more
// function of this shape, called in render() where it belongs.
void titleBlock(Pages& pages, const Context& context);
void runsTable(Pages& pages, const Context& context);
void totals(Pages& pages, const Context& context);
// The circuit: for a tree its drawing, the loops, the balance at each branching and
// the pump head with how it was made; for a flat sheet its one loop and the pump head.
void circuitSection(Pages& pages, const Context& context);
void calculationNotes(Pages& pages, const Context& context);

// Lays the report out on a printer or PDF writer (A4 landscape, 12 mm margins).
void render(
    const sheet::Sheet& sheet, const QString& fileName, const QDateTime& when, QPagedPaintDevice* device);

// Writes the report as a PDF, replacing the file whole; returns the reason on
// failure (Chinese), or an empty text.
QString writePdf(const sheet::Sheet& sheet, const QString& fileName, const QString& pdfPath);

} // namespace sheet_report
