#pragma once

#include "sheet/sheet.h"

#include <QAbstractTableModel>

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class InsertRowsCommand;
class MoveRowCommand;
class RemoveRowsCommand;
class ReplaceRowCommand;
class SetCircuitSettingsCommand;
class SetDiametersCommand;
class SetLabelCommand;
class SetMaterialCommand;
class SetProfileCommand;
class SetTerminalDropCommand;
class SetUpstreamCommand;
class SheetDocument;

// The calculation sheet as a table: one row a pipe run, the columns of the sheet's
// CSV (label, the section upstream, inputs as typed, nominal size, the terminal drop,
// results as the result line shows them, status, material) and, for a section that
// starts a branch, the branch's balance. The model holds the rows and knows nothing of
// undo: its editing functions are private, for the undo commands
// (ui/sheet/sheet_commands.h) that the document (ui/sheet/sheet_document.h) pushes, so
// no edit can go around the undo stack. The label, the section upstream, the terminal
// drop and the material are edited in the table itself: setData asks for those edits
// with the ...EditRequested signals, and the document pushes them. Nothing is
// recalculated when a cell is painted: each row's outcome and the circuit are computed
// by the sheet when it changes. An edit of one row can change the figures of others
// (a flow summed upstream, a branch's balance): after each edit every row whose shown
// figures changed is reported with dataChanged, and only those.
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
        Upstream, // 上游管段, typed or picked from the labels (ui/sheet/upstream_delegate.h)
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
        TerminalDrop,
        Velocity,
        SpecificLoss,
        RunLoss,
        Status,
        // The balance of the branch a section starts; empty for other rows.
        Imbalance,
        TakeUp,
        Kv,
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
    // Another 上游管段 or 末端压差 was typed in the table for a row of the sheet.
    void upstreamEditRequested(std::size_t row, const std::string& upstream);
    void terminalDropEditRequested(std::size_t row, const std::string& terminalDrop);

private:
    friend class InsertRowsCommand;
    friend class MoveRowCommand;
    friend class RemoveRowsCommand;
    friend class ReplaceRowCommand;
    friend class SetCircuitSettingsCommand;
    friend class SetDiametersCommand;
    friend class SetLabelCommand;
    friend class SetMaterialCommand;
    friend class SetProfileCommand;
    friend class SetReportInfoCommand;
    friend class SetTerminalDropCommand;
    friend class SetUpstreamCommand;
    friend class SheetDocument;

    // The editing functions the undo commands use. Indices are the sheet's.
    void replaceSheet(sheet::Sheet sheet);
    void insertSheetRows(std::size_t index, std::vector<sheet::Row> rows);
    std::vector<sheet::Row> removeSheetRows(std::size_t first, std::size_t count);
    sheet::Row replaceSheetRow(std::size_t index, sheet::Row row);                 // returns the old row
    std::string setSheetLabel(std::size_t index, std::string label);               // returns the old label
    std::string setSheetMaterial(std::size_t index, std::string material);         // returns the old id
    std::string setSheetUpstream(std::size_t index, std::string upstream);         // returns the old text
    std::string setSheetTerminalDrop(std::size_t index, std::string terminalDrop); // returns the old text
    // Gives each listed row the diameter text beside it; returns the old ones.
    std::vector<std::pair<std::size_t, std::string>> setSheetDiameters(
        std::vector<std::pair<std::size_t, std::string>> diameters);
    sheet::CircuitSettings setSheetCircuitSettings(sheet::CircuitSettings settings); // returns the old ones
    void moveSheetRow(std::size_t from, std::size_t to);
    void setSheetProfile(const SheetProfile& profile);
    sheet::ReportInfo setSheetReportInfo(sheet::ReportInfo info); // returns the old one
    // After a save: the shown results become the recorded ones.
    void recordResults();

    // The balance of the branch a row starts, as the column shows it.
    QVariant branchText(int row, int column, int role) const;
    // What a row shows besides its inputs: its figures, its status and its branch's
    // balance, as last reported.
    struct Shown {
        std::string flow, line, status, nominalSize;
        bool flowDerived = false;
        bool branch = false, balanced = true;
        double imbalance = 0, takeUp = 0, kv = -1;
    };
    // Whether the row still shows that; and taking what it shows now.
    bool stillShows(const Shown& shown, std::size_t row) const;
    Shown shownNow(std::size_t row) const;
    // Several edits of one command (the ranges of a deletion): what they change is
    // reported, and sheetChanged emitted, once, when the last batch ends; the rows
    // inserted, removed or moved are reported at once all the same.
    class Batch {
    public:
        explicit Batch(SheetModel* model);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SheetModel* m_model;
    };
    // After an edit: the rows whose figures changed, then sheetChanged (or both at the
    // end of a batch).
    void changed();
    // After an edit: every row whose shown figures changed is reported (m_shown holds
    // what each row showed before, in the sheet's present order). Compared in place:
    // a 10,000-row sheet is looked through in a fraction of a millisecond.
    void reportChangedRows();

    sheet::Sheet m_sheet;
    std::vector<Shown> m_shown;
    int m_batch = 0;
    bool m_changedInBatch = false;
};
