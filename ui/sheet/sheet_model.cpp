/*
 * Presents a sheet::Sheet as a flat Qt table: one model row per sheet row, a fixed set of columns
 * whose headings match the CSV's, cell texts taken from each row's inputs, its outcome and its
 * circuit branch, and a sort role that gives numbers or natural-order keys. Edits typed into the
 * view are not made here: setData emits a request signal and reports success only if the row
 * carries the new value once the signal returns. The setSheet* methods make the changes, signal
 * the cells they touched and call changed(). changed() compares each row's cached Shown snapshot
 * with what it shows now and signals runs of rows that differ; a Batch holds that back until the
 * outermost one ends. replaceSheet resets the model and rebuilds every snapshot.
 */
#include "ui/sheet/sheet_model.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "design/limits.h"
#include "design/pipe_series.h"
#include "sheet/csv.h"
#include "ui/circuit/circuit_display.h"
#include "ui/sheet/row_display.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A field text as the fields read it, for sorting only; a text the fields take for
// no number ("nan", "1,5", blanks) sorts first.
double sortNumber(const std::string& text)
{
    // lowest() places a text that is not a number before every parsed value, negative ones
    // included.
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
    // Only ASCII 0-9 count as digits; any other character is copied into the key unchanged.
    auto digit = [&](qsizetype i) { return text[i].unicode() >= '0' && text[i].unicode() <= '9'; };
    for (qsizetype i = 0; i < text.size();) {
        if (!digit(i)) {
            key += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && digit(end))
            ++end;
        // Leading zeros are dropped but the last digit is kept, so "007" gives "017" like "7" and
        // "0" gives "010"; labels differing only in leading zeros ("a1", "a01") get equal keys.
        qsizetype first = i;
        while (first + 1 < end && text[first] == QLatin1Char('0'))
            ++first;
        // The length is capped at 99 so that its prefix stays exactly two characters; all the
        // digits of a longer run are still appended.
        const qsizetype digits = std::min<qsizetype>(end - first, 99);
        key += QChar(char16_t(u'0' + digits / 10));
        key += QChar(char16_t(u'0' + digits % 10));
        key += QStringView(text).mid(first, end - first);
        i = end;
    }
    return key;
}

// Returns a reference into in, so the caller's RowInputs must outlive the use; every column not
// named in the switch reads runCount.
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

// The headings, in the order of the columns; units in brackets as the CSV has them.
constexpr std::array<std::string_view, SheetModel::ColumnCount> kHeadings = {
    "编号",
    "上游管段",
    "供水温度(℃)",
    "回水温度(℃)",
    "负荷(kW)",
    "流量(kg/h)",
    "管径(m)",
    "公称直径",
    "介质密度(kg/m3)",
    "管道粗糙度(m)",
    "管长(m)",
    "局部阻力系数",
    "单双程",
    "末端压差(kPa)",
    "流速(m/s)",
    "比摩阻(Pa/m)",
    "压力损失(kPa)",
    "状态",
    "不平衡率(%)",
    "需消耗压差(kPa)",
    "所需Kv",
    "管材",
};

// A constexpr linear scan, so that the static_assert below can run it at compile time.
constexpr bool csvHas(std::string_view heading)
{
    for (std::string_view column : sheet::kCsvColumns) {
        if (column == heading)
            return true;
    }
    return false;
}

// The columns the CSV has too are headed as it heads them.
static_assert([] {
    // Every heading except the three branch columns must appear in sheet::kCsvColumns, so renaming
    // a heading in only one of the two places stops the build.
    for (int c = 0; c < SheetModel::ColumnCount; ++c) {
        // The branch's figures are the circuit's, not the row's: the file has none.
        const bool branch = c == SheetModel::Imbalance || c == SheetModel::TakeUp || c == SheetModel::Kv;
        if (!branch && !csvHas(kHeadings[std::size_t(c)]))
            return false;
    }
    return true;
}());

// The sort value for a cell with no figure; it sorts before every real number.
constexpr double kNone = std::numeric_limits<double>::lowest();

// A known series shows by its Chinese name; an id with no series is shown as stored rather than
// hidden.
QString materialName(const std::string& id)
{
    if (const design::PipeSeries* series = design::builtinSeriesOrDefault(id))
        return qs(series->nameZh);
    return qs(id);
}

