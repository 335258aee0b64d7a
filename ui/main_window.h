#pragma once

#include <QMainWindow>
#include <QPointer>

class AssistantDock;
class CircuitDock;
class Form1;
class QAction;
class QMenu;
class QSettings;
class SheetDock;
class SheetEditor;

// The application window: the calculator form, unchanged and at its fixed size,
// as the central widget in the top left corner; a menu bar above it; the design
// assistant and the 环路 view as docks beside it and the calculation sheet below,
// across the whole width, each created the first time it is shown. The window is sized freely and
// the docks take the rest. The window's size, which docks are open and where, and
// the assistant's limits profile are kept in the user's settings.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Form1* form() const { return m_form; }
    // The assistant, or nullptr while it has never been shown.
    AssistantDock* assistant() const;
    QAction* assistantAction() const { return m_assistantAction; }
    // The calculation sheet: its document and actions, and its dock (nullptr while
    // it has never been shown).
    SheetEditor* sheetEditor() const { return m_sheetEditor; }
    SheetDock* sheetDock() const;
    QAction* sheetAction() const { return m_sheetAction; }

    // The 环路 view (nullptr while it has never been shown).
    CircuitDock* circuitDock() const;
    QAction* circuitAction() const { return m_circuitAction; }

    void showAssistant(bool show);
    void showCircuit(bool show);
    void showHelp();
    void showAbout();
    void showSheet(bool show);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createMenus();
    AssistantDock* ensureAssistant();
    SheetDock* ensureSheet();
    CircuitDock* ensureCircuit();
    void updateTitle();
    void fitCorner();
    void growToFit();
    void placeSheet();
    void restoreSettings();
    void saveSettings() const;

    Form1* m_form = nullptr;
    QWidget* m_corner = nullptr; // the central widget, the form in its top left corner
    QPointer<AssistantDock> m_assistant;
    QAction* m_assistantAction = nullptr;
    // The assistant's remembered profile and place, kept until it is created.
    QString m_profileId;
    QString m_materialId; // the assistant's pipe series; "" until one was remembered
    Qt::DockWidgetArea m_area = Qt::RightDockWidgetArea;
    bool m_floating = false;
    QByteArray m_floatingGeometry;

    SheetEditor* m_sheetEditor = nullptr;
    QPointer<SheetDock> m_sheetDock;
    // The sheet's height came from the saved window state.
    bool m_sheetPlaced = false;
    QAction* m_sheetAction = nullptr;
    QMenu* m_sheetMenu = nullptr;
    QPointer<CircuitDock> m_circuitDock;
    QAction* m_circuitAction = nullptr;
    // The session ends (SIGTERM, SIGHUP): close without asking, keep the sheet in the recovery file.
    bool m_terminating = false;
};
