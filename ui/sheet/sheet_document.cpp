/*
 * Holds one open sheet's model and undo stack. It turns each requested edit into a command pushed
 * on the stack, after checking the edit against the sheet's row-count and text-size limits; when a
 * limit would be crossed it emits refused() and changes nothing. The model's in-cell edit requests
 * are routed back through the same setters, so typing in the table also produces undoable
 * commands. Any change to the rows or to the stack starts a single-shot timer. Its timeout writes
 * the recovery file while the stack is not clean and removes it otherwise. Saving, resetting and
 * closing drive that same recovery slot directly.
 */
#include "ui/sheet/sheet_document.h"

#include "design/pipe_series.h"
#include "sheet/sheet_file.h"
#include "ui/sheet/sheet_commands.h"
#include "ui/sheet/sheet_model.h"

#include <QFileInfo>
#include <QUndoStack>

#include <filesystem>

// The model and the stack are created with this object as parent, so Qt deletes them with it and
// the defaulted destructor needs no cleanup of its own.
SheetDocument::SheetDocument(QObject* parent)
    : QObject(parent)
    , m_model(new SheetModel(this))
    , m_stack(new QUndoStack(this))
{
    // The model does not change its own rows for these edits; it only asks. The setters below then
    // decide whether a command is pushed, so an unchanged or over-limit edit leaves nothing on the
    // undo stack.
    connect(m_model, &SheetModel::labelEditRequested, this,
        [this](std::size_t row, const std::string& label) { setLabel(row, label); });
    connect(m_model, &SheetModel::materialEditRequested, this,
        [this](std::size_t row, const std::string& material) { setMaterial(row, material); });
    connect(m_model, &SheetModel::upstreamEditRequested, this,
        [this](std::size_t row, const std::string& upstream) { setUpstream(row, upstream); });
    connect(m_model, &SheetModel::terminalDropEditRequested, this,
        [this](std::size_t row, const std::string& drop) { setTerminalDrop(row, drop); });
    connect(m_model, &SheetModel::profileChanged, this, &SheetDocument::profileChanged);
    m_recoveryTimer.setSingleShot(true);
    m_recoveryTimer.setInterval(kRecoveryDelayMs);
    connect(&m_recoveryTimer, &QTimer::timeout, this, &SheetDocument::updateRecovery);
    // Every change of the rows or of the stack (an undo to the saved state too)
    // reaches the recovery file within the delay of that change.
    connect(m_model, &SheetModel::sheetChanged, this, &SheetDocument::changed);
    connect(m_stack, &QUndoStack::indexChanged, this, &SheetDocument::changed);
    // isModified() reads the stack's clean state, so the title is re-announced whenever that state
    // flips, in either direction.
    connect(m_stack, &QUndoStack::cleanChanged, this, [this] {
        changed();
        emit titleChanged();
    });
}

SheetDocument::~SheetDocument() = default;

const sheet::Sheet& SheetDocument::sheet() const { return m_model->sheet(); }

QString SheetDocument::displayName() const
{
    return m_path.isEmpty() ? QStringLiteral("未命名计算表") : QFileInfo(m_path).fileName();
}

bool SheetDocument::isModified() const { return !m_stack->isClean(); }

void SheetDocument::changed()
{
    // Not restarted by later changes: a steady stream of edits still reaches the
    // file in time, and a change after a write starts the timer again.
    if (!m_recoveryTimer.isActive())
        m_recoveryTimer.start();
}

bool SheetDocument::rowFits(const sheet::Row& row)
{
    if (sheet::rowTextFits(row))
        return true;
    // The message gives both the limit and this row's own byte count, so the user sees by how much
    // the row is over.
    emit refused(
        QStringLiteral("一行的编号、各项输入和管材合计不能超过 %1 字节（此行为 %2 字节），本次修改未执行。")
            .arg(sheet::kMaxRowTextBytes)
            .arg(sheet::rowTextBytes(row)));
    return false;
}

bool SheetDocument::insertRows(std::size_t index, std::vector<sheet::Row> rows, const QString& text)
{
    // The row count is checked before any row's texts, so that limit is reported first. After
    // that, the first row over the text limit refuses the whole insertion, and no rows are
    // inserted.
    if (!sheet().canAddRows(rows.size())) {
        emit refused(QStringLiteral("计算表最多 %1 行，现有 %2 行，无法再添加 %3 行。")
                         .arg(sheet::kMaxRows)
                         .arg(sheet().size())
                         .arg(rows.size()));
        return false;
    }
    for (const sheet::Row& row : rows) {
        if (!rowFits(row))
            return false;
    }
    m_stack->push(new InsertRowsCommand(m_model, index, std::move(rows), text));
    return true;
}

void SheetDocument::removeRows(std::vector<std::size_t> rows)
{
    // An empty selection pushes nothing, so no empty entry appears in the undo history.
    if (!rows.empty())
        m_stack->push(new RemoveRowsCommand(m_model, std::move(rows)));
}

bool SheetDocument::replaceRow(std::size_t index, sheet::Row row)
{
    // Precondition: index names an existing row; unlike the setters below, there is no bound check
    // here.
    const sheet::Row& old = sheet().row(index);
    // Only the inputs and the label are compared. A row differing only in material, upstream or
    // terminal drop counts as unchanged here.
    if (row.inputs == old.inputs && row.label == old.label)
        return false;
    if (!rowFits(row))
        return false;
    m_stack->push(new ReplaceRowCommand(m_model, index, std::move(row)));
    return true;
}

void SheetDocument::setLabel(std::size_t index, std::string label)
{
    if (index >= sheet().size() || sheet().row(index).label == label)
        return;
    // The row is copied with the new text so that the limit is judged on the row as it would be
    // after the edit. The command itself receives only the new label.
    sheet::Row edited = sheet().row(index);
    edited.label = label;
    if (rowFits(edited))
        m_stack->push(new SetLabelCommand(m_model, index, std::move(label)));
}

