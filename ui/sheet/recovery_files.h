#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <vector>

// The recovery files: each running copy of the program keeps its unsaved sheet in a
// file of its own, <application data>/recovery/recovery-<id>.pipecalc, and holds the
// lock file beside it (<file>.lock) for as long as it runs. A file whose lock nobody
// holds was left by a copy that ended without saving: that one is offered at the
// next start. A recovery file is a sheet file with one more key, "path": the file the
// sheet was last saved to ("" for a sheet never saved), which older readers ignore.
namespace recovery_files {

QString directory();

// A recovery file whose owner is gone, locked by this copy while it is looked at.
struct Orphan {
    QString path;
    std::unique_ptr<QLockFile> lock;
};
// Every left-over file, oldest first (the single <application data>/recovery.pipecalc
// of earlier versions before all); each is locked, so no other copy starting at the
// same time offers it too.
std::vector<Orphan> orphans();

// What a recovery file holds: the sheet and the path it came from.
struct Contents {
    sheet::ReadResult sheet;
    QString originalPath;
};
Contents read(const QString& path);

// 放弃: the file goes to <directory>/discarded.pipecalc, replacing the one discarded
// before; returns the new path, or "" when it could not be moved (it stays then).
QString discard(const QString& path);
// A file that could not be read is never deleted: it goes to
// <directory>/unreadable-<name>; returns the new path, or "".
QString moveAside(const QString& path);

// This copy's own recovery file, created on the first write.
class Slot {
public:
    Slot();
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    QString path() const { return m_path; }
    // Writes the sheet whole or not at all; returns the reason on failure, or "".
    QString write(const sheet::Sheet& sheet, const QString& originalPath);
    void remove();
    bool exists() const;

private:
    bool lock();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace recovery_files
