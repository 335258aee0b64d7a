/*
 * Builds the 环路 dock and keeps it in step with the sheet. Two boxes edit the circuit settings, a
 * label shows the pump-head working, three tables sit over their own models, and the zoomable
 * drawing with its legend sits beside them in a splitter. Each sheetChanged or modelReset marks
 * the dock dirty and starts a zero-interval single-shot timer, so a burst of edits gives one
 * refresh; while the dock is hidden, the refresh waits until it is shown. refresh() updates the
 * loop and balance models and the drawing every time, but updates the tree model only while the
 * tree's tab is current. Selections in any table and clicks on the drawing are re-emitted as
 * rowsSelected with sheet row indices.
 */
#include "ui/circuit/circuit_dock.h"

#include "ui/circuit/circuit_display.h"
#include "ui/circuit/circuit_drawing.h"
#include "ui/circuit/circuit_models.h"
#include "ui/sheet/row_display.h"
#include "ui/sheet/sheet_document.h"
#include "ui/sheet/sheet_model.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The drawing's legend: a sample of each kind of line and mark, with its meaning.
class CircuitLegend : public QWidget {
public:
    explicit CircuitLegend(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("circuitLegend"));
        setAccessibleName(QStringLiteral("图例"));
        setAccessibleDescription(
            QStringLiteral("粗线：最不利环路；红线及阀门符号：需调节的分支；方框：末端（散热设备及其阀门）"));
        // The policy is fixed in both directions, so the layout gives the legend exactly its
        // sizeHint(), the width that paintEvent steps through.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Each entry takes the sample, a 4 px space, its text and a 12 px gap: the same steps
    // paintEvent advances x by. The height is the font height, but never under 14 px, plus 4.
    QSize sizeHint() const override
    {
        int width = 0;
        for (const QString& text : texts())
            width += kSample + 4 + fontMetrics().horizontalAdvance(text) + kGap;
        return {width, std::max(fontMetrics().height(), 14) + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The samples and the texts are all centred on the middle of the widget.
        const double y = height() / 2.0;
        double x = 0;
        const QStringList names = texts();
        const QColor normal(0x44, 0x44, 0x44);
        // The same status colour that the drawing's screen style uses for a branch to regulate.
        const QColor regulate = row_display::statusColour(row_display::StatusKind::Violation);
        // The entry index picks the sample, in the order of texts(): 0 is the critical-loop line,
        // 1 is the regulate line with its valve, and any later entry is the terminal.
        for (int i = 0; i < names.size(); ++i) {
            if (i == 0) {
                // The same blue and 4 px width as the drawing's critical pen on screen.
                p.setPen(QPen(QColor(0x0b, 0x3d, 0x91), 4, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(QPointF(x, y), QPointF(x + kSample, y));
            } else if (i == 1) {
                p.setPen(QPen(regulate, 2, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(QPointF(x, y), QPointF(x + kSample, y));
                // The drawing's two-triangle valve, at ±6 by ±4.5 here instead of the drawing's ±7
                // by ±5.
                QPainterPath valve;
                const QPointF c(x + kSample / 2.0, y);
                valve.moveTo(c + QPointF(-6, -4.5));
                valve.lineTo(c + QPointF(-6, 4.5));
                valve.lineTo(c);
                valve.closeSubpath();
                valve.moveTo(c + QPointF(6, -4.5));
                valve.lineTo(c + QPointF(6, 4.5));
                valve.lineTo(c);
                valve.closeSubpath();
                p.setPen(QPen(regulate, 1));
                p.setBrush(regulate);
                p.drawPath(valve);
                p.setBrush(Qt::NoBrush);
            } else {
                p.setPen(QPen(normal, 1.4));
                // The line stops 12 px short, so the terminal square with its two strokes fills
                // the end of the sample, as at a leaf in the drawing.
                p.drawLine(QPointF(x, y), QPointF(x + kSample - 12, y));
                p.setPen(QPen(normal, 1));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(x + kSample - 12, y - 6, 12, 12));
                p.drawLine(QPointF(x + kSample - 8, y - 6), QPointF(x + kSample - 8, y + 6));
                p.drawLine(QPointF(x + kSample - 4, y - 6), QPointF(x + kSample - 4, y + 6));
                p.setBrush(Qt::NoBrush);
            }
            // The texts use the palette's window-text colour and follow the theme; the samples
            // keep their fixed colours.
            x += kSample + 4;
            p.setPen(palette().color(QPalette::WindowText));
            const int w = fontMetrics().horizontalAdvance(names[i]);
            p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
            x += w + kGap;
        }
    }

private:
    static constexpr int kSample = 30;
    static constexpr int kGap = 12;
    static QStringList texts()
    {
        return {QStringLiteral("最不利环路"), QStringLiteral("需调节的分支"), QStringLiteral("末端")};
    }
};

// Creates the button without a parent; it is reparented when added to the tools layout. The
// tooltip also serves as the accessible name.
QToolButton* toolButton(const QString& text, const QString& tip, const char* name)
{
    auto* b = new QToolButton;
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    return b;
}

// Settings shared by the loop and balance tables: whole-row single selection, no editing, and
// fixed rows one font height plus 6 px tall.
void setUpTable(QTableView* view, const char* name, const QString& accessible)
{
    view->setObjectName(QLatin1String(name));
    view->setAccessibleName(accessible);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

// Columns as wide as their headings and a typical entry of that many digits.
void sizeColumns(QHeaderView* header, const std::vector<int>& digits)
{
    // The width of one '0' is the unit for a typical entry. A multi-line heading is measured by
    // its widest line. Example: a 60 px heading with 7 digits of 7 px gives max(60+14, 49+12) =
    // 74. Columns past the end of `digits` keep their default width.
    const int digit = header->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < int(digits.size()); ++c) {
        int heading = 0;
        const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
        for (const QString& line : text.split(QLatin1Char('\n')))
            heading = std::max(heading, header->fontMetrics().horizontalAdvance(line));
        header->resizeSection(c, std::max(heading + 14, digits[std::size_t(c)] * digit + 12));
    }
}

} // namespace

// The three models read the document's sheet and are parented to the dock. The widgets get their
// parents when they are placed in the layouts and in setWidget below.
CircuitDock::CircuitDock(SheetDocument* document, QWidget* parent)
    : QDockWidget(QStringLiteral("环路"), parent)
    , m_document(document)
    , m_treeModel(new SectionTreeModel(document->sheet(), this))
    , m_loopsModel(new LoopsModel(document->sheet(), this))
    , m_balanceModel(new BalanceModel(document->sheet(), this))
    , m_summary(new QLabel)
    , m_sourceLoss(new QDoubleSpinBox)
    , m_margin(new QDoubleSpinBox)
    , m_splitter(new QSplitter)
    , m_tabs(new QTabWidget)
    , m_treeView(new QTreeView)
    , m_loopsView(new QTableView)
    , m_balanceView(new QTableView)
    , m_drawing(new CircuitDrawing)
    , m_zoom(new QLabel)
{
    setObjectName(QStringLiteral("circuitDock"));

    // The settings and the pump head.
    m_sourceLoss->setObjectName(QStringLiteral("sourceLossBox"));
    m_sourceLoss->setAccessibleName(QStringLiteral("热源损失(kPa)"));
    m_sourceLoss->setToolTip(QStringLiteral("热源（锅炉、换热器等）自身的压力损失，计入水泵扬程"));
    // setValue clamps to these ranges, so a stored setting outside 0–10000 kPa or 0–100 % is shown
    // clamped in the box.
    m_sourceLoss->setRange(0, 10000);
    m_sourceLoss->setDecimals(2);
    m_sourceLoss->setSuffix(QStringLiteral(" kPa"));
    m_margin->setObjectName(QStringLiteral("marginBox"));
    m_margin->setAccessibleName(QStringLiteral("裕量(%)"));
    m_margin->setToolTip(QStringLiteral("水泵扬程在（最不利环路损失 + 热源损失）之上所加的裕量"));
    m_margin->setRange(0, 100);
    m_margin->setDecimals(1);
    m_margin->setSingleStep(5);
    m_margin->setSuffix(QStringLiteral(" %"));
    // A typed value counts once it is complete, not at every key; each box changes
    // its own setting only.
    m_sourceLoss->setKeyboardTracking(false);
    m_margin->setKeyboardTracking(false);
    // Each handler copies the sheet's current settings and changes one field. An edit in one box
    // therefore keeps the other setting as the sheet holds it, not as the other box shows it.
    connect(m_sourceLoss, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        sheet::CircuitSettings s = m_document->sheet().circuitSettings();
        s.sourceLossKpa = value;
        settingsEdited(s);
    });
    connect(m_margin, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        sheet::CircuitSettings s = m_document->sheet().circuitSettings();
        s.marginPercent = value;
        settingsEdited(s);
    });
    // &Y and &M give the labels Alt shortcuts, and the buddies send focus to the matching box.
    auto* sourceLabel = new QLabel(QStringLiteral("热源损失(&Y)："));
    sourceLabel->setBuddy(m_sourceLoss);
    auto* marginLabel = new QLabel(QStringLiteral("扬程裕量(&M)："));
    marginLabel->setBuddy(m_margin);
    m_summary->setObjectName(QStringLiteral("circuitSummary"));
    m_summary->setWordWrap(true);
    // The summary can be selected with the mouse but not edited. Word wrap lets a long working
    // sentence take more lines instead of widening the dock.
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* settings = new QHBoxLayout;
    settings->addWidget(sourceLabel);
    settings->addWidget(m_sourceLoss);
    settings->addSpacing(12);
    settings->addWidget(marginLabel);
    settings->addWidget(m_margin);
    settings->addStretch(1);

    // The tables.
    m_treeView->setObjectName(QStringLiteral("circuitTree"));
    m_treeView->setAccessibleName(QStringLiteral("管段树"));
    m_treeView->setModel(m_treeModel);
    m_treeView->setUniformRowHeights(true);
    m_treeView->setAlternatingRowColors(true);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setIndentation(14);
    m_treeView->header()->setStretchLastSection(true);
    // Typical digit counts for each column in order; the last column stretches in any case.
    sizeColumns(m_treeView->header(), {12, 9, 7, 7, 8, 10});
    setUpTable(m_loopsView, "circuitLoops", QStringLiteral("环路表"));
    m_loopsView->setModel(m_loopsModel);
    m_loopsView->horizontalHeader()->setStretchLastSection(true);
    sizeColumns(m_loopsView->horizontalHeader(), {7, 7, 5, 5, 8});
    // A long path keeps its first and its last sections: the source and the terminal.
    m_loopsView->setTextElideMode(Qt::ElideMiddle);
    setUpTable(m_balanceView, "circuitBalance", QStringLiteral("分支平衡表"));
    m_balanceView->setModel(m_balanceModel);
    m_balanceView->horizontalHeader()->setStretchLastSection(true);
    // Each row names its branching point and branch: no numbers needed in front.
    m_balanceView->verticalHeader()->hide();
    sizeColumns(m_balanceView->horizontalHeader(), {7, 7, 6, 5, 4, 6, 5});
    // Taken now, before the last column stretches to fill the view.
    for (int c = 0; c < m_balanceView->horizontalHeader()->count(); ++c)
        m_balanceWidth += m_balanceView->horizontalHeader()->sectionSize(c);
    m_tabs->setObjectName(QStringLiteral("circuitTabs"));
    // Tab order: tree, loops, balance. refresh() and the tab handler compare the current widget
    // with m_treeView, not the tab index.
    m_tabs->addTab(m_treeView, QStringLiteral("管段树"));
    m_tabs->addTab(m_loopsView, QStringLiteral("环路"));
    m_tabs->addTab(m_balanceView, QStringLiteral("分支平衡"));

    // The drawing with its zoom and legend.
    auto* drawingPanel = new QWidget;
    auto* drawingLayout = new QVBoxLayout(drawingPanel);
    drawingLayout->setContentsMargins(0, 0, 0, 0);
    drawingLayout->setSpacing(2);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    QToolButton* in = toolButton(QStringLiteral("放大"), QStringLiteral("放大（Ctrl+滚轮）"), "zoomInButton");
    QToolButton* out =
        toolButton(QStringLiteral("缩小"), QStringLiteral("缩小（Ctrl+滚轮）"), "zoomOutButton");
    QToolButton* fit =
        toolButton(QStringLiteral("适合窗口"), QStringLiteral("整个系统图适合窗口"), "zoomFitButton");
    QToolButton* actual =
        toolButton(QStringLiteral("原始大小"), QStringLiteral("按 100 % 显示"), "zoomActualButton");
    connect(in, &QToolButton::clicked, m_drawing, &CircuitDrawing::zoomIn);
    connect(out, &QToolButton::clicked, m_drawing, &CircuitDrawing::zoomOut);
    connect(fit, &QToolButton::clicked, m_drawing, &CircuitDrawing::zoomToFit);
    // 100 % goes through setZoom, like every other button, so it also ends the automatic fit.
    connect(actual, &QToolButton::clicked, m_drawing, [this] { m_drawing->setZoom(1); });
    m_zoom->setObjectName(QStringLiteral("zoomLabel"));
    m_zoom->setText(QStringLiteral("100 %"));
    // The label has room for a text as wide as "400 %" plus 6 px, so narrower percentages do not
    // shift the tool row.
    m_zoom->setMinimumWidth(m_zoom->fontMetrics().horizontalAdvance(QStringLiteral("400 %")) + 6);
    connect(m_drawing, &CircuitDrawing::zoomChanged, this, [this](double zoom) {
        // Whole percent, and a decimal or two where the drawing is zoomed far out.
        const int decimals = zoom >= 0.1 ? 0 : zoom >= 0.01 ? 1 : 2;
        m_zoom->setText(QStringLiteral("%1 %").arg(QString::number(zoom * 100, 'f', decimals)));
    });
    for (QWidget* w : std::initializer_list<QWidget*>{in, out, fit, actual, m_zoom})
        tools->addWidget(w);
    tools->addStretch(1);
    drawingLayout->addLayout(tools);
    drawingLayout->addWidget(m_drawing, 1);
    // The legend under the drawing: the tools above stay narrow.
    auto* legend = new QHBoxLayout;
    legend->addWidget(new CircuitLegend);
    legend->addStretch(1);
    drawingLayout->addLayout(legend);
    // setSheet clears the drawing's layout and turns its automatic fit back on before its first
    // refresh.
    m_drawing->setSheet(&document->sheet());

    m_splitter->setObjectName(QStringLiteral("circuitSplitter"));
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(drawingPanel);
    // Neither side can be collapsed to nothing. When the splitter grows, the drawing takes all the
    // extra space and the tables keep theirs.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Only the user's drag moves it (setSizes does not say so).
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_splitterMoved = true; });
    // The dock filters the splitter's events so that it can place the splitter again after every
    // resize (see eventFilter).
    m_splitter->installEventFilter(this);

    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(settings);
    layout->addWidget(m_summary);
    layout->addWidget(m_splitter, 1);
    setWidget(contents);

    // A loop, a branch or a section chosen in a table: its rows in the sheet.
    connect(m_loopsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // A loop row stands for its whole path: every sheet row that LoopsModel lists for it.
            if (current.isValid())
                emit rowsSelected(m_loopsModel->loopRows(current.row()));
        });
    connect(m_balanceView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            if (current.isValid())
                emit rowsSelected({m_balanceModel->branch(current.row()).first});
        });
    connect(m_drawing, &CircuitDrawing::sectionClicked, this,
        [this](std::size_t row) { emit rowsSelected({row}); });
    connect(m_treeView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // The tree's index is mapped to a sheet row by its model, because tree rows do not
            // line up with sheet rows.
            if (current.isValid())
                emit rowsSelected({m_treeModel->sheetRow(current)});
        });

    // Showing the tree's page brings a stale tree up to date. refreshTree returns at once if the
    // tree is already current.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_tabs->currentWidget() == m_treeView)
            refreshTree();
    });
    // A zero interval with a single shot means the refresh runs when control returns to the event
    // loop, after every edit made in this turn.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CircuitDock::refresh);
    SheetModel* model = document->model();
    // Both a change and a reset of the sheet model lead to the same deferred refresh.
    connect(model, &SheetModel::sheetChanged, this, &CircuitDock::scheduleRefresh);
    connect(model, &QAbstractItemModel::modelReset, this, &CircuitDock::scheduleRefresh);
    // Another sheet (a file opened, a new one): its drawing fitted to the view again.
    connect(model, &QAbstractItemModel::modelReset, m_drawing, &CircuitDrawing::fitUntilZoomed);
    // A refresh put off while the dock was hidden runs through the timer once the dock is shown.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && m_dirty)
            m_refreshTimer.start();
    });
    // The first refresh runs at once, so the dock is filled before it is first shown. m_dirty
    // starts true and is cleared here.
    refresh();
}