// When the row's result differs from the one recorded on save, the recorded line is appended so
// both can be read; this text is also the Status sort key.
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
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_sheet.size());
}

int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    // An index past the end of the sheet yields an empty variant for every role.
    if (!index.isValid() || std::size_t(index.row()) >= m_sheet.size())
        return {};
    const sheet::Row& row = m_sheet.row(std::size_t(index.row()));
    const int column = index.column();
    const auto& outcome = row.outcome;
    // The display, edit and tooltip roles share one text, except for Flow, Material and the branch
    // columns.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
        switch (column) {
        case Label:
            return qs(row.label);
        case Upstream:
            return qs(row.upstream);
        case TerminalDrop:
            return qs(row.terminalDrop);
        case Imbalance:
        case TakeUp:
        case Kv:
            return branchText(index.row(), column, role);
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
            // The editor receives the stored id while the view shows the name, so an edit hands
            // setData an id.
            return role == Qt::EditRole ? qs(row.material) : materialName(row.material);
        case Flow:
            // A derived flow is shown to 0.01 kg/h, its tooltip the whole figure the
            // run was calculated with (the file keeps the text as typed).
            if (outcome.flowDerived && role == Qt::DisplayRole)
                return row_display::flow(row);
            // The tooltip says where a derived flow came from; the circuit's row list is
            // bounds-checked against this index before it is read.
            if (outcome.flowDerived && role == Qt::ToolTipRole) {
                const auto& circuitRow = m_sheet.circuit().rows;
                if (std::size_t(index.row()) < circuitRow.size() &&
                    circuitRow[std::size_t(index.row())].summedFlow)
                    return QStringLiteral("下游各管段流量之和：%1 kg/h").arg(qs(outcome.flow));
                return QStringLiteral("由热负荷计算的流量：%1 kg/h").arg(qs(outcome.flow));
            }
            // A typed flow, and the edit role in every case, show the text as the designer typed
            // it.
            return qs(row.inputs.flow);
        default:
            return qs(inputText(row.inputs, column));
        }
    }
    // The sort role returns doubles for numeric columns and strings for text columns, so values
    // within one column always compare as the same type.
    if (role == kSortRole) {
        switch (column) {
        case Label:
            return naturalKey(row.label);
        case Upstream:
            return naturalKey(row.upstream);
        case Imbalance:
        case TakeUp:
        case Kv: {
            const sheet::Branch* branch =
                circuit_display::branchOf(m_sheet.circuit(), std::size_t(index.row()));
            if (!branch)
                return kNone;
            if (column == Imbalance)
                return branch->imbalance;
            if (column == TakeUp)
                return branch->balanced ? kNone : branch->takeUpKpa;
            return branch->kv.value_or(kNone);
        }
        case NominalSize:
        case RunCount:
            // Nominal size and run count sort as plain text, not as numbers.
            return qs(column == NominalSize ? outcome.nominalSize : row.inputs.runCount);
        case Status:
            return statusText(row);
        case Material:
            return materialName(row.material);
        case Velocity:
            // A row that has no result sorts before every row that has one.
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
    // Figures are right-aligned; the four text columns keep the default alignment.
    if (role == Qt::TextAlignmentRole && column != Label && column != Upstream && column != Status &&
        column != Material)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && column == Status) {
        // A row whose result differs from the saved one is coloured as a violation, whatever its
        // own status kind is.
        const row_display::StatusKind kind =
            row.changed() ? row_display::StatusKind::Violation : row_display::status(row).kind;
        if (kind != row_display::StatusKind::None)
            return QBrush(row_display::statusColour(kind));
    }
    if (role == Qt::ForegroundRole && column == Flow && outcome.flowDerived)
        return QBrush(QColor(0x55, 0x55, 0x55));
    if (role == Qt::ForegroundRole && (column == Imbalance || column == TakeUp || column == Kv)) {
        const sheet::Branch* branch = circuit_display::branchOf(m_sheet.circuit(), std::size_t(index.row()));
        // All three figures of an unbalanced branch take the violation colour.
        if (branch && !branch->balanced)
            return QBrush(row_display::statusColour(row_display::StatusKind::Violation));
    }
    return {};
}

