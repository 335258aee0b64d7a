#pragma once

#include "sheet/circuit.h"

#include <QDockWidget>
#include <QTimer>

#include <cstddef>
#include <vector>

class BalanceModel;
class CircuitDrawing;
class LoopsModel;
class QDoubleSpinBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QTableView;
class QTreeView;
class SectionTreeModel;
class SheetDocument;

// The 环路 view: the sheet's rows as the heating system's pipe tree. Above, the
// circuit's settings (热源损失, 裕量, each change an edit of the sheet) and the pump
// head; beside each other, the tables (the tree of sections, the loops, the balance at
// the branching points) and the drawing of the system. Everything follows the sheet:
// after any number of edits in one turn of the event loop it refreshes once, and not
// at all while it is hidden (it catches up when shown).
class CircuitDock : public QDockWidget {
    Q_OBJECT

public:
    explicit CircuitDock(SheetDocument* document, QWidget* parent = nullptr);

    QTreeView* treeView() const { return m_treeView; }
    QTableView* loopsView() const { return m_loopsView; }
    QTableView* balanceView() const { return m_balanceView; }
    QTabWidget* tabs() const { return m_tabs; }
    CircuitDrawing* drawing() const { return m_drawing; }
    QDoubleSpinBox* sourceLossBox() const { return m_sourceLoss; }
    QDoubleSpinBox* marginBox() const { return m_margin; }
    QLabel* summaryLabel() const { return m_summary; }
    SectionTreeModel* treeModel() const { return m_treeModel; }
    LoopsModel* loopsModel() const { return m_loopsModel; }
    BalanceModel* balanceModel() const { return m_balanceModel; }

    // How many times the view has refreshed (once per turn of the event loop at most).
    int refreshCount() const { return m_refreshes; }
    // Refreshes now if the sheet changed since the last refresh.
    void refreshNow();

signals:
    // A loop, a branch or a section was chosen: the sheet rows it is made of.
    void rowsSelected(const std::vector<std::size_t>& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void showSettings();
    void refreshTree();
    void placeSplitter();
    void settingsEdited(const sheet::CircuitSettings& settings);

    SheetDocument* m_document;
    SectionTreeModel* m_treeModel;
    LoopsModel* m_loopsModel;
    BalanceModel* m_balanceModel;
    QLabel* m_summary;
    QDoubleSpinBox* m_sourceLoss;
    QDoubleSpinBox* m_margin;
    QSplitter* m_splitter;
    QTabWidget* m_tabs;
    QTreeView* m_treeView;
    QTableView* m_loopsView;
    QTableView* m_balanceView;
    CircuitDrawing* m_drawing;
    QLabel* m_zoom;
    QTimer m_refreshTimer;
    bool m_dirty = true;
    bool m_treeStale = true;   // the tree's model waits for its page to be shown
    bool m_treeOpened = false; // its rows opened for the first time
    bool m_showingSettings = false;
    bool m_splitterMoved = false; // by the user: the dock leaves the sizes alone
    int m_balanceWidth = 0;       // the balance table's columns at their own widths
    int m_refreshes = 0;
};
