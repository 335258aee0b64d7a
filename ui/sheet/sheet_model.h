#pragma once

#include "sheet/sheet.h"

#include <QAbstractTableModel>

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class InsertRowsCommand;
class MoveRowCommand;
class RemoveRowsCommand;
class ReplaceRowCommand;
class SetLabelCommand;
class SetMaterialCommand;
class SetProfileCommand;
class SheetDocument;

// The calculation sheet as a table: one row a pipe run, the columns of the sheet's
// CSV (label, inputs as typed, nominal size, results as the result line shows them,
// status, material). The model holds the rows and knows nothing of undo: its editing
// functions are private, for the undo commands (ui/sheet/sheet_commands.h) that the
// document (ui/sheet/sheet_document.h) pushes, so no edit can go around the undo
// stack. Only the label and the material are edited in the table itself: setData asks
// for those edits with labelEditRequested and materialEditRequested, and the document
// pushes them. Nothing is recalculated when a
// cell is painted: each row's outcome is computed once, when the row enters the sheet.
// What the sheet is judged by: a profile's id and the custom profile's values
// (kept whichever profile is chosen, so that choosing 自定义 again finds them).
struct SheetProfile {
    std::string id;
    std::optional<sheet::CustomLimits> custom;
    bool operator==(const SheetProfile&) const = default;
};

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
    // The role the view sorts by: inputs as the fields read them (a text that is no
    // number for them sorts first), results as numbers, labels in natural order
    // (2 before 10), other texts as texts.
    static constexpr int kSortRole = Qt::UserRole;

    explicit SheetModel(QObject* parent = nullptr);

    const sheet::Sheet& sheet() const { return m_sheet; }
    SheetProfile profile() const { return {m_sheet.profileId(), m_sheet.customLimits()}; }
    // The profile as the sheet's header and report name it: "室内供暖·一般", the custom
    // profile with its values, or an id this program does not know.
    static QString profileText(const sheet::Sheet& sheet);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // Any change of the rows: the totals are due again.
    void sheetChanged();
    // The sheet's limits profile changed.
    void profileChanged();
    // A label was edited in the table (a row of the sheet, not of a sorted view).
    void labelEditRequested(std::size_t row, const std::string& label);
    // Another pipe series was chosen in the table for a row of the sheet: the id of a
    // series this version knows, other than the row's own.
    void materialEditRequested(std::size_t row, const std::string& material);

private:
    friend class InsertRowsCommand;
    friend class MoveRowCommand;
    friend class RemoveRowsCommand;
    friend class ReplaceRowCommand;
    friend class SetLabelCommand;
    friend class SetMaterialCommand;
    friend class SetProfileCommand;
    friend class SetReportInfoCommand;
    friend class SheetDocument;

    // The editing functions the undo commands use. Indices are the sheet's.
    void replaceSheet(sheet::Sheet sheet);
    void insertSheetRows(std::size_t index, std::vector<sheet::Row> rows);
    std::vector<sheet::Row> removeSheetRows(std::size_t first, std::size_t count);
    sheet::Row replaceSheetRow(std::size_t index, sheet::Row row);         // returns the old row
    std::string setSheetLabel(std::size_t index, std::string label);       // returns the old label
    std::string setSheetMaterial(std::size_t index, std::string material); // returns the old id
    void moveSheetRow(std::size_t from, std::size_t to);
    void setSheetProfile(const SheetProfile& profile);
    sheet::ReportInfo setSheetReportInfo(sheet::ReportInfo info); // returns the old one
    // After a save: the shown results become the recorded ones.
    void recordResults();

    sheet::Sheet m_sheet;
};
