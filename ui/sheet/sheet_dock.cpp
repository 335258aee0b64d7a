/*
 * Builds the sheet dock: a QTableView over a QSortFilterProxyModel that sorts SheetModel, with the
 * profile label above the table and the totals and legend below it. Column widths are set once,
 * from the header texts and a typical digit count per column. The public selection methods and
 * rowActivated map between view rows and sheet indices through the proxy, so callers deal only in
 * sheet indices. The totals and profile labels are refreshed from the model's signals.
 */
#include "ui/sheet/sheet_dock.h"

#include "design/pipe_series.h"
#include "ui/circuit/circuit_display.h"
#include "ui/sheet/material_delegate.h"
#include "ui/sheet/row_display.h"
#include "ui/sheet/sheet_model.h"
#include "ui/sheet/upstream_delegate.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

SheetDock::SheetDock(SheetModel* model, const QList<QAction*>& contextActions, QWidget* parent)
    : QDockWidget(QStringLiteral("计算表"), parent)
    , m_model(model)
    , m_proxy(new QSortFilterProxyModel(this))
    , m_view(new QTableView)
    , m_totals(new QLabel)
    , m_profile(new QLabel)
{
    setObjectName(QStringLiteral("sheetDock"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);

    m_proxy->setObjectName(QStringLiteral("sheetProxy"));
    m_proxy->setSourceModel(model);
    // Sorting uses kSortRole instead of the default display text and ignores case when comparing
    // text.
    m_proxy->setSortRole(SheetModel::kSortRole);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_view->setObjectName(QStringLiteral("sheetView"));
    m_view->setAccessibleName(QStringLiteral("计算表"));
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    // Starts in the sheet's own order, not sorted by the first column.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing into an editable cell start editing it straight away.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
        QAbstractItemView::AnyKeyPressed);
    m_view->setAlternatingRowColors(true);
    m_view->setItemDelegateForColumn(SheetModel::Material, new MaterialDelegate(m_view));
    m_view->setItemDelegateForColumn(SheetModel::Upstream, new UpstreamDelegate(m_view));
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    // Fixed widths: sizing columns to their contents would read every row.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Wide enough for the heading and a typical entry (in digits).
    const int digit = m_view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto typical = [](int column) {
        switch (column) {
        case SheetModel::Label:
        case SheetModel::Upstream:
            return 10;
        case SheetModel::SupplyTemperature:
        case SheetModel::ReturnTemperature:
        case SheetModel::Coefficient:
            return 4;
        case SheetModel::Load:
        case SheetModel::Density:
        case SheetModel::Roughness:
        case SheetModel::Length:
        case SheetModel::TerminalDrop:
        case SheetModel::Imbalance:
        case SheetModel::Kv:
            return 6;
        case SheetModel::Flow:
        case SheetModel::NominalSize:
        case SheetModel::SpecificLoss:
            return 9;
        case SheetModel::Diameter:
            return 7;
        case SheetModel::RunCount:
            return 2;
        case SheetModel::Velocity:
            return 5;
        case SheetModel::RunLoss:
        case SheetModel::TakeUp:
        case SheetModel::Material:
            return 8;
        // Any column not listed, such as Status, starts at 12 digits.
        default:
            return 12;
        }
    };
    for (int c = 0; c < SheetModel::ColumnCount; ++c) {
        int heading = 0;
        // A heading may span several lines split at '\n'; the widest line decides.
        for (const QString& line : model->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            heading = std::max(heading, header->fontMetrics().horizontalAdvance(line));
        // Each column gets the wider of its heading and its typical entry. With a 7 px digit, Flow
        // (9 digits) gets 9*7+10 = 73 px unless a heading line is wider than 61 px.
        header->resizeSection(c, std::max(heading + 12, typical(c) * digit + 10));
    }
    // The status whole for an advice with the longest note a calculated run adds (a run
    // of length 0, a diameter its series does not have), and the material whole for
    // the longest series' name.
    const QFontMetrics metrics = m_view->fontMetrics();
    int status = std::max(header->sectionSize(SheetModel::Status),
        metrics.horizontalAdvance(QStringLiteral("比摩阻偏小（建议）；管长为 0（建议核对）")) + 12);
    int material = header->sectionSize(SheetModel::Material);
    // Each built-in series name is measured twice: once inside the longest status note that quotes
    // it, and once alone for the Material column.
    for (const design::PipeSeries& series : design::builtinSeries()) {
        const QString name = QString::fromStdString(series.nameZh);
        status = std::max(status,
            metrics.horizontalAdvance(QStringLiteral("比摩阻偏小（建议）；管径不是“%1”的规格").arg(name)) +
                12);
        material = std::max(material, metrics.horizontalAdvance(name) + 12);
    }
    header->resizeSection(SheetModel::Status, status);
    header->resizeSection(SheetModel::Material, material);
    header->setStretchLastSection(true);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_view->addActions(contextActions);

    m_totals->setObjectName(QStringLiteral("sheetTotals"));
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* legend = new QLabel(row_display::legend(true));
    legend->setObjectName(QStringLiteral("sheetLegend"));
    legend->setWordWrap(true);
    legend->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_profile->setObjectName(QStringLiteral("sheetProfile"));
    m_profile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_profile);
    layout->addWidget(m_view);
    layout->addWidget(m_totals);
    layout->addWidget(legend);
    // The profile line, the heading, eight rows, the totals and the legend.
    contents->setMinimumHeight(m_profile->fontMetrics().lineSpacing() +
        m_view->verticalHeader()->defaultSectionSize() * 8 + m_view->horizontalHeader()->sizeHint().height() +
        m_totals->sizeHint().height() + 2 * legend->fontMetrics().lineSpacing() + 18);
    setWidget(contents);

    connect(model, &SheetModel::sheetChanged, this, &SheetDock::updateTotals);
    connect(model, &QAbstractItemModel::modelReset, this, &SheetDock::updateTotals);
    connect(model, &SheetModel::profileChanged, this, &SheetDock::updateProfile);
    // A double click on a cell that is not editable emits the sheet index from mapToSource,
    // whatever sort order the view shows.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click in a cell edited in place edits it.
        if (!(index.flags() & Qt::ItemIsEditable))
            emit rowActivated(std::size_t(m_proxy->mapToSource(index).row()));
    });
    // Both labels are filled once here, because the connections above only fire on later changes.
    updateTotals();
    updateProfile();
}

