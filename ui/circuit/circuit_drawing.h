#pragma once

#include "sheet/sheet.h"
#include "ui/circuit/circuit_layout.h"

#include <QAbstractScrollArea>
#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

// The drawing of the system: the heat source at the left, every section a line
// labelled with its label, size and flow, the terminals at the ends; the most
// unfavourable loop bold, a branch that needs regulating in colour with a valve mark.
namespace circuit_drawing {

enum class Style {
    Screen, // colours
    Print,  // black only: a branch that needs regulating is dashed as well as marked
};

// The drawing's size in its own units (pixels at 100 %).
QSizeF size(const circuit_layout::Layout& layout);

// Paints the part of the drawing inside `visible` (in the drawing's units) with the
// painter's present transform; `scale` is what one unit comes to on the device in
// pixels, which decides how much is written (no texts where they would be unreadably
// small). Only the sections and lines that meet `visible` are visited.
void paint(QPainter& painter, const sheet::Sheet& sheet, const circuit_layout::Layout& layout,
    const QRectF& visible, double scale, Style style);

// The row whose section is drawn at a point of the drawing (within half a lane of its
// line), if any.
std::optional<std::size_t> sectionAt(const circuit_layout::Layout& layout, const QPointF& point);
// The middle of a drawn row's section line, in the drawing's units.
QPointF sectionCentre(const circuit_layout::Layout& layout, std::size_t row);

} // namespace circuit_drawing

// The drawing in the 环路 view: scrolls, zooms (Ctrl+wheel about the pointer, and the
// slots below) and paints only what is in view. A section's tooltip gives its figures
// (useful where the drawing is too small to write them); a click chooses it. The layout is kept and made
// again only when the shape of the tree changed; figures are read from the sheet as they are painted.
class CircuitDrawing : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double kMinZoom = 0.001;
    static constexpr double kMaxZoom = 4;

    explicit CircuitDrawing(QWidget* parent = nullptr);

    // The sheet drawn; refresh() after each change of it.
    void setSheet(const sheet::Sheet* sheet);
    // Lays out again if the tree's shape changed, and repaints.
    void refresh();

    const circuit_layout::Layout& layout() const { return m_layout; }
    // How many times the layout was made (each one a pass over every row).
    int layoutCount() const { return m_layoutCount; }
    double zoom() const { return m_zoom; }
    // The drawing's point under a viewport position, and back.
    QPointF toDrawing(const QPointF& viewportPoint) const;
    // Until the user zooms, the drawing is fitted to the view as it is laid out and
    // resized (never smaller than its figures can be read at); a sheet replaced
    // starts that again.
    void fitUntilZoomed();
    static constexpr double kReadableZoom = 0.55;

public slots:
    // Zooms keeping the drawing's point under `anchor` (viewport coordinates) in place;
    // the centre of the view without one.
    void setZoom(double zoom);
    void zoomAbout(double zoom, const QPointF& anchor);
    void zoomIn();
    void zoomOut();
    void zoomToFit();

signals:
    void zoomChanged(double zoom);
    // A section was clicked: its row.
    void sectionClicked(std::size_t row);

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    void autoFit();
    void applyZoom(double zoom, const QPointF& anchor);

    const sheet::Sheet* m_sheet = nullptr;
    std::vector<int> m_shape;
    circuit_layout::Layout m_layout;
    int m_layoutCount = 0;
    double m_zoom = 1;
    bool m_autoFit = true;
};
