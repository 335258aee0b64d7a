/*
 * Turns a sizing table into what a table view shows and draws those cells cheaply. setTable
 * replaces the table and its per-row failure messages. When the diameters are unchanged, it
 * signals only the rows or cells that changed; otherwise it resets the whole model. data derives
 * every role from cellText and rowDescription, so the display text, tooltip and accessible text
 * agree. SizingCellDelegate reads the background, font, alignment and display roles back from the
 * model and paints them itself.
 */
#include "ui/assistant/sizing_model.h"

#include "calc/number_text.h"
#include "calc/pipe_hydraulics.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// As the result line writes it: rounded to hundredths, then written as a field text.
QString asOnTheLine(double value)
{
    // Rounding before formatting makes a table figure read the same as the figure the form's
    // result line writes for that value.
    return QString::fromStdString(calc::FormatFieldNumber(calc::RoundHundredths(value)));
}

QString innerDiameterMm(const std::string& text)
{
    // The diameter text is in metres: a parsable value is shown in millimetres, so 0.05 becomes
    // 50, and unparsable text is shown as it stands.
    const std::optional<double> metres = calc::TryParseFieldNumber(text);
    return QString::fromStdString(metres ? calc::FormatFieldNumber(*metres * 1000) : text);
}

} // namespace

SizingModel::SizingModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QColor SizingModel::recommendedBackground() { return QColor(0xd8, 0xf0, 0xd0); }

void SizingModel::setTable(design::SizingTable table, QStringList failureMessages)
{
    // Rows count as the same only when the counts match and every diameter text matches in order;
    // std::equal runs only after the sizes are found equal, so it never reads past the old rows.
    const bool sameRows = table.rows.size() == m_table.rows.size() &&
        std::equal(table.rows.begin(), table.rows.end(), m_table.rows.begin(),
            [](const design::SizingRow& a, const design::SizingRow& b) { return a.diameter == b.diameter; });
    if (!sameRows) {
        // A different set of diameters resets the model, so views rebuild every row.
        beginResetModel();
        m_table = std::move(table);
        m_failureMessages = std::move(failureMessages);
        endResetModel();
        return;
    }
    // The same diameters: tell the view only about the cells that look different,
    // so that a keystroke repaints what changed and not the whole table.
    const design::SizingTable old = std::exchange(m_table, std::move(table));
    const QStringList oldMessages = std::exchange(m_failureMessages, std::move(failureMessages));
    // rowCount already reads the new table, whose size equals the old one here, so indexing
    // old.rows stays in range.
    for (int r = 0; r < rowCount(); ++r) {
        const design::SizingRow& before = old.rows[std::size_t(r)];
        const design::SizingRow& now = m_table.rows[std::size_t(r)];
        const bool wasRecommended = r == old.recommended, isRecommended = r == m_table.recommended;
        // A change of highlight, boldness or failure message repaints the whole row, because
        // background and font apply to every cell; otherwise only the cells whose text differs are
        // signalled.
        if (wasRecommended != isRecommended || before.current != now.current ||
            oldMessages.value(r) != m_failureMessages.value(r)) {
            emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
            continue;
        }
        for (int c = 0; c < ColumnCount; ++c) {
            if (cellText(before, c, wasRecommended) != cellText(now, c, isRecommended))
                emit dataChanged(index(r, c), index(r, c));
        }
    }
}

int SizingModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: a valid parent would be asking for child rows, and there are none.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int SizingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString SizingModel::cellText(const design::SizingRow& row, int column, bool recommended) const
{
    switch (column) {
    case NominalSize:
        // A row holding the form's typed diameter shows a fixed label instead of a nominal size.
        return row.typed ? QStringLiteral("输入值") : QString::fromStdString(row.dn);
    case InnerDiameter:
        return innerDiameterMm(row.diameter);
    case Velocity:
        // A row without a result shows a dash in each figure column.
        return row.result ? asOnTheLine(row.result->velocity) : QStringLiteral("—");
    case SpecificLoss:
        return row.result ? asOnTheLine(row.result->specificLoss) : QStringLiteral("—");
    case RunLoss:
        return row.result ? asOnTheLine(row.result->runLoss) : QStringLiteral("—");
    case Status: {
        // The status text is converted from UTF-8 by pointer and length, so it need not end in a
        // terminator.
        QString text = QString::fromUtf8(
            design::statusTextZh(row.status).data(), qsizetype(design::statusTextZh(row.status).size()));
        if (recommended)
            text += QStringLiteral("（推荐）");
        return text;
    }
    }
    return {};
}

