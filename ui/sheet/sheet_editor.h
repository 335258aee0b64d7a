#pragma once

#include "design/pipe_series.h"
#include "sheet/sheet.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstddef>

class QAction;
class QMenu;
class QUndoStack;
class SheetDock;
class SheetModel;

// The calculation sheet's document and everything done with it: the rows taken
// from and recalled into the form, undo and redo, opening, saving, the exports and
// printing, the question before unsaved changes are dropped, and the recovery file.
// The window shows its actions in its menus and its table in a SheetDock.
class SheetEditor : public QObject {
    Q_OBJECT

public:
    enum class ExportFormat { Xlsx, Csv, Pdf };

    // form: the calculator form whose fields are read and written (found by their
    // object names); window: the parent of dialogs and of the actions.
    SheetEditor(QWidget* form, QWidget* window);
    ~SheetEditor() override;

    SheetModel* model() const { return m_model; }
    QUndoStack* undoStack() const { return m_stack; }
    // The sheet's file, or "" for a sheet never saved.
    const QString& filePath() const { return m_path; }
    bool isModified() const;

    // The table whose selection the row actions act on.
    void setDock(SheetDock* dock);

    // Actions by object name: sheetAddAction, sheetReplaceAction, sheetRecallAction,
    // sheetDeleteAction, sheetMoveUpAction, sheetMoveDownAction, sheetUndoAction,
    // sheetRedoAction; fileNewAction, fileOpenAction, fileSaveAction, fileSaveAsAction,
    // exportXlsxAction, exportCsvAction, exportPdfAction, printAction.
    QList<QAction*> rowActions() const { return m_rowActions; } // with separators, for menus
    // Those whose keys work anywhere in the window, before the table exists too.
    QList<QAction*> windowActions() const { return m_windowActions; }
    QAction* action(const char* objectName) const;
    QList<QAction*> fileActions() const { return m_fileActions; } // 新建 ... 另存为 (recent menu apart)
    QList<QAction*> exportActions() const { return m_exportActions; }
    QAction* printAction() const { return m_print; }
    QMenu* recentMenu() const { return m_recentMenu; }

    // The form's run as a sheet row's inputs, texts as typed.
    sheet::RowInputs formInputs() const;

    void addFromForm();
    void replaceFromForm();
    void recallSelected();
    // Puts a row's texts into the form's fields as typing them would, so that the
    // form's result line ends up the row's.
    void recall(std::size_t row);
    void deleteSelected();
    void moveSelected(int step);
    // Judges the rows against a built-in limits profile (the one chosen in the design
    // assistant): an edit of the sheet, undone like any other; an empty sheet never
    // saved just takes it. Other ids (the assistant's custom profile) change nothing.
    void setProfile(const std::string& profileId);
    // The pipe series a row added from the form takes (the assistant's choice); an id
    // this version does not know gives steel-form.
    void setNewRowMaterial(const std::string& material)
    {
        m_newRowMaterial =
            design::builtinSeriesOrDefault(material) ? material : std::string(design::kDefaultSeriesId);
    }

    // Each asks first when unsaved changes would be lost; false when the user
    // cancelled or the file was refused (with a message naming it; the sheet open
    // before stays as it was).
    bool newSheet();
    bool openFile(const QString& path);
    bool save();
    bool saveAs();
    bool saveTo(const QString& path);
    // Returns the reason on failure, or "".
    QString exportTo(ExportFormat format, const QString& path) const;

    // Whether the window may close: asks 保存 / 不保存 / 取消 when there are unsaved changes.
    bool maybeClose();
    // The window closes for good: the recovery file goes (a clean close), or, when
    // the session is ending (SIGTERM, SIGHUP), the sheet is written to it.
    void closed(bool terminating);
    // At start: offers a sheet found in the recovery file (恢复 / 放弃).
    void offerRecovery();
    // Writes the recovery file now if there are unsaved changes, else removes it.
    void updateRecovery();

signals:
    // The file name or the modified state changed.
    void titleChanged();
    // The sheet should be shown (a row was added to it).
    void showRequested();
    // A row was recalled into the form: the assistant sizes in its material.
    void materialRecalled(const QString& materialId);

private:
    QAction* makeAction(const QString& text, const char* name, const QKeySequence& shortcut = {});
    void createActions();
    void updateActions();
    void setDocument(sheet::Sheet sheet, const QString& path, bool modified);
    bool maybeSave(const QString& title);
    void openDialog();
    void exportDialog(ExportFormat format);
    void print();
    void fillRecentMenu();
    QString displayName() const;
    void dropRecovery();

    QWidget* m_form;
    QWidget* m_window;
    SheetModel* m_model;
    QUndoStack* m_stack;
    QPointer<SheetDock> m_dock;
    QString m_path;
    std::string m_newRowMaterial{design::kDefaultSeriesId};
    QTimer m_recoveryTimer;
    // This session wrote the recovery file, or took it over at start.
    bool m_ownsRecovery = false;

    QList<QAction*> m_rowActions;
    QList<QAction*> m_windowActions;
    QList<QAction*> m_fileActions;
    QList<QAction*> m_exportActions;
    QAction* m_print = nullptr;
    QMenu* m_recentMenu = nullptr;
};