// The dock is always marked dirty. The timer starts only while the dock is visible and no refresh
// is already pending, so a hidden dock queues none.
void CircuitDock::scheduleRefresh()
{
    m_dirty = true;
    if (isVisible() && !m_refreshTimer.isActive())
        m_refreshTimer.start();
}

// For callers that need current figures without waiting for the timer. It does nothing if the
// sheet has not changed.
void CircuitDock::refreshNow()
{
    if (m_dirty)
        refresh();
}

void CircuitDock::refresh()
{
    // Stopping the timer keeps a pending timeout from refreshing a second time, whether this
    // refresh was called directly or through refreshNow.
    m_refreshTimer.stop();
    m_dirty = false;
    // The counter is read through refreshCount().
    ++m_refreshes;
    const sheet::Sheet& sheet = m_document->sheet();
    // The tree only while its page is shown: it is the one table that looks at every row.
    m_treeStale = true;
    if (m_tabs->currentWidget() == m_treeView)
        refreshTree();
    m_loopsModel->refresh();
    m_balanceModel->refresh();
    m_drawing->refresh();
    // showSettings updates the boxes to the stored settings. While it does, the m_showingSettings
    // guard keeps its valueChanged signals from being written back as edits.
    showSettings();
    QString summary = circuit_display::pumpHeadWorking(sheet);
    // The left-out count is added to the working sentence, for example "… = 34.32 kPa（3.500
    // mH₂O）。另有 2 个管段未计入环路（见管段树中的说明）".
    if (sheet.circuit().leftOut > 0)
        summary +=
            QStringLiteral("。另有 %1 个管段未计入环路（见管段树中的说明）").arg(sheet.circuit().leftOut);
    m_summary->setText(summary);
}

