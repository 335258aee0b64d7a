#pragma once

#include "sheet/sheet.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The tables of the 环路 view, over the sheet's circuit (sheet::Sheet::circuit()).
// None of them holds figures: each reads the sheet as it is asked, and refresh(),
// called after the sheet changed, tells the views what changed. Rows of the sheet are
// its indices, not those of a sorted view.

// The tree of sections: each row of the sheet under the section upstream of it,
// with its flow, size, run loss and the loss from the source to its end; rows left
// out of the circuit say why.
class SectionTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column { Section, Flow, Size, RunLoss, LossFromSource, Note, ColumnCount };

    explicit SectionTreeModel(const sheet::Sheet& sheet, QObject* parent = nullptr);

    // The sheet changed: a new shape of the tree resets the model, new figures only
    // are reported as changed.
    void refresh();
    // Whether the last refresh reset the model.
    bool wasReset() const { return m_wasReset; }

    // The sheet row an index shows, and the index of a sheet row (column 0).
    std::size_t sheetRow(const QModelIndex& index) const { return std::size_t(index.internalId()); }
    QModelIndex indexOf(std::size_t row) const;
    // How deep a row hangs (0 at the top).
    int depth(std::size_t row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // What a row shows, as last reported; compared in place, copied only when changed.
    struct Shown {
        std::string label, flow, line, nominalSize, diameter;
        double lossFromSource = 0;
        sheet::LeftOutReason leftOut = sheet::LeftOutReason::None;
        std::optional<std::size_t> reasonRow;
        bool critical = false;
        bool regulate = false;
        double takeUp = 0, kv = -1;
    };
    bool stillShows(const Shown& shown, std::size_t row) const;
    Shown shownNow(std::size_t row) const;
    const std::vector<int>& childrenOf(const QModelIndex& parent) const;

    const sheet::Sheet& m_sheet;
    std::vector<int> m_parent;                // per sheet row; -1 at the top
    std::vector<std::vector<int>> m_children; // per sheet row, and the top at the end
    std::vector<int> m_position;              // per sheet row: its place under its parent
    std::vector<Shown> m_shown;
    bool m_wasReset = false;
};

// The loops: each path from the source to a terminal, its loss, the pressure left
// over against the most unfavourable one and the Kv that takes it up.
class LoopsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The path last: it takes the width left and is cut short at its end, the figures
    // always in view.
    enum Column { Loss, LeftOver, Kv, Critical, Path, ColumnCount };

    explicit LoopsModel(const sheet::Sheet& sheet, QObject* parent = nullptr);
    void refresh();
    // The sheet rows of a loop, from the source on.
    std::vector<std::size_t> loopRows(int loop) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const sheet::Sheet& m_sheet;
    int m_rows = 0;
};

// The branching points: each branch with its loss, imbalance, status and, where it
// needs regulating, the pressure to take up and the Kv that does.
class BalanceModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { At, First, Loss, Imbalance, Status, TakeUp, Kv, ColumnCount };

    explicit BalanceModel(const sheet::Sheet& sheet, QObject* parent = nullptr);
    void refresh();
    // The branch a table row shows.
    const sheet::Branch& branch(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const sheet::Sheet& m_sheet;
    // Per table row: the branching and the branch.
    std::vector<std::pair<std::size_t, std::size_t>> m_branches;
};
