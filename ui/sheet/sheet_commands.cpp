/*
 * Implements the undo commands over SheetModel. The single-value commands swap: redo hands the
 * stored value to the model and keeps the one the model returns, so undo just calls redo again to
 * swap back. Row inserts, removals and moves call inverse model operations instead. The two
 * settings commands store both the old and the new value and merge consecutive edits that share an
 * id(). Each command keeps a raw SheetModel pointer and indices into the sheet's own row order.
 */
#include "ui/sheet/sheet_commands.h"

#include "ui/sheet/sheet_model.h"

#include <algorithm>

InsertRowsCommand::InsertRowsCommand(
    SheetModel* model, std::size_t index, std::vector<sheet::Row> rows, const QString& text)
    : QUndoCommand(text)
    , m_model(model)
    , m_index(index)
    , m_rows(std::move(rows))
{
}

void InsertRowsCommand::redo() { m_model->insertSheetRows(m_index, m_rows); }

void InsertRowsCommand::undo() { m_model->removeSheetRows(m_index, m_rows.size()); }

RemoveRowsCommand::RemoveRowsCommand(SheetModel* model, std::vector<std::size_t> rows)
    : QUndoCommand(QStringLiteral("删除 %1 行").arg(rows.size()))
    , m_model(model)
{
    // Sorting and dropping duplicates counts each index once. For example {5, 2, 3, 2} becomes {2,
    // 3, 5}, which the loop below groups into the ranges {2, 3} and {5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Neighbouring rows go as one range, so deleting all of a long sheet is one move.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] + 1)
            ++j;
        // Each range starts with j - i default rows, which only carry the count; redo replaces
        // them with the rows actually removed.
        m_ranges.push_back({rows[i], std::vector<sheet::Row>(j - i)});
        i = j;
    }
}

void RemoveRowsCommand::redo()
{
    // One look at the figures for all the ranges: a row's may change with each.
    const SheetModel::Batch batch(m_model);
    // From the last range back, so the earlier indices stay valid.
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it)
        it->rows = m_model->removeSheetRows(it->first, it->rows.size());
}

void RemoveRowsCommand::undo()
{
    const SheetModel::Batch batch(m_model);
    // Re-inserting in ascending order reverses redo. By the time each range goes back, the lower
    // ranges are already in place, so its original index is correct again.
    for (Range& range : m_ranges)
        m_model->insertSheetRows(range.first, range.rows);
}

ReplaceRowCommand::ReplaceRowCommand(SheetModel* model, std::size_t index, sheet::Row row)
    : QUndoCommand(QStringLiteral("替换第 %1 行").arg(index + 1))
    , m_model(model)
    , m_index(index)
    , m_row(std::move(row))
{
}

void ReplaceRowCommand::redo() { m_row = m_model->replaceSheetRow(m_index, std::move(m_row)); }

void ReplaceRowCommand::undo() { redo(); }

SetLabelCommand::SetLabelCommand(SheetModel* model, std::size_t index, std::string label)
    : QUndoCommand(QStringLiteral("修改第 %1 行的编号").arg(index + 1))
    , m_model(model)
    , m_index(index)
    , m_label(std::move(label))
{
}

void SetLabelCommand::redo() { m_label = m_model->setSheetLabel(m_index, std::move(m_label)); }

void SetLabelCommand::undo() { redo(); }

SetMaterialCommand::SetMaterialCommand(SheetModel* model, std::size_t index, std::string material)
    : QUndoCommand(QStringLiteral("修改第 %1 行的管材").arg(index + 1))
    , m_model(model)
    , m_index(index)
    , m_material(std::move(material))
{
}

void SetMaterialCommand::redo() { m_material = m_model->setSheetMaterial(m_index, std::move(m_material)); }

void SetMaterialCommand::undo() { redo(); }

SetUpstreamCommand::SetUpstreamCommand(SheetModel* model, std::size_t index, std::string upstream)
    : QUndoCommand(QStringLiteral("修改第 %1 行的上游管段").arg(index + 1))
    , m_model(model)
    , m_index(index)
    , m_upstream(std::move(upstream))
{
}

void SetUpstreamCommand::redo() { m_upstream = m_model->setSheetUpstream(m_index, std::move(m_upstream)); }

void SetUpstreamCommand::undo() { redo(); }

