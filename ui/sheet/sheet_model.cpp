#include "ui/sheet/sheet_model.h"

#include "design/pipe_series.h"
#include "sheet/csv.h"
#include "ui/sheet/sheet_commands.h"

#include <QBrush>
#include <QColor>
#include <QUndoStack>

#include <charconv>
#include <limits>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A number typed in a field, for sorting only; a text that is not one sorts first.
double sortNumber(const std::string& text)
{
    std::string_view v = text;
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        return std::numeric_limits<double>::lowest();
    return value;
}

const std::string& inputText(const sheet::RowInputs& in, int column)
{
    switch (column) {
    case SheetModel::SupplyTemperature:
        return in.supplyTemperature;
    case SheetModel::ReturnTemperature:
        return in.returnTemperature;
    case SheetModel::Load:
        return in.load;
    case SheetModel::Flow:
        return in.flow;
    case SheetModel::Diameter:
        return in.diameter;
    case SheetModel::Density:
        return in.density;
    case SheetModel::Roughness:
        return in.roughness;
    case SheetModel::Length:
        return in.length;
    case SheetModel::Coefficient:
        return in.coefficient;
    default:
        return in.runCount;
    }
}

QString materialName(const std::string& id)
{
    if (const design::PipeSeries* series = design::builtinSeriesOrDefault(id))
        return qs(series->nameZh);
    return qs(id);
}

QString statusText(const sheet::Row& row)
{
    QString status = qs(row.outcome.statusZh);
    if (row.changed())
        status += QStringLiteral("（与保存的结果不同：%1）").arg(qs(*row.recordedLine));
    return status;
}

} // namespace

SheetModel::SheetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sheet.size());
}

int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_sheet.size())
        return {};
    const sheet::Row& row = m_sheet.row(std::size_t(index.row()));
    const int column = index.column();
    const auto& outcome = row.outcome;
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
        switch (column) {
        case Label:
            return qs(row.label);
        case NominalSize:
            return qs(outcome.nominalSize);
        case Velocity:
            return qs(outcome.shown.velocity);
        case SpecificLoss:
            return qs(outcome.shown.specificLoss);
        case RunLoss:
            return qs(outcome.shown.runLoss);
        case Status:
            return statusText(row);
        case Material:
            return role == Qt::EditRole ? qs(row.material) : materialName(row.material);
        case Flow:
            // A derived flow is shown as the flow field would show it.
            if (outcome.flowDerived && role != Qt::EditRole)
                return qs(outcome.flow);
            return qs(row.inputs.flow);
        default:
            return qs(inputText(row.inputs, column));
        }
    }
    if (role == kSortRole) {
        switch (column) {
        case Label:
        case NominalSize:
        case RunCount:
            return qs(column == Label       ? row.label
                    : column == NominalSize ? outcome.nominalSize
                                            : row.inputs.runCount);
        case Status:
            return statusText(row);
        case Material:
            return materialName(row.material);
        case Velocity:
            return outcome.result ? outcome.result->velocity : std::numeric_limits<double>::lowest();
        case SpecificLoss:
            return outcome.result ? outcome.result->specificLoss : std::numeric_limits<double>::lowest();
        case RunLoss:
            return outcome.result ? outcome.result->runLoss : std::numeric_limits<double>::lowest();
        case Flow:
            return sortNumber(outcome.flow);
        default:
            return sortNumber(inputText(row.inputs, column));
        }
    }
    if (role == Qt::TextAlignmentRole && column != Label && column != Status && column != Material)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && column == Status && (!row.outcome.calculates() || row.changed()))
        return QBrush(QColor(0xb0, 0x00, 0x00));
    if (role == Qt::ForegroundRole && column == Flow && outcome.flowDerived)
        return QBrush(QColor(0x55, 0x55, 0x55));
    return {};
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && section >= 0 && section < ColumnCount) {
        const std::string_view heading = sheet::kCsvColumns[std::size_t(section)];
        QString text = QString::fromUtf8(heading.data(), qsizetype(heading.size()));
        // The unit on a line of its own keeps the columns narrow.
        if (role == Qt::DisplayRole)
            text.replace(QLatin1Char('('), QStringLiteral("\n("));
        return text;
    }
    return {};
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && (index.column() == Label || index.column() == Material) && m_stack)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_stack || role != Qt::EditRole || !index.isValid())
        return false;
    const std::string text = value.toString().toStdString();
    const std::size_t row = std::size_t(index.row());
    if (row >= m_sheet.size())
        return false;
    if (index.column() == Label) {
        if (m_sheet.row(row).label == text)
            return false;
        m_stack->push(new SetLabelCommand(this, row, text));
        return true;
    }
    if (index.column() == Material) {
        // Only a series this version knows is chosen; "" and steel-form are the same.
        const design::PipeSeries* chosen = design::builtinSeriesOrDefault(text);
        const design::PipeSeries* now = design::builtinSeriesOrDefault(m_sheet.row(row).material);
        if (!chosen || chosen == now)
            return false;
        m_stack->push(new SetMaterialCommand(this, row, text));
        return true;
    }
    return false;
}