void SheetDocument::setMaterial(std::size_t index, std::string material)
{
    if (index >= sheet().size())
        return;
    const design::PipeSeries* chosen = design::builtinSeriesOrDefault(material);
    // Both ids are mapped to series pointers and compared by pointer, so two spellings of the same
    // series push nothing, and a null result for the new id is dropped without a message.
    if (!chosen || chosen == design::builtinSeriesOrDefault(sheet().row(index).material))
        return;
    sheet::Row edited = sheet().row(index);
    edited.material = material;
    if (rowFits(edited))
        m_stack->push(new SetMaterialCommand(m_model, index, std::move(material)));
}

void SheetDocument::setUpstream(std::size_t index, std::string upstream)
{
    if (index >= sheet().size() || sheet().row(index).upstream == upstream)
        return;
    sheet::Row edited = sheet().row(index);
    edited.upstream = upstream;
    if (rowFits(edited))
        m_stack->push(new SetUpstreamCommand(m_model, index, std::move(upstream)));
}

void SheetDocument::setTerminalDrop(std::size_t index, std::string terminalDrop)
{
    if (index >= sheet().size() || sheet().row(index).terminalDrop == terminalDrop)
        return;
    sheet::Row edited = sheet().row(index);
    edited.terminalDrop = terminalDrop;
    if (rowFits(edited))
        m_stack->push(new SetTerminalDropCommand(m_model, index, std::move(terminalDrop)));
}

bool SheetDocument::autosize()
{
    // Only rows whose diameter would change come back, so an empty result means there is nothing
    // to push and the stack stays as it was.
    auto diameters = sheet::autosizedDiameters(sheet());
    if (diameters.empty())
        return false;
    m_stack->push(new SetDiametersCommand(m_model, std::move(diameters)));
    return true;
}

void SheetDocument::setCircuitSettings(sheet::CircuitSettings settings)
{
    if (settings.valid() && settings != sheet().circuitSettings())
        m_stack->push(new SetCircuitSettingsCommand(m_model, sheet().circuitSettings(), settings));
}

void SheetDocument::moveRow(std::size_t from, std::size_t to)
{
    if (from != to)
        m_stack->push(new MoveRowCommand(m_model, from, to));
}

void SheetDocument::setProfile(const SheetProfile& profile)
{
    if (profile == m_model->profile())
        return;
    // A sheet with no rows, no file and no undo history has nothing to protect, so it takes the
    // profile directly and stays unmodified. Every other case goes through a command that keeps
    // the old profile for undo.
    if (sheet().empty() && m_path.isEmpty() && m_stack->count() == 0) {
        m_model->setSheetProfile(profile);
        return;
    }
    m_stack->push(new SetProfileCommand(m_model, m_model->profile(), profile));
}

void SheetDocument::setReportInfo(sheet::ReportInfo info)
{
    if (info == sheet().reportInfo())
        return;
    // The limit counts the profile id together with the report info. The message subtracts the
    // id's size from the total, so the number shown is the report info's part alone.
    if (const std::size_t bytes = sheet::headTextBytes(sheet().profileId(), info);
        bytes > sheet::kMaxHeadTextBytes) {
        emit refused(
            QStringLiteral("计算书信息各项合计 %1 字节，连同限值方案名称不能超过 %2 字节，本次修改未执行。")
                .arg(bytes - sheet().profileId().size())
                .arg(sheet::kMaxHeadTextBytes));
        return;
    }
    m_stack->push(new SetReportInfoCommand(m_model, std::move(info)));
}

void SheetDocument::reset(sheet::Sheet sheet, const QString& path, bool modified)
{
    m_model->replaceSheet(std::move(sheet));
    // clear() empties the history and leaves the stack clean. resetClean() then leaves no clean
    // index at all, so a recovered or imported sheet stays modified, even after undoing, until it
    // is saved.
    m_stack->clear();
    if (modified)
        m_stack->resetClean();
    m_path = path;
    emit titleChanged();
    // Starting the timer here means a modified reset gets its recovery file within the delay, and
    // a clean one has any earlier recovery file removed.
    changed();
}

std::optional<sheet::WriteError> SheetDocument::saveTo(const QString& path)
{
    // On a write failure nothing in the document changes: the path, the clean state and the
    // recovery file stay as they were.
    if (auto error = sheet::saveSheetFile(sheet(), std::filesystem::path(path.toStdU16String())))
        return error;
    m_model->recordResults();
    m_path = QFileInfo(path).absoluteFilePath();
    // setClean() must come before updateRecovery(), so that isModified() is already false and the
    // recovery file is removed rather than rewritten.
    m_stack->setClean();
    updateRecovery();
    emit titleChanged();
    return std::nullopt;
}

void SheetDocument::updateRecovery()
{
    // A direct call does the pending timer's work, so the pending timeout is dropped.
    m_recoveryTimer.stop();
    if (!isModified()) {
        m_recovery.remove();
        return;
    }
    // The document's path goes into the recovery file, empty for a sheet never saved. A failed
    // write is only logged; the edit that caused it stands.
    const QString error = m_recovery.write(sheet(), m_path);
    if (!error.isEmpty())
        qWarning("recovery file not written: %s", qUtf8Printable(error));
}

void SheetDocument::closed(bool terminating)
{
    m_recoveryTimer.stop();
    // At session end the unsaved sheet is written to the recovery file (or the file is removed if
    // the sheet is clean). An ordinary close removes the file in either case.
    if (terminating)
        updateRecovery();
    else
        m_recovery.remove();
}
