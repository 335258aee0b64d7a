#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <QString>
#include <QStringList>

// The sheet's files as the window reads them (a sheet or a CSV file opened) and the
// list of recently opened sheets. The recovery files are ui/sheet/recovery_files.h.
namespace window_files {

// Whether the file holds a sheet file rather than CSV rows, told by its content,
// never by its name: a sheet file is a JSON object, so its first character other
// than a byte order mark or white space is "{", which no CSV file of the sheet's
// columns starts with. A file that cannot be read counts as a sheet file (its
// reader then says why it cannot be read).
bool isSheetFile(const QString& path);
// Reads a sheet file, or a CSV file as a new sheet's rows (by isSheetFile).
sheet::ReadResult read(const QString& path, const std::string& profileId);

// Recently opened sheets, newest first, at most kRecentCount, kept in the user's settings.
inline constexpr int kRecentCount = 8;
QStringList recentFiles();
void addRecentFile(const QString& path);
void removeRecentFile(const QString& path);

} // namespace window_files
