/*
 * Opens a file by its content, as a sheet file or as CSV rows, and keeps the recent-files list in
 * the user's settings as absolute paths, so one file reached by different paths is listed once.
 */
#include "ui/sheet/window_files.h"

#include "sheet/csv.h"
#include "sheet/sheet_file.h"
#include "ui/settings.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>

namespace {

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

} // namespace

namespace window_files {

bool isSheetFile(const QString& path)
{
    QFile file(path);
    // An unreadable file goes on to the sheet reader, which reports why it cannot be opened.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // Only the first 4096 bytes are looked at: a file whose first 4096 bytes are all blanks counts
    // as a sheet file.
    QByteArray head = file.read(4096);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    for (const char c : head) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{';
    }
    // Empty, or blanks only: the sheet reader names it "not a sheet".
    return true;
}

sheet::ReadResult read(const QString& path, const std::string& profileId)
{
    if (!isSheetFile(path))
        return sheet::readCsvFile(fsPath(path), profileId);
    return sheet::readSheetFile(fsPath(path));
}

QStringList recentFiles()
{
    QStringList files = settings::open()->value(settings::kRecentFiles).toStringList();
    // Empty entries are dropped before the cut to kRecentCount, so they take no place.
    files.removeAll(QString());
    return files.mid(0, kRecentCount);
}

void addRecentFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    // Removing before prepending moves a file already listed to the front: adding B to [A, B, C]
    // gives [B, A, C].
    files.removeAll(absolute);
    files.prepend(absolute);
    settings::open()->setValue(settings::kRecentFiles, files.mid(0, kRecentCount));
}

void removeRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    files.removeAll(QFileInfo(path).absoluteFilePath());
    // The list is already cut to kRecentCount by recentFiles, so no cut is needed here.
    settings::open()->setValue(settings::kRecentFiles, files);
}

} // namespace window_files