// A row that is not a branch shows blank cells; the tooltip gives the branch status and the
// imbalance limit, or says that the profile sets none.
QVariant SheetModel::branchText(int row, int column, int role) const
{
    const sheet::Circuit& circuit = m_sheet.circuit();
    const sheet::Branch* branch = circuit_display::branchOf(circuit, std::size_t(row));
    if (!branch)
        return QString();
    if (role == Qt::ToolTipRole) {
        const QString status = circuit_display::branchStatus(circuit, *branch);
        if (!circuit.maxImbalance)
            return QStringLiteral("分支%1：限值标准未给出不平衡率限值").arg(status);
        return QStringLiteral("分支%1（不平衡率限值 %2 %）")
            .arg(status, circuit_display::percent(*circuit.maxImbalance));
    }
    switch (column) {
    case Imbalance:
        return circuit_display::percent(branch->imbalance);
    case TakeUp:
        return branch->balanced ? QString() : circuit_display::kpa(branch->takeUpKpa);
    default:
        return circuit_display::kv(branch->kv);
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Rows are numbered from 1 in the vertical header.
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && section >= 0 && section < ColumnCount) {
        const std::string_view heading = kHeadings[std::size_t(section)];
        QString text = QString::fromUtf8(heading.data(), qsizetype(heading.size()));
        // The unit on a line of its own keeps the columns narrow.
        if (role == Qt::DisplayRole)
            text.replace(QLatin1Char('('), QStringLiteral("\n("));
        return text;
    }
    return {};
}

// Only label, upstream, terminal drop and material can be edited in the table; every other cell is
// an input from the form or a computed figure.
Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() &&
        (index.column() == Label || index.column() == Upstream || index.column() == TerminalDrop ||
            index.column() == Material))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An index belonging to another model is refused, so that its row number is never applied to
    // this sheet.
    if (role != Qt::EditRole || !index.isValid() || index.model() != this)
        return false;
    const std::string text = value.toString().toStdString();
    const std::size_t row = std::size_t(index.row());
    if (row >= m_sheet.size())
        return false;
    if (index.column() == Label) {
        // An unchanged text returns false without emitting, so no edit is requested.
        if (m_sheet.row(row).label == text)
            return false;
        // The handler decides whether the edit is made and may refuse it; success is judged by
        // reading the label back afterwards.
        emit labelEditRequested(row, text);
        return m_sheet.row(row).label == text;
    }
    if (index.column() == Upstream) {
        if (m_sheet.row(row).upstream == text)
            return false;
        emit upstreamEditRequested(row, text);
        return m_sheet.row(row).upstream == text;
    }
    if (index.column() == TerminalDrop) {
        if (m_sheet.row(row).terminalDrop == text)
            return false;
        emit terminalDropEditRequested(row, text);
        return m_sheet.row(row).terminalDrop == text;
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
    // Compared before the move, while both profiles can still be read.
    const bool otherProfile =
        sheet.profileId() != m_sheet.profileId() || sheet.customLimits() != m_sheet.customLimits();
    beginResetModel();
    m_sheet = std::move(sheet);
    // Every snapshot is rebuilt from the new sheet, so the next changed() compares against its
    // figures and not the old sheet's.
    m_shown.resize(m_sheet.size());
    for (std::size_t i = 0; i < m_sheet.size(); ++i)
        m_shown[i] = shownNow(i);
    endResetModel();
    emit sheetChanged();
    if (otherProfile)
        emit profileChanged();
}

// True when a row's snapshot still matches its outcome and its branch figures; a branch without a
// Kv is stored as -1 on both sides of the comparison.
bool SheetModel::stillShows(const Shown& shown, std::size_t index) const
{
    const sheet::Row& row = m_sheet.row(index);
    const sheet::RowOutcome& out = row.outcome;
    if (shown.flowDerived != out.flowDerived || shown.flow != out.flow || shown.line != out.shown.line ||
        shown.status != out.statusZh || shown.nominalSize != out.nominalSize)
        return false;
    const sheet::Branch* branch = circuit_display::branchOf(m_sheet.circuit(), index);
    if (!branch)
        return !shown.branch;
    return shown.branch && shown.balanced == branch->balanced && shown.imbalance == branch->imbalance &&
        shown.takeUp == branch->takeUpKpa && shown.kv == branch->kv.value_or(-1);
}

