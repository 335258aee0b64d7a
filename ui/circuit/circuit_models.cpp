/*
 * Three Qt item models over one sheet's circuit: a tree of sections, one table row per loop, and
 * one table row per branch across all branchings. Each keeps a reference to the sheet and reads
 * its figures only when a view asks for them. refresh() is to be called after the sheet changes.
 * It resets a model when the structure differs (the parents of the rows, the number of loops, the
 * list of branches); otherwise it only signals changed cells. The section tree keeps a snapshot of
 * what each row shows, so a refresh signals only the rows whose shown figures moved.
 */
#include "ui/circuit/circuit_models.h"

#include "ui/circuit/circuit_display.h"
#include "ui/circuit/circuit_layout.h"
#include "ui/sheet/row_display.h"

#include <QBrush>
#include <QFont>

namespace {

// Reads exactly text.size() bytes as UTF-8 instead of stopping at a null byte.
QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QVariant rightAligned() { return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter); }

QBrush violation() { return QBrush(row_display::statusColour(row_display::StatusKind::Violation)); }

// A heading with its unit on a line of its own, as the sheet's table has them.
QVariant heading(const QString& text, int role)
{
    if (role == Qt::ToolTipRole)
        return text;
    if (role != Qt::DisplayRole)
        return {};
    QString shown = text;
    shown.replace(QLatin1Char('('), QStringLiteral("\n("));
    return shown;
}

QString sizeText(const sheet::Row& row)
{
    // Prefers the nominal size the sheet worked out; while that is empty, it falls back to the
    // diameter entered for the row.
    return row.outcome.nominalSize.empty() ? qs(row.inputs.diameter) : qs(row.outcome.nominalSize);
}

} // namespace

SectionTreeModel::SectionTreeModel(const sheet::Sheet& sheet, QObject* parent)
    : QAbstractItemModel(parent)
    , m_sheet(sheet)
{
    // One empty list of top rows, so that childrenOf() for the invisible root, which reads
    // m_children.back(), has something to read even if refresh() returns before building the tree.
    m_children.resize(1);
    refresh();
}

bool SectionTreeModel::stillShows(const Shown& shown, std::size_t row) const
{
    const sheet::Row& r = m_sheet.row(row);
    const sheet::CircuitRow& c = m_sheet.circuit().rows[row];
    const sheet::Branch* b = circuit_display::branchOf(m_sheet.circuit(), row);
    const bool regulate = b && !b->balanced;
    return shown.label == r.label && shown.flow == r.outcome.flow && shown.line == r.outcome.shown.line &&
        shown.nominalSize == r.outcome.nominalSize && shown.diameter == r.inputs.diameter &&
        shown.lossFromSource == c.lossFromSourceKpa && shown.leftOut == c.leftOut &&
        shown.reasonRow == c.reasonRow && shown.critical == c.onCriticalLoop && shown.regulate == regulate &&
        (!regulate || (shown.takeUp == b->takeUpKpa && shown.kv == b->kv.value_or(-1)));
}

SectionTreeModel::Shown SectionTreeModel::shownNow(std::size_t row) const
{
    const sheet::Row& r = m_sheet.row(row);
    const sheet::CircuitRow& c = m_sheet.circuit().rows[row];
    Shown shown{r.label, r.outcome.flow, r.outcome.shown.line, r.outcome.nominalSize, r.inputs.diameter,
        c.lossFromSourceKpa, c.leftOut, c.reasonRow, c.onCriticalLoop};
    if (const sheet::Branch* b = circuit_display::branchOf(m_sheet.circuit(), row); b && !b->balanced) {
        shown.regulate = true;
        shown.takeUp = b->takeUpKpa;
        shown.kv = b->kv.value_or(-1);
    }
    return shown;
}