std::vector<std::size_t> SheetDock::selectedRows() const
{
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows.push_back(std::size_t(m_proxy->mapToSource(index).row()));
    // The proxy lists rows in view order, which may follow any column's sort, so they are put back
    // into sheet order here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<std::size_t> SheetDock::currentRow() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    // The current index counts only when its row is also selected. Otherwise the lowest selected
    // sheet row is used, and nullopt when nothing is selected.
    if (current.isValid() && m_view->selectionModel()->isRowSelected(current.row(), {}))
        return std::size_t(m_proxy->mapToSource(current).row());
    const auto rows = selectedRows();
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void SheetDock::selectRow(std::size_t row)
{
    const QModelIndex index = m_proxy->mapFromSource(m_model->index(int(row), 0));
    // A row past the end of the model gives an invalid index and is ignored.
    if (!index.isValid())
        return;
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void SheetDock::selectRows(const std::vector<std::size_t>& rows)
{
    // In the view's order, neighbouring rows as one range: a long loop is a few ranges.
    std::vector<int> shown;
    shown.reserve(rows.size());
    for (std::size_t row : rows) {
        const QModelIndex index = m_proxy->mapFromSource(m_model->index(int(row), 0));
        if (index.isValid())
            shown.push_back(index.row());
    }
    std::sort(shown.begin(), shown.end());
    QItemSelection selection;
    const int last = m_proxy->columnCount() - 1;
    for (std::size_t i = 0; i < shown.size();) {
        std::size_t j = i + 1;
        // View rows that are equal or adjacent join one range. For example, rows 3, 4, 5 and 9
        // give the ranges 3–5 and 9, each spanning every column.
        while (j < shown.size() && shown[j] <= shown[j - 1] + 1)
            ++j;
        selection.select(m_proxy->index(shown[i], 0), m_proxy->index(shown[j - 1], last));
        i = j;
    }
    QItemSelectionModel* model = m_view->selectionModel();
    // When none of the rows is shown, the old selection is cleared rather than kept.
    if (shown.empty()) {
        model->clearSelection();
        return;
    }
    // The first section of the loop is the current row, and in view.
    const QModelIndex first = m_proxy->mapFromSource(m_model->index(int(rows.front()), 0));
    // NoUpdate moves the current index without touching the selection, which the next call
    // replaces whole.
    model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(first);
}

void SheetDock::unsort()
{
    // A negative sort column means the view already shows the sheet's own order.
    if (m_proxy->sortColumn() < 0)
        return;
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // sort(-1) puts the proxy back into the source model's order.
    m_proxy->sort(-1);
}

void SheetDock::updateTotals() { m_totals->setText(circuit_display::totalsLine(m_model->sheet())); }

void SheetDock::updateProfile()
{
    m_profile->setText(QStringLiteral("限值标准：") + SheetModel::profileText(m_model->sheet()));
}