void CircuitDock::refreshTree()
{
    // The flag is cleared before the model refreshes, so a second call with nothing changed does
    // no work.
    if (!m_treeStale)
        return;
    m_treeStale = false;
    m_treeModel->refresh();
    // Rows are opened only the first time and after the model reports a reset. Otherwise the view
    // keeps whatever the user has expanded or collapsed.
    if (m_treeModel->wasReset() || !m_treeOpened) {
        m_treeOpened = true;
        // Open as far down as a reader follows; a very deep tree opens level by level.
        m_treeView->expandToDepth(m_document->sheet().size() <= 2000 ? 24 : 1);
    }
}

void CircuitDock::showSettings()
{
    const sheet::CircuitSettings& s = m_document->sheet().circuitSettings();
    // Set while the boxes are updated, so that settingsEdited ignores the valueChanged signals
    // this causes.
    m_showingSettings = true;
    // setValue is called only when the value differs, so an unchanged setting emits no
    // valueChanged. The comparison is exact, on doubles.
    if (m_sourceLoss->value() != s.sourceLossKpa)
        m_sourceLoss->setValue(s.sourceLossKpa);
    if (m_margin->value() != s.marginPercent)
        m_margin->setValue(s.marginPercent);
    m_showingSettings = false;
}

void CircuitDock::settingsEdited(const sheet::CircuitSettings& settings)
{
    // Changes made by showSettings are dropped. Only the user's edits reach
    // m_document->setCircuitSettings.
    if (!m_showingSettings)
        m_document->setCircuitSettings(settings);
}

