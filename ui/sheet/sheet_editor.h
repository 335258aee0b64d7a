#pragma once

#include "design/pipe_series.h"
#include "sheet/sheet.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <optional>

class Form1;
class QAction;
class QMenu;
class QUndoStack;
class SheetDock;
class SheetDocument;
class SheetModel;

// What is done with the calculation sheet (a SheetDocument): the rows taken from and
// recalled into the form, opening, saving, the exports and printing, the question
// before unsaved changes are dropped, and the offer of work left in recovery files.
// The window shows its actions in its menus and its table in a SheetDock.
class SheetEditor : public QObject {
    Q_OBJECT

public:
    enum class ExportFormat { Xlsx, Csv, Pdf };

    // form: the calculator form whose texts are read and put back; window: the
    // parent of dialogs and of the actions.
    SheetEditor(Form1* form, QWidget* window);
    ~SheetEditor() override;

    SheetDocument* document() const { return m_document; }
    SheetModel* model() const;
    QUndoStack* undoStack() const;
    // The sheet's file, or "" for a sheet never saved.
    const QString& filePath() const;
    bool isModified() const;

    // The table whose selection the row actions act on.
    void setDock(SheetDock* dock);

    // Actions by object name: sheetAddAction, sheetAddDownstreamAction,
    // sheetReplaceAction, sheetRecallAction, sheetDeleteAction, sheetMoveUpAction,
    // sheetMoveDownAction, sheetAutosizeAction, sheetUndoAction, sheetRedoAction; fileNewAction,
    // fileOpenAction, fileSaveAction, fileSaveAsAction, exportXlsxAction, exportCsvAction, exportPdfAction,
    // printAction.
    QList<QAction*> rowActions() const { return m_rowActions; } // with separators, for menus
    // Those whose keys work anywhere in the window, before the table exists too.
    QList<QAction*> windowActions() const { return m_windowActions; }
    QAction* action(const char* objectName) const;
    QList<QAction*> fileActions() const { return m_fileActions; } // 新建 ... 另存为 (recent menu apart)
    QList<QAction*> exportActions() const { return m_exportActions; }
    QAction* printAction() const { return m_print; }
    // 计算书信息…: the report's title block (reportInfoAction).
    QAction* reportInfoAction() const { return m_reportInfo; }
    QMenu* recentMenu() const { return m_recentMenu; }

    // The form's run as a sheet row's inputs: the texts as typed, and the flow only
    // when the designer typed it (a flow the form derived is left for the sheet to
    // derive again, since it may belong to an earlier load).
    sheet::RowInputs formInputs() const;

    void addFromForm();
    // 添加为所选管段的下游管段: the form's run as a new row whose 上游管段 is the current
    // row's label, placed after the rows downstream of it. Nothing without a current
    // row or when its label is blank.
    void addDownstreamFromForm();
    // 按限值选定各管段管径 (SheetDocument::autosize); a sheet with nothing to change is told so.
    void autosize();
    void replaceFromForm();
    void recallSelected();
    // Puts a row's texts into the form's fields as typing them would, so that the
    // form's result line ends up the row's.
    void recall(std::size_t row);
    void deleteSelected();
    void moveSelected(int step);
    // Judges the rows against the limits profile chosen in the design assistant: a
    // built-in one, or the custom one with its values (see SheetDocument::setProfile).
    // Other ids, and the custom one without values, change nothing.
    void setProfile(const std::string& profileId, std::optional<sheet::CustomLimits> custom = std::nullopt);
    // Changes the report's title block: an edit of the sheet, undone like any other.
    void setReportInfo(const sheet::ReportInfo& info);
    // Asks for the title block in its dialog; false when the user cancelled it.
    bool editReportInfo();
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
    // A sheet is always written as a sheet file: a name the user chose without the
    // .pipecalc suffix gets it ("plan.csv" -> "plan.csv.pipecalc").
    static QString sheetFileName(const QString& chosen);
    // Returns the reason on failure, or "".
    QString exportTo(ExportFormat format, const QString& path) const;

    // Whether the window may close: asks 保存 / 不保存 / 取消 when there are unsaved changes.
    bool maybeClose();
    // The window closes for good: the recovery file goes (a clean close), or, when
    // the session is ending (SIGTERM, SIGHUP), the sheet is written to it.
    void closed(bool terminating);
    // At start: offers, one after the other, each sheet left in a recovery file by a
    // copy that is no longer running (恢复 / 放弃 / 取消). Only 放弃 discards, and then
    // the file is moved aside; 取消, Esc or the close button keep it for the next
    // start. Restoring one brings its file name back, marked modified, and ends the
    // offers (the others wait for the next start). A file that cannot be read is
    // moved aside, never deleted, and the user is told where it went.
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
    // A sheet naming a profile this program does not know is judged by the default one.
    sheet::Sheet knownProfile(sheet::Sheet sheet, const QString& file, bool& changed);
    bool maybeSave(const QString& title);
    void openDialog();
    void exportDialog(ExportFormat format);
    void print();
    void fillRecentMenu();
    // A label no row carries: the row count plus one, or the next number free.
    std::string freeLabel() const;
    QString displayName() const;

    Form1* m_form;
    QWidget* m_window;
    SheetDocument* m_document;
    QPointer<SheetDock> m_dock;
    std::string m_newRowMaterial{design::kDefaultSeriesId};

    QList<QAction*> m_rowActions;
    QList<QAction*> m_windowActions;
    QList<QAction*> m_fileActions;
    QList<QAction*> m_exportActions;
    QAction* m_print = nullptr;
    QAction* m_reportInfo = nullptr;
    QMenu* m_recentMenu = nullptr;
};