// Takes the figures of a row that the view shows and that other rows' edits can change, for
// stillShows to compare later.
SheetModel::Shown SheetModel::shownNow(std::size_t index) const
{
    const sheet::RowOutcome& out = m_sheet.row(index).outcome;
    Shown shown{out.flow, out.shown.line, out.statusZh, out.nominalSize, out.flowDerived};
    if (const sheet::Branch* branch = circuit_display::branchOf(m_sheet.circuit(), index)) {
        shown.branch = true;
        shown.balanced = branch->balanced;
        shown.imbalance = branch->imbalance;
        shown.takeUp = branch->takeUpKpa;
        shown.kv = branch->kv.value_or(-1);
    }
    return shown;
}

// Example: of six rows, rows 1, 2 and 4 differ; the loop emits dataChanged for 1..2 when it
// reaches row 3 and for 4..4 at row 5, and the tail check covers a run that reaches the last row.
void SheetModel::reportChangedRows()
{
    const std::size_t n = m_sheet.size();
    // Keeps one snapshot per row even if the row count changed without passing through the insert
    // and remove methods.
    m_shown.resize(n);
    // Neighbouring changed rows go as one range.
    std::size_t first = n;
    for (std::size_t i = 0; i < n; ++i) {
        const bool changed = !stillShows(m_shown[i], i);
        if (changed)
            m_shown[i] = shownNow(i);
        if (changed && first == n) {
            first = i;
        } else if (!changed && first != n) {
            emit dataChanged(index(int(first), 0), index(int(i) - 1, ColumnCount - 1));
            first = n;
        }
    }
    if (first != n)
        emit dataChanged(index(int(first), 0), index(int(n) - 1, ColumnCount - 1));
}

// Inside a batch this only notes the change; the outermost Batch's destructor reports it once.
void SheetModel::changed()
{
    if (m_batch > 0) {
        m_changedInBatch = true;
        return;
    }
    reportChangedRows();
    emit sheetChanged();
}

// An RAII counter: nested batches only deepen the count, and the model must outlive each Batch.
SheetModel::Batch::Batch(SheetModel* model)
    : m_model(model)
{
    ++m_model->m_batch;
}

SheetModel::Batch::~Batch()
{
    // Only the batch that brings the count back to zero reports; the flag is cleared first, and
    // with the count at zero, changed() reports instead of deferring again.
    if (--m_model->m_batch == 0 && m_model->m_changedInBatch) {
        m_model->m_changedInBatch = false;
        m_model->changed();
    }
}

void SheetModel::insertSheetRows(std::size_t index, std::vector<sheet::Row> rows)
{
    // An empty list returns without signals, because Qt's begin calls need last >= first.
    if (rows.empty())
        return;
    const std::size_t count = rows.size();
    beginInsertRows({}, int(index), int(index + count - 1));
    for (std::size_t i = 0; i < count; ++i)
        m_sheet.insertRow(index + i, std::move(rows[i]));
    // Taken with the others' when the edit is reported: reading a figure now would
    // settle the circuit once for every range of a batch.
    m_shown.insert(m_shown.begin() + std::ptrdiff_t(index), count, Shown{});
    endInsertRows();
    changed();
}

std::vector<sheet::Row> SheetModel::removeSheetRows(std::size_t first, std::size_t count)
{
    // A zero count returns without signals, for the same reason as in insertSheetRows.
    if (count == 0)
        return {};
    beginRemoveRows({}, int(first), int(first + count - 1));
    // The removed rows are handed back to the caller.
    auto removed = m_sheet.removeRows(first, count);
    m_shown.erase(m_shown.begin() + std::ptrdiff_t(first), m_shown.begin() + std::ptrdiff_t(first + count));
    endRemoveRows();
    changed();
    return removed;
}

sheet::Row SheetModel::replaceSheetRow(std::size_t index, sheet::Row row)
{
    // A copy of the old row is kept and returned once the new one is in place.
    sheet::Row old = m_sheet.row(index);
    m_sheet.replaceRow(index, std::move(row));
    // All columns of the row are signalled; changed() then picks up other rows whose figures moved
    // through the circuit.
    emit dataChanged(this->index(int(index), 0), this->index(int(index), ColumnCount - 1));
    changed();
    return old;
}

std::string SheetModel::setSheetLabel(std::size_t index, std::string label)
{
    std::string old = m_sheet.row(index).label;
    m_sheet.setLabel(index, std::move(label));
    // Only the label cell is signalled here; rows whose branch figures change because of the new
    // label are found by changed().
    emit dataChanged(this->index(int(index), Label), this->index(int(index), Label));
    changed();
    return old;
}

