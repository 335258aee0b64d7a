#pragma once

#include <QDockWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class SheetModel;

// The calculation sheet below the form: the limits profile the sheet is judged by
// above the table of runs (sortable by any column through a proxy; the label edited
// in place), the totals line under it, and the sheet's actions in its context menu.
class SheetDock : public QDockWidget {
    Q_OBJECT

public:
    SheetDock(SheetModel* model, const QList<QAction*>& contextActions, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }
    QLabel* totalsLabel() const { return m_totals; }
    QLabel* profileLabel() const { return m_profile; }

    // The selected rows, as the sheet's indices, ascending.
    std::vector<std::size_t> selectedRows() const;
    // The sheet index of the current row, if any.
    std::optional<std::size_t> currentRow() const;
    // Makes a sheet row the current and only selected one, scrolled into view.
    void selectRow(std::size_t row);
    // Makes sheet rows the selection (the first of them current and in view), in
    // whatever order the view shows them.
    void selectRows(const std::vector<std::size_t>& rows);
    // Back to the sheet's own order (before moving rows).
    void unsort();

signals:
    // A row was double-clicked outside the label: recall it.
    void rowActivated(std::size_t row);

private:
    void updateTotals();
    void updateProfile();

    SheetModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_view;
    QLabel* m_totals;
    QLabel* m_profile;
};
