#pragma once

#include "sheet/sheet.h"

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

class QUndoStack;

// The calculation sheet as a table: one row a pipe run, the columns of the sheet's
// CSV (label, inputs as typed, nominal size, results as the result line shows them,
// status, material). The model owns the document; every change a user makes goes
// through the undo stack's commands (ui/sheet/sheet_commands.h), which call the
// editing functions below. Only the label and the material are edited in the table
// itself, and those edits are pushed as commands too. Nothing is recalculated when a cell is painted: each
// row's outcome is computed once, when the row enters the sheet.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Label,
        SupplyTemperature,
        ReturnTemperature,
        Load,
        Flow,
        Diameter,
        NominalSize,
        Density,
        Roughness,
        Length,
        Coefficient,
        RunCount,
        Velocity,
        SpecificLoss,
        RunLoss,
        Status,
        Material, // the series' name shown, its id edited (ui/sheet/material_delegate.h)
        ColumnCount
    };
    // The role the view sorts by: numbers as numbers (a text that is no number sorts
    // first), texts as texts.
    static constexpr int kSortRole = Qt::UserRole;

    explicit SheetModel(QObject* parent = nullptr);

    // Label edits made in the table are pushed here; without a stack they are refused.
    void setUndoStack(QUndoStack* stack) { m_stack = stack; }

    const sheet::Sheet& sheet() const { return m_sheet; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The editing functions the undo commands use. Indices are the sheet's.
    void replaceSheet(sheet::Sheet sheet);
    void insertSheetRows(std::size_t index, std::vector<sheet::Row> rows);
    std::vector<sheet::Row> removeSheetRows(std::size_t first, std::size_t count);
    sheet::Row replaceSheetRow(std::size_t index, sheet::Row row);         // returns the old row
    std::string setSheetLabel(std::size_t index, std::string label);       // returns the old label
    std::string setSheetMaterial(std::size_t index, std::string material); // returns the old id
    void moveSheetRow(std::size_t from, std::size_t to);
    std::string setSheetProfile(std::string profileId); // returns the old id
    // After a save: the shown results become the recorded ones.
    void recordResults();

signals:
    // Any change of the rows: the totals are due again.
    void sheetChanged();

private:
    sheet::Sheet m_sheet;
    QUndoStack* m_stack = nullptr;
};
