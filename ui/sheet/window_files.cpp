#include "ui/sheet/window_files.h"

#include "sheet/csv.h"
#include "sheet/sheet_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <filesystem>
#include <memory>

namespace {

const QString kRecentKey = QStringLiteral("sheet/recent");

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("pipecalc"), QStringLiteral("pipecalc"));
}

} // namespace

namespace window_files {

sheet::ReadResult read(const QString& path, const std::string& profileId)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return sheet::readCsvFile(fsPath(path), profileId);
    return sheet::readSheetFile(fsPath(path));
}

QString recoveryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
        QStringLiteral("/recovery.pipecalc");
}

QString writeRecovery(const sheet::Sheet& sheet)
{
    const QString path = recoveryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
    if (const auto error = sheet::saveSheetFile(sheet, fsPath(path)))
        return QString::fromStdString(error->messageEn());
    return {};
}

void removeRecovery() { QFile::remove(recoveryPath()); }

bool recoveryExists() { return QFileInfo(recoveryPath()).isFile(); }

QStringList recentFiles()
{
    QStringList files = settings()->value(kRecentKey).toStringList();
    files.removeAll(QString());
    return files.mid(0, kRecentCount);
}

void addRecentFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    settings()->setValue(kRecentKey, files.mid(0, kRecentCount));
}

void removeRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    files.removeAll(QFileInfo(path).absoluteFilePath());
    settings()->setValue(kRecentKey, files);
}

} // namespace window_files
