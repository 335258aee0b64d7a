#include "ui/sheet/sheet_model.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "design/limits.h"
#include "design/pipe_series.h"
#include "sheet/csv.h"
#include "ui/sheet/row_display.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <limits>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A field text as the fields read it, for sorting only; a text the fields take for
// no number ("nan", "1,5", blanks) sorts first.
double sortNumber(const std::string& text)
{
    return calc::TryParseFieldNumber(text).value_or(std::numeric_limits<double>::lowest());
}

// A label's sort key in natural order: each run of digits becomes its length (two
// digits) and its digits without leading zeros, so "2" -> "012" sorts before
// "10" -> "0210", and the texts around the numbers compare as they are.
QString naturalKey(const std::string& label)
{
    const QString text = QString::fromStdString(label);
    QString key;
    key.reserve(text.size() + 8);
    auto digit = [&](qsizetype i) { return text[i].unicode() >= '0' && text[i].unicode() <= '9'; };
    for (qsizetype i = 0; i < text.size();) {
        if (!digit(i)) {
            key += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && digit(end))
            ++end;
        qsizetype first = i;
        while (first + 1 < end && text[first] == QLatin1Char('0'))
            ++first;
        const qsizetype digits = std::min<qsizetype>(end - first, 99);
        key += QChar(char16_t(u'0' + digits / 10));
        key += QChar(char16_t(u'0' + digits % 10));
        key += QStringView(text).mid(first, end - first);
        i = end;
    }
    return key;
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
    QString status = row_display::status(row).text;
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
            return row_display::velocity(row);
        case SpecificLoss:
            return row_display::specificLoss(row);
        case RunLoss:
            return row_display::runLoss(row);
        case Status:
            return statusText(row);
        case Material:
            return role == Qt::EditRole ? qs(row.material) : materialName(row.material);
        case Flow:
            // A derived flow is shown to 0.01 kg/h, its tooltip the whole figure the
            // run was calculated with (the file keeps the text as typed).
            if (outcome.flowDerived && role == Qt::DisplayRole)
                return row_display::flow(row);
            if (outcome.flowDerived && role == Qt::ToolTipRole)
                return QStringLiteral("由热负荷计算的流量：%1 kg/h").arg(qs(outcome.flow));
            return qs(row.inputs.flow);
        default:
            return qs(inputText(row.inputs, column));
        }
    }
    if (role == kSortRole) {
        switch (column) {
        case Label:
            return naturalKey(row.label);
        case NominalSize:
        case RunCount:
            return qs(column == NominalSize ? outcome.nominalSize : row.inputs.runCount);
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
    if (role == Qt::ForegroundRole && column == Status) {
        const row_display::StatusKind kind =
            row.changed() ? row_display::StatusKind::Violation : row_display::status(row).kind;
        if (kind != row_display::StatusKind::None)
            return QBrush(row_display::statusColour(kind));
    }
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
    if (index.isValid() && (index.column() == Label || index.column() == Material))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.model() != this)
        return false;
    const std::string text = value.toString().toStdString();
    const std::size_t row = std::size_t(index.row());
    if (row >= m_sheet.size())
        return false;
    if (index.column() == Label) {
        if (m_sheet.row(row).label == text)
            return false;
        emit labelEditRequested(row, text);
        return m_sheet.row(row).label == text;
    }
    if (index.column() == Material) {
        // Only a series this version knows is chosen; "" and steel-form are the same.
        const design::PipeSeries* chosen = design::builtinSeriesOrDefault(text);
        if (!chosen || chosen == design::builtinSeriesOrDefault(m_sheet.row(row).material))
            return false;
        emit materialEditRequested(row, text);
        return chosen == design::builtinSeriesOrDefault(m_sheet.row(row).material);
    }
    return false;
}

void SheetModel::replaceSheet(sheet::Sheet sheet)
{
    const bool otherProfile =
        sheet.profileId() != m_sheet.profileId() || sheet.customLimits() != m_sheet.customLimits();
    beginResetModel();
    m_sheet = std::move(sheet);
    endResetModel();
    emit sheetChanged();
    if (otherProfile)
        emit profileChanged();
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

void SheetModel::setSheetProfile(const SheetProfile& profile)
{
    if (profile == this->profile())
        return;
    m_sheet.setCustomLimits(profile.custom);
    m_sheet.setProfileId(profile.id);
    if (!m_sheet.empty())
        emit dataChanged(index(0, Status), index(rowCount() - 1, Status));
    emit sheetChanged();
    emit profileChanged();
}

QString SheetModel::profileText(const sheet::Sheet& sheet)
{
    const std::string& id = sheet.profileId();
    if (id == sheet::kCustomProfileId && sheet.customLimits()) {
        const sheet::CustomLimits& c = *sheet.customLimits();
        return QStringLiteral(
            "自定义（DN50 及以下流速 ≤ %1 m/s，DN65 及以上流速 ≤ %2 m/s，比摩阻 ≤ %3 Pa/m）")
            .arg(c.maxVelocityUpToDn50)
            .arg(c.maxVelocityAbove)
            .arg(c.maxSpecificLoss);
    }
    const auto profiles = design::builtinProfiles();
    if (const design::LimitsProfile* p = design::findProfile(profiles, id))
        return qs(p->nameZh);
    return QStringLiteral("未知（%1）").arg(qs(id));
}

sheet::ReportInfo SheetModel::setSheetReportInfo(sheet::ReportInfo info)
{
    sheet::ReportInfo old = m_sheet.reportInfo();
    m_sheet.setReportInfo(std::move(info));
    emit sheetChanged();
    return old;
}

void SheetModel::recordResults()
{
    m_sheet.recordResults();
    if (!m_sheet.empty())
        emit dataChanged(index(0, Status), index(rowCount() - 1, Status));
}