std::string SheetModel::setSheetMaterial(std::size_t index, std::string material)
{
    std::string old = m_sheet.row(index).material;
    m_sheet.setMaterial(index, std::move(material));
    // All columns of the row are signalled, since its figures can change with the pipe series.
    emit dataChanged(this->index(int(index), 0), this->index(int(index), ColumnCount - 1));
    changed();
    return old;
}

std::string SheetModel::setSheetUpstream(std::size_t index, std::string upstream)
{
    std::string old = m_sheet.row(index).upstream;
    m_sheet.setUpstream(index, std::move(upstream));
    emit dataChanged(this->index(int(index), Upstream), this->index(int(index), Upstream));
    changed();
    return old;
}

std::string SheetModel::setSheetTerminalDrop(std::size_t index, std::string terminalDrop)
{
    std::string old = m_sheet.row(index).terminalDrop;
    m_sheet.setTerminalDrop(index, std::move(terminalDrop));
    emit dataChanged(this->index(int(index), TerminalDrop), this->index(int(index), TerminalDrop));
    changed();
    return old;
}

std::vector<std::pair<std::size_t, std::string>> SheetModel::setSheetDiameters(
    std::vector<std::pair<std::size_t, std::string>> diameters)
{
    std::vector<std::pair<std::size_t, std::string>> old;
    if (diameters.empty())
        return old;
    old.reserve(diameters.size());
    std::size_t low = m_sheet.size(), high = 0;
    for (const auto& [row, diameter] : diameters) {
        // The old values are read in a first pass before any is changed, so a row that is listed
        // twice records its original diameter both times, and the last new value wins.
        old.emplace_back(row, m_sheet.row(row).inputs.diameter);
        low = std::min(low, row);
        high = std::max(high, row);
    }
    // The sheet evaluates its circuit once, on the first read after all of them.
    for (auto& [row, diameter] : diameters) {
        sheet::RowInputs inputs = m_sheet.row(row).inputs;
        inputs.diameter = std::move(diameter);
        m_sheet.setInputs(row, std::move(inputs));
    }
    // Signals a single range from the lowest to the highest row edited, so rows 2 and 7 refresh
    // the Diameter cells of rows 2 to 7.
    emit dataChanged(index(int(low), Diameter), index(int(high), Diameter));
    changed();
    return old;
}

sheet::CircuitSettings SheetModel::setSheetCircuitSettings(sheet::CircuitSettings settings)
{
    sheet::CircuitSettings old = m_sheet.circuitSettings();
    // No cell is signalled here; changed() finds each row whose figures moved.
    m_sheet.setCircuitSettings(settings);
    changed();
    return old;
}

void SheetModel::moveSheetRow(std::size_t from, std::size_t to)
{
    // Qt refuses a move whose destination is the row itself or the place right after it, so from
    // == to returns before beginMoveRows.
    if (from == to)
        return;
    // Qt names the place before which the row lands, in the old numbering.
    beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
    m_sheet.moveRow(from, to);
    // The snapshot moves with its row, so changed() compares each row with its own earlier
    // figures.
    Shown moved = std::move(m_shown[from]);
    m_shown.erase(m_shown.begin() + std::ptrdiff_t(from));
    m_shown.insert(m_shown.begin() + std::ptrdiff_t(to), std::move(moved));
    endMoveRows();
    changed();
}

void SheetModel::setSheetProfile(const SheetProfile& profile)
{
    // An unchanged profile returns without signals or changed().
    if (profile == this->profile())
        return;
    m_sheet.setCustomLimits(profile.custom);
    m_sheet.setProfileId(profile.id);
    changed();
    emit profileChanged();
}

QString SheetModel::profileText(const sheet::Sheet& sheet)
{
    const std::string& id = sheet.profileId();
    // The custom profile with values shows its three limits; a custom id without values goes on to
    // the built-in lookup like any other id.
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

// The title block appears in no cell, so only sheetChanged is emitted and no rows are compared.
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
    // Once results are recorded, no row differs from its saved result, so the Status cell of every
    // row is refreshed; an empty sheet is skipped because index(-1, Status) would be invalid.
    if (!m_sheet.empty())
        emit dataChanged(index(0, Status), index(rowCount() - 1, Status));
}