SetTerminalDropCommand::SetTerminalDropCommand(SheetModel* model, std::size_t index, std::string terminalDrop)
    : QUndoCommand(QStringLiteral("修改第 %1 行的末端压差").arg(index + 1))
    , m_model(model)
    , m_index(index)
    , m_terminalDrop(std::move(terminalDrop))
{
}

void SetTerminalDropCommand::redo()
{
    m_terminalDrop = m_model->setSheetTerminalDrop(m_index, std::move(m_terminalDrop));
}

void SetTerminalDropCommand::undo() { redo(); }

SetDiametersCommand::SetDiametersCommand(
    SheetModel* model, std::vector<std::pair<std::size_t, std::string>> diameters)
    : QUndoCommand(QStringLiteral("按限值选定管径（%1 个管段）").arg(diameters.size()))
    , m_model(model)
    , m_diameters(std::move(diameters))
{
}

void SetDiametersCommand::redo() { m_diameters = m_model->setSheetDiameters(std::move(m_diameters)); }

void SetDiametersCommand::undo() { redo(); }

// The text names the source loss whenever that value differs and the margin otherwise, so a change
// of both is titled as a source-loss change.
SetCircuitSettingsCommand::SetCircuitSettingsCommand(
    SheetModel* model, sheet::CircuitSettings from, sheet::CircuitSettings to)
    : QUndoCommand(from.sourceLossKpa != to.sourceLossKpa ? QStringLiteral("修改热源损失")
                                                          : QStringLiteral("修改扬程裕量"))
    , m_model(model)
    , m_from(from)
    , m_to(to)
{
}

void SetCircuitSettingsCommand::redo() { m_model->setSheetCircuitSettings(m_to); }

void SetCircuitSettingsCommand::undo() { m_model->setSheetCircuitSettings(m_from); }

bool SetCircuitSettingsCommand::mergeWith(const QUndoCommand* other)
{
    // QUndoStack calls mergeWith only for a command with the same id(), so the cast always meets a
    // SetCircuitSettingsCommand.
    const auto* next = static_cast<const SetCircuitSettingsCommand*>(other);
    // Only the same setting again: a change of the other one is an edit of its own.
    const bool sameSetting = (m_from.sourceLossKpa != m_to.sourceLossKpa) ==
        (next->m_from.sourceLossKpa != next->m_to.sourceLossKpa);
    // A merge also needs the next change to start where this one ends. For example, 10→11 followed
    // by 11→12 becomes 10→12, while 10→11 followed by 12→13 stays separate.
    if (!sameSetting || next->m_from != m_to)
        return false;
    m_to = next->m_to;
    // A merged change that returns to its start, such as 10→11→10, is marked obsolete, so
    // QUndoStack drops it.
    setObsolete(m_to == m_from);
    return true;
}

SetProfileCommand::SetProfileCommand(SheetModel* model, SheetProfile from, SheetProfile to)
    : QUndoCommand(QStringLiteral("更改限值标准"))
    , m_model(model)
    , m_from(std::move(from))
    , m_to(std::move(to))
{
}

void SetProfileCommand::redo() { m_model->setSheetProfile(m_to); }

void SetProfileCommand::undo() { m_model->setSheetProfile(m_from); }

bool SetProfileCommand::mergeWith(const QUndoCommand* other)
{
    // Any two profile commands merge, and the merged command keeps the first one's m_from.
    m_to = static_cast<const SetProfileCommand*>(other)->m_to;
    setObsolete(m_to == m_from);
    return true;
}

SetReportInfoCommand::SetReportInfoCommand(SheetModel* model, sheet::ReportInfo info)
    : QUndoCommand(QStringLiteral("更改计算书信息"))
    , m_model(model)
    , m_info(std::move(info))
{
}

void SetReportInfoCommand::redo() { m_info = m_model->setSheetReportInfo(std::move(m_info)); }

void SetReportInfoCommand::undo() { redo(); }

MoveRowCommand::MoveRowCommand(SheetModel* model, std::size_t from, std::size_t to)
    : QUndoCommand(to < from ? QStringLiteral("上移第 %1 行").arg(from + 1)
                             : QStringLiteral("下移第 %1 行").arg(from + 1))
    , m_model(model)
    , m_from(from)
    , m_to(to)
{
}

void MoveRowCommand::redo() { m_model->moveSheetRow(m_from, m_to); }

// The row ended up at m_to, so moving it from m_to back to m_from restores the previous order.
void MoveRowCommand::undo() { m_model->moveSheetRow(m_to, m_from); }