void SheetModel::replaceSheet(sheet::Sheet sheet)
{
    beginResetModel();
    m_sheet = std::move(sheet);
    endResetModel();
    emit sheetChanged();
}

void SheetModel::insertSheetRows(std::size_t index, std::vector<sheet::Row> rows)
{
    if (rows.empty())
        return;
    beginInsertRows({}, int(index), int(index + rows.size() - 1));
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_sheet.insertRow(index + i, std::move(rows[i]));
    endInsertRows();
    emit sheetChanged();
}

std::vector<sheet::Row> SheetModel::removeSheetRows(std::size_t first, std::size_t count)
{
    if (count == 0)
        return {};
    beginRemoveRows({}, int(first), int(first + count - 1));
    auto removed = m_sheet.removeRows(first, count);
    endRemoveRows();
    emit sheetChanged();
    return removed;
}

sheet::Row SheetModel::replaceSheetRow(std::size_t index, sheet::Row row)
{
    sheet::Row old = m_sheet.row(index);
    m_sheet.replaceRow(index, std::move(row));
    emit dataChanged(this->index(int(index), 0), this->index(int(index), ColumnCount - 1));
    emit sheetChanged();
    return old;
}

std::string SheetModel::setSheetLabel(std::size_t index, std::string label)
{
    std::string old = m_sheet.row(index).label;
    m_sheet.setLabel(index, std::move(label));
    emit dataChanged(this->index(int(index), Label), this->index(int(index), Label));
    emit sheetChanged();
    return old;
}

std::string SheetModel::setSheetMaterial(std::size_t index, std::string material)
{
    std::string old = m_sheet.row(index).material;
    m_sheet.setMaterial(index, std::move(material));
    emit dataChanged(this->index(int(index), 0), this->index(int(index), ColumnCount - 1));
    emit sheetChanged();
    return old;
}

void SheetModel::moveSheetRow(std::size_t from, std::size_t to)
{
    if (from == to)
        return;
    // Qt names the place before which the row lands, in the old numbering.
    beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
    m_sheet.moveRow(from, to);
    endMoveRows();
    emit sheetChanged();
}

std::string SheetModel::setSheetProfile(std::string profileId)
{
    std::string old = m_sheet.profileId();
    m_sheet.setProfileId(std::move(profileId));
    if (!m_sheet.empty())
        emit dataChanged(index(0, Status), index(rowCount() - 1, Status));
    emit sheetChanged();
    return old;
}

void SheetModel::recordResults()
{
    m_sheet.recordResults();
    if (!m_sheet.empty())
        emit dataChanged(index(0, Status), index(rowCount() - 1, Status));
}
