#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <QString>
#include <QStringList>

// The sheet's files as the window reads and writes them: a sheet or a CSV file
// opened, the recovery file, and the list of recently opened sheets.
namespace window_files {

// Reads a sheet file, or a CSV file (by its .csv suffix) as a new sheet's rows.
sheet::ReadResult read(const QString& path, const std::string& profileId);

// The recovery file: <application data>/recovery.pipecalc (~/.local/share/pipecalc/).
QString recoveryPath();
// Writes the sheet there, whole or not at all; returns the reason on failure, or "".
QString writeRecovery(const sheet::Sheet& sheet);
void removeRecovery();
bool recoveryExists();

// Recently opened sheets, newest first, at most kRecentCount, kept in the user's settings.
inline constexpr int kRecentCount = 8;
QStringList recentFiles();
void addRecentFile(const QString& path);
void removeRecentFile(const QString& path);

} // namespace window_files