void SectionTreeModel::refresh()
{
    const sheet::Circuit& circuit = m_sheet.circuit();
    // Cleared first, so that afterwards it tells whether this call reset the model.
    m_wasReset = false;
    // When the circuit's rows are out of step with the sheet's, nothing is changed and the model
    // keeps the structure it had.
    if (circuit.rows.size() != m_sheet.size())
        return;
    std::vector<int> parents = circuit_layout::treeParents(circuit);
    // A changed parent list means the tree itself changed, so everything is rebuilt between
    // beginResetModel and endResetModel: the child lists, each row's position, and the snapshot.
    if (parents != m_parent) {
        beginResetModel();
        m_parent = std::move(parents);
        m_children = circuit_layout::treeChildren(m_parent);
        m_position.assign(m_parent.size(), 0);
        // The positions come from every list, the top list included, so each drawn row's position
        // is its place among its siblings; indexOf() and parent() rely on this.
        for (const auto& children : m_children) {
            for (std::size_t i = 0; i < children.size(); ++i)
                m_position[std::size_t(children[i])] = int(i);
        }
        m_shown.resize(m_parent.size());
        for (std::size_t r = 0; r < m_parent.size(); ++r)
            m_shown[r] = shownNow(r);
        endResetModel();
        m_wasReset = true;
        return;
    }
    // Same tree: only the rows whose shown figures differ from their snapshot are updated and
    // collected.
    std::vector<std::size_t> changed;
    for (std::size_t r = 0; r < m_parent.size(); ++r) {
        if (!stillShows(m_shown[r], r)) {
            m_shown[r] = shownNow(r);
            changed.push_back(r);
        }
    }
    // Many changes (a flow summed along a long chain): the views take everything again.
    if (changed.size() > 512) {
        // More than 512 changed rows are announced as one layout change with no parents and no
        // hint, instead of one dataChanged signal per row.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
        emit layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
        return;
    }
    for (std::size_t r : changed) {
        const QModelIndex first = indexOf(r);
        // Each changed row is signalled across all its columns, from column 0 to the last.
        emit dataChanged(first, first.siblingAtColumn(ColumnCount - 1));
    }
}

QModelIndex SectionTreeModel::indexOf(std::size_t row) const
{
    if (row >= m_position.size())
        return {};
    return createIndex(m_position[row], 0, quintptr(row));
}

int SectionTreeModel::depth(std::size_t row) const
{
    // Counts the steps up to the top: 0 for a top row, 1 for a row under it. The walk ends because
    // treeParents never returns a loop.
    int depth = 0;
    for (int p = row < m_parent.size() ? m_parent[row] : -1; p >= 0; p = m_parent[std::size_t(p)])
        ++depth;
    return depth;
}

const std::vector<int>& SectionTreeModel::childrenOf(const QModelIndex& parent) const
{
    // The invalid root index stands for the top rows, which treeChildren puts at the last index.
    return parent.isValid() ? m_children[sheetRow(parent)] : m_children.back();
}

QModelIndex SectionTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 items have children; indices outside the columns, or below a negative row, are
    // invalid.
    if (column < 0 || column >= ColumnCount || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const std::vector<int>& children = childrenOf(parent);
    if (std::size_t(row) >= children.size())
        return {};
    // The sheet row goes in the internal id. The model row is the position within the parent, so
    // one sheet row keeps the same internal id in every column.
    return createIndex(row, column, quintptr(children[std::size_t(row)]));
}

QModelIndex SectionTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int p = m_parent[sheetRow(child)];
    // The parent's own model row is its position among its siblings, never its sheet row.
    return p < 0 ? QModelIndex() : createIndex(m_position[std::size_t(p)], 0, quintptr(p));
}

int SectionTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent).size());
}

int SectionTreeModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant SectionTreeModel::data(const QModelIndex& index, int role) const
{
    // Guards against a view asking after the sheet shrank or the circuit fell out of step, before
    // refresh() could catch up.
    if (!index.isValid() || sheetRow(index) >= m_sheet.size() ||
        m_sheet.circuit().rows.size() != m_sheet.size())
        return {};
    const std::size_t r = sheetRow(index);
    const sheet::Row& row = m_sheet.row(r);
    const sheet::Circuit& circuit = m_sheet.circuit();
    const sheet::CircuitRow& c = circuit.rows[r];
    const bool leftOut = c.leftOut != sheet::LeftOutReason::None;
    const sheet::Branch* branch = circuit_display::branchOf(circuit, r);
    const bool regulate = branch && !branch->balanced;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case Section:
            return circuit_display::sectionName(m_sheet, r);
        case Flow:
            return row_display::flow(row);
        case Size:
            return sizeText(row);
        case RunLoss:
            return row_display::runLoss(row);
        case LossFromSource:
            // A row left out of the figures shows no loss from the source.
            return leftOut ? QString() : circuit_display::kpa(c.lossFromSourceKpa);
        // The note column. A left-out row shows only why it was left out. Any other row joins up
        // to two notes: that it lies on the most unfavourable loop, and, if its branch needs
        // regulating, the pressure to take up with the Kv when there is one.
        default: {
            if (leftOut)
                return QStringLiteral("未计入：") + circuit_display::leftOutText(m_sheet, r);
            QStringList notes;
            if (c.onCriticalLoop)
                notes << QStringLiteral("最不利环路");
            if (regulate) {
                QString need =
                    QStringLiteral("需调节，消耗 %1 kPa").arg(circuit_display::kpa(branch->takeUpKpa));
                if (branch->kv)
                    need += QStringLiteral("，Kv %1").arg(circuit_display::kv(branch->kv));
                notes << need;
            }
            return notes.join(QStringLiteral("；"));
        }
        }
    }
    // Figures are right aligned; the name, size and note columns keep the default alignment.
    if (role == Qt::TextAlignmentRole && index.column() != Section && index.column() != Note &&
        index.column() != Size)
        return rightAligned();
    if (role == Qt::ForegroundRole && index.column() == Note && (leftOut || regulate))
        return violation();
    // Every column of a row on the critical loop is bold, not just its note.
    if (role == Qt::FontRole && c.onCriticalLoop) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

QVariant SectionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case Section:
        return heading(QStringLiteral("管段"), role);
    case Flow:
        return heading(QStringLiteral("流量(kg/h)"), role);
    case Size:
        return heading(QStringLiteral("管径"), role);
    case RunLoss:
        return heading(QStringLiteral("管段损失(kPa)"), role);
    case LossFromSource:
        return heading(QStringLiteral("自热源至本段末(kPa)"), role);
    case Note:
        return heading(QStringLiteral("说明"), role);
    default:
        return {};
    }
}

LoopsModel::LoopsModel(const sheet::Sheet& sheet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_sheet(sheet)
    , m_rows(int(sheet.circuit().loops.size()))
{
}

void LoopsModel::refresh()
{
    const int rows = int(m_sheet.circuit().loops.size());
    // Only a change in the number of loops resets the model. With the same count, every cell is
    // signalled changed, since each loop's path and figures may have moved.
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, ColumnCount - 1));
    }
}

std::vector<std::size_t> LoopsModel::loopRows(int loop) const
{
    // loop must be below the present number of loops; it is not checked here.
    const sheet::Circuit& circuit = m_sheet.circuit();
    return sheet::loopRows(circuit, circuit.loops[std::size_t(loop)]);
}

int LoopsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int LoopsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LoopsModel::data(const QModelIndex& index, int role) const
{
    const auto& loops = m_sheet.circuit().loops;
    if (!index.isValid() || std::size_t(index.row()) >= loops.size())
        return {};
    const sheet::Loop& loop = loops[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case Path:
            return circuit_display::pathText(m_sheet, loop);
        case Loss:
            return circuit_display::kpa(loop.lossKpa);
        case LeftOver:
            return circuit_display::kpa(loop.leftOverKpa);
        case Kv:
            return circuit_display::kv(loop.kv);
        default:
            return loop.critical ? QStringLiteral("最不利") : QString();
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() != Path && index.column() != Critical)
        return rightAligned();
    if (role == Qt::FontRole && loop.critical) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

QVariant LoopsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers number the rows from 1.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    switch (section) {
    case Path:
        return heading(QStringLiteral("环路（自热源起）"), role);
    case Loss:
        return heading(QStringLiteral("压力损失(kPa)"), role);
    case LeftOver:
        return heading(QStringLiteral("剩余压头(kPa)"), role);
    case Kv:
        return heading(QStringLiteral("所需Kv"), role);
    case Critical:
        return heading(QStringLiteral("备注"), role);
    default:
        return {};
    }
}

BalanceModel::BalanceModel(const sheet::Sheet& sheet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_sheet(sheet)
{
    refresh();
}

void BalanceModel::refresh()
{
    // Every branch of every branching as a (branching, branch) pair, in order. Two branchings of 2
    // and 3 branches give 5 rows; a branch moving from one branching to the other changes the
    // pairs and so resets the model.
    std::vector<std::pair<std::size_t, std::size_t>> branches;
    const auto& branchings = m_sheet.circuit().branchings;
    for (std::size_t b = 0; b < branchings.size(); ++b) {
        for (std::size_t i = 0; i < branchings[b].branches.size(); ++i)
            branches.emplace_back(b, i);
    }
    if (branches != m_branches) {
        beginResetModel();
        m_branches = std::move(branches);
        endResetModel();
    } else if (!m_branches.empty()) {
        emit dataChanged(index(0, 0), index(int(m_branches.size()) - 1, ColumnCount - 1));
    }
}

const sheet::Branch& BalanceModel::branch(int row) const
{
    // row must be below the number of pairs from the last refresh().
    const auto [b, i] = m_branches[std::size_t(row)];
    return m_sheet.circuit().branchings[b].branches[i];
}

int BalanceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_branches.size());
}

int BalanceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant BalanceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_branches.size())
        return {};
    const sheet::Circuit& circuit = m_sheet.circuit();
    const sheet::Branching& at = circuit.branchings[m_branches[std::size_t(index.row())].first];
    const sheet::Branch& b = branch(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case At:
            return circuit_display::branchingName(m_sheet, at);
        case First:
            return circuit_display::sectionName(m_sheet, b.first);
        case Loss:
            return circuit_display::kpa(b.lossKpa);
        case Imbalance:
            return circuit_display::percent(b.imbalance);
        case Status:
            return circuit_display::branchStatus(circuit, b);
        case TakeUp:
            // A balanced branch has nothing to take up, so its cell stays blank.
            return b.balanced ? QString() : circuit_display::kpa(b.takeUpKpa);
        default:
            return circuit_display::kv(b.kv);
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() != At && index.column() != First &&
        index.column() != Status)
        return rightAligned();
    // Only the columns from Imbalance onward, in column order, turn to the violation colour, and
    // only for a branch that is not balanced.
    if (role == Qt::ForegroundRole && !b.balanced && index.column() >= Imbalance)
        return violation();
    return {};
}

QVariant BalanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    switch (section) {
    case At:
        return heading(QStringLiteral("分支点"), role);
    case First:
        return heading(QStringLiteral("分支首段"), role);
    case Loss:
        return heading(QStringLiteral("分支损失(kPa)"), role);
    case Imbalance:
        return heading(QStringLiteral("不平衡率(%)"), role);
    case Status:
        return heading(QStringLiteral("状态"), role);
    case TakeUp:
        return heading(QStringLiteral("需消耗压差(kPa)"), role);
    case Kv:
        return heading(QStringLiteral("所需Kv"), role);
    default:
        return {};
    }
}