bool CircuitDock::eventFilter(QObject* watched, QEvent* event)
{
    // After the splitter has taken its new size itself.
    if (watched == m_splitter && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &CircuitDock::placeSplitter, Qt::QueuedConnection);
    // No event is consumed here: the splitter's resize is only noticed, then every event goes on
    // to the base filter.
    return QDockWidget::eventFilter(watched, event);
}

void CircuitDock::placeSplitter()
{
    // Side by side in a wide view, one above the other in a tall one; side by side,
    // the tables as wide as the balance table's columns (within half the width) and
    // the drawing the rest, until the user moves the splitter.
    const Qt::Orientation wanted =
        m_splitter->width() >= m_splitter->height() * 1.3 ? Qt::Horizontal : Qt::Vertical;
    // The split is horizontal once the width is at least 1.3 times the height: 800 by 600 (ratio
    // 1.33) is side by side, 700 by 600 is stacked. The orientation follows the shape even after
    // the user has dragged the handle.
    if (m_splitter->orientation() != wanted)
        m_splitter->setOrientation(wanted);
    const int whole = wanted == Qt::Horizontal ? m_splitter->width() : m_splitter->height();
    // After a drag, or with under 200 px along the split, the sizes are left to the splitter.
    if (m_splitterMoved || whole < 200)
        return;
    // Stacked, the split is half and half. Side by side, the tables take at most half the width.
    // Example: whole 1200, balance columns 480, frame 1 and scroll bar 15 give min(600,
    // 480+2+15+8) = 505 for the tables; the rest, less the handle, goes to the drawing.
    int tables = whole / 2;
    if (wanted == Qt::Horizontal) {
        tables = std::min(tables,
            m_balanceWidth + 2 * m_balanceView->frameWidth() +
                m_balanceView->verticalScrollBar()->sizeHint().width() + 8);
    }
    m_splitter->setSizes({tables, whole - tables - m_splitter->handleWidth()});
}
