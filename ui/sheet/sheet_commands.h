#pragma once

#include "sheet/sheet.h"
#include "ui/sheet/sheet_model.h"

#include <QUndoCommand>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Every edit of the calculation sheet is one of these commands on the sheet's undo
// stack; undoing one puts the sheet back exactly as it was, rows and order. Row
// indices are the sheet's (not the sorted view's).

// Inserts rows at an index (adding the form's run appends one).
class InsertRowsCommand : public QUndoCommand {
public:
    InsertRowsCommand(
        SheetModel* model, std::size_t index, std::vector<sheet::Row> rows, const QString& text);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::size_t m_index;
    std::vector<sheet::Row> m_rows;
};

// Removes any set of rows.
class RemoveRowsCommand : public QUndoCommand {
public:
    RemoveRowsCommand(SheetModel* model, std::vector<std::size_t> rows);
    void redo() override;
    void undo() override;

private:
    struct Range {
        std::size_t first;
        std::vector<sheet::Row> rows;
    };
    SheetModel* m_model;
    std::vector<Range> m_ranges; // ascending, not touching
};

// Replaces one row's label and inputs (with the form's run).
class ReplaceRowCommand : public QUndoCommand {
public:
    ReplaceRowCommand(SheetModel* model, std::size_t index, sheet::Row row);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::size_t m_index;
    sheet::Row m_row; // the row the sheet does not hold at the moment
};

class SetLabelCommand : public QUndoCommand {
public:
    SetLabelCommand(SheetModel* model, std::size_t index, std::string label);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::size_t m_index;
    std::string m_label;
};

// Chooses another pipe series for one row.
class SetMaterialCommand : public QUndoCommand {
public:
    SetMaterialCommand(SheetModel* model, std::size_t index, std::string material);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::size_t m_index;
    std::string m_material;
};

// Names the section upstream of one row (上游管段).
class SetUpstreamCommand : public QUndoCommand {
public:
    SetUpstreamCommand(SheetModel* model, std::size_t index, std::string upstream);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::size_t m_index;
    std::string m_upstream;
};

// Changes one row's 末端压差.
class SetTerminalDropCommand : public QUndoCommand {
public:
    SetTerminalDropCommand(SheetModel* model, std::size_t index, std::string terminalDrop);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::size_t m_index;
    std::string m_terminalDrop;
};

// Gives rows other diameters, all in one step (按限值选定各管段管径).
class SetDiametersCommand : public QUndoCommand {
public:
    SetDiametersCommand(SheetModel* model, std::vector<std::pair<std::size_t, std::string>> diameters);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::vector<std::pair<std::size_t, std::string>> m_diameters; // the ones the sheet does not hold
};

// Changes the circuit's settings (热源损失, 裕量). Changes of the same setting one after
// the other (the steps of a spin box) merge into one command, which goes when it comes
// back to where it started.
class SetCircuitSettingsCommand : public QUndoCommand {
public:
    SetCircuitSettingsCommand(SheetModel* model, sheet::CircuitSettings from, sheet::CircuitSettings to);
    void redo() override;
    void undo() override;
    int id() const override { return kId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    static constexpr int kId = 2;
    SheetModel* m_model;
    sheet::CircuitSettings m_from;
    sheet::CircuitSettings m_to;
};

// Judges every row against another limits profile. Profiles chosen one after the
// other merge into one command, which goes when it comes back to where it started.
class SetProfileCommand : public QUndoCommand {
public:
    SetProfileCommand(SheetModel* model, SheetProfile from, SheetProfile to);
    void redo() override;
    void undo() override;
    int id() const override { return kId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    static constexpr int kId = 1;
    SheetModel* m_model;
    SheetProfile m_from;
    SheetProfile m_to;
};

// Changes the report's title block.
class SetReportInfoCommand : public QUndoCommand {
public:
    SetReportInfoCommand(SheetModel* model, sheet::ReportInfo info);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    sheet::ReportInfo m_info;
};

// Moves one row so that it ends up at `to`.
class MoveRowCommand : public QUndoCommand {
public:
    MoveRowCommand(SheetModel* model, std::size_t from, std::size_t to);
    void redo() override;
    void undo() override;

private:
    SheetModel* m_model;
    std::size_t m_from;
    std::size_t m_to;
};