// What a screen reader says for a row: every figure with its unit.
QString SizingModel::rowDescription(int r) const
{
    // r must be a valid row; data checks the index before calling here.
    const design::SizingRow& row = m_table.rows[std::size_t(r)];
    const bool recommended = r == m_table.recommended;
    // Passing false keeps the recommended suffix out of every part but the status.
    QString text = cellText(row, NominalSize, false) + QStringLiteral("，内径 ") +
        cellText(row, InnerDiameter, false) + QStringLiteral(" 毫米");
    if (row.result) {
        text += QStringLiteral("，流速 ") + cellText(row, Velocity, false) +
            QStringLiteral(" 米每秒，比摩阻 ") + cellText(row, SpecificLoss, false) +
            QStringLiteral(" 帕每米，管段压降 ") + cellText(row, RunLoss, false) + QStringLiteral(" 千帕");
    }
    text += QStringLiteral("，") + cellText(row, Status, recommended);
    // value returns an empty string for a row past the list; a closing full stop is dropped so the
    // current-diameter note can follow it.
    QString message = m_failureMessages.value(r);
    if (message.endsWith(QStringLiteral("。")))
        message.chop(1);
    if (!message.isEmpty())
        text += QStringLiteral("：") + message;
    if (row.current)
        text += QStringLiteral("，当前管径");
    return text;
}

QVariant SizingModel::data(const QModelIndex& index, int role) const
{
    // Rejects out-of-range indices before the rows vector is read.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const design::SizingRow& row = m_table.rows[std::size_t(index.row())];
    const bool recommended = index.row() == m_table.recommended;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, index.column(), recommended);
    case Qt::ToolTipRole:
    // Every cell of a row carries the whole row's description, so hovering any cell reads the same
    // figures with units.
    case Qt::AccessibleDescriptionRole:
        return rowDescription(index.row());
    case Qt::BackgroundRole:
        if (recommended)
            return QBrush(recommendedBackground());
        return {};
    case Qt::FontRole:
        // Bold marks the form's current diameter.
        if (row.current) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Figure columns align right so their digits line up; text columns align left.
        if (index.column() == InnerDiameter || index.column() == Velocity || index.column() == SpecificLoss ||
            index.column() == RunLoss)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SizingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers have text, for the display and accessible roles.
    if (orientation == Qt::Vertical || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    switch (section) {
    case NominalSize:
        return QStringLiteral("公称直径");
    case InnerDiameter:
        return QStringLiteral("内径 (mm)");
    case Velocity:
        return QStringLiteral("流速 (m/s)");
    case SpecificLoss:
        return QStringLiteral("比摩阻 (Pa/m)");
    case RunLoss:
        return QStringLiteral("压降 (kPa)");
    case Status:
        return QStringLiteral("状态");
    }
    return {};
}

void SizingCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // Disabled takes precedence, then the window's active state, so the colours follow focus the
    // way the style's own drawing does.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                                ? QPalette::Active
                                                                               : QPalette::Inactive;
    // The selection highlight replaces the recommended background rather than mixing with it.
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.canConvert<QBrush>())
            painter->fillRect(option.rect, background.value<QBrush>());
    }
    // Saving and restoring keeps this cell's font and pen from carrying over to the next cell
    // painted.
    painter->save();
    const QVariant font = index.data(Qt::FontRole);
    painter->setFont(font.canConvert<QFont>() ? font.value<QFont>() : option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int alignment = index.data(Qt::TextAlignmentRole).toInt();
    // The text is inset four pixels on each side so that it does not touch the grid lines.
    painter->drawText(option.rect.adjusted(4, 0, -4, 0), alignment, index.data(Qt::DisplayRole).toString());
    painter->restore();
    if (option.state & QStyle::State_HasFocus) {
        QPen dotted(option.palette.color(group, QPalette::Text), 1, Qt::DotLine);
        painter->save();
        painter->setPen(dotted);
        // The rectangle shrinks by one pixel on the right and bottom so the dotted frame stays
        // inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}
