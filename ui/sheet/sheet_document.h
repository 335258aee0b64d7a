#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"
#include "ui/sheet/recovery_files.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QUndoStack;
class SheetModel;
struct SheetProfile;

// One open calculation sheet: its rows (the table model shown by the dock), the
// undo stack every edit goes through, the file it belongs to, whether it holds
// unsaved changes, and this copy's recovery file. The edits below are the only way
// to change the sheet: each is one command on the stack, so undo, redo and the
// modified mark cover all of them. Asking the user is the editor's business.
class SheetDocument : public QObject {
    Q_OBJECT

public:
    // Unsaved changes reach the recovery file within this time of each change.
    static constexpr int kRecoveryDelayMs = 1000;

    explicit SheetDocument(QObject* parent = nullptr);
    ~SheetDocument() override;

    SheetModel* model() const { return m_model; }
    QUndoStack* undoStack() const { return m_stack; }
    const sheet::Sheet& sheet() const;
    // The sheet's file, or "" for a sheet never saved.
    const QString& filePath() const { return m_path; }
    // The file's name, or 未命名计算表.
    QString displayName() const;
    bool isModified() const;

    // The edits that add rows or texts keep the sheet within the library's limits
    // (sheet/limits.h): one that would cross one changes nothing and says so in
    // refused(), so that a sheet the window holds can always be saved and read again.

    // False when the rows would take the sheet past sheet::kMaxRows, or a row's texts
    // past sheet::kMaxRowTextBytes.
    bool insertRows(std::size_t index, std::vector<sheet::Row> rows, const QString& text);
    void removeRows(std::vector<std::size_t> rows);
    // False when the row already holds these inputs (nothing to undo then), or its
    // texts are over the limit.
    bool replaceRow(std::size_t index, sheet::Row row);
    void setLabel(std::size_t index, std::string label);
    // Another pipe series for one row; "" and steel-form are the same series, and an
    // id this version does not know changes nothing.
    void setMaterial(std::size_t index, std::string material);
    // The section upstream of a row (上游管段) and the drop at its end (末端压差), as
    // typed; nothing when the row already holds the text, or its texts would be over
    // the limit.
    void setUpstream(std::size_t index, std::string upstream);
    void setTerminalDrop(std::size_t index, std::string terminalDrop);
    // 按限值选定各管段管径: every row the sizing gives another diameter gets it, all in
    // one edit; false when no row changes.
    bool autosize();
    // The circuit's 热源损失 and 裕量; nothing when they are the same or not valid.
    void setCircuitSettings(sheet::CircuitSettings settings);
    void moveRow(std::size_t from, std::size_t to);
    // Judges every row against another limits profile, or other custom values.
    // Choosing profiles one after the other is one edit, and choosing the sheet's own
    // again undoes it: browsing leaves the sheet unmodified. A new, empty sheet just
    // takes the profile.
    void setProfile(const SheetProfile& profile);
    // Changes the report's title block (计算书信息); nothing when it is the same, or
    // when it would take the sheet's own texts past sheet::kMaxHeadTextBytes.
    void setReportInfo(sheet::ReportInfo info);

    // Replaces the whole document (a file opened, a new sheet, a recovered one);
    // the undo history starts again, clean unless `modified`.
    void reset(sheet::Sheet sheet, const QString& path, bool modified);
    // Writes the sheet file; on success the file becomes the document's, the shown
    // results the recorded ones, and the recovery file goes.
    std::optional<sheet::WriteError> saveTo(const QString& path);

    // This copy's recovery file (the path for tests).
    QString recoveryPath() const { return m_recovery.path(); }
    // Writes the recovery file now if there are unsaved changes, else removes it.
    void updateRecovery();
    // The window closes for good: the recovery file goes, or, when the session ends
    // (SIGTERM, SIGHUP), the sheet is written to it.
    void closed(bool terminating);

signals:
    // The file name or the modified state changed.
    void titleChanged();
    // The sheet's limits profile changed (an edit, its undo, a document replaced).
    void profileChanged();
    // An edit was not made because it would cross a limit; the reason, in Chinese.
    void refused(const QString& reason);

private:
    void changed();
    // Whether the row's texts are within the limit; says why not otherwise.
    bool rowFits(const sheet::Row& row);

    SheetModel* m_model;
    QUndoStack* m_stack;
    QString m_path;
    recovery_files::Slot m_recovery;
    QTimer m_recoveryTimer;
};
