#include "ui/sheet/recovery_files.h"

#include "sheet/file_io.h"
#include "sheet/sheet_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>

namespace {

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

QString lockPath(const QString& file) { return file + QStringLiteral(".lock"); }

// A lock is only ever stale because its owner is gone, never because it is old: a
// copy may run for days with unsaved work.
std::unique_ptr<QLockFile> newLock(const QString& file)
{
    auto lock = std::make_unique<QLockFile>(lockPath(file));
    lock->setStaleLockTime(0);
    return lock;
}

// Moves a file to `to`, replacing what is there; the old one goes only once the
// new one is in place.
bool moveReplacing(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

} // namespace

namespace recovery_files {

QString directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

std::vector<Orphan> orphans()
{
    std::vector<Orphan> found;
    // The single recovery file of earlier versions, which kept no lock, comes first.
    const QString legacy = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
        QStringLiteral("/recovery.pipecalc");
    if (QFileInfo(legacy).isFile()) {
        auto lock = newLock(legacy);
        if (lock->tryLock(0))
            found.push_back({legacy, std::move(lock)});
    }
    const QDir dir(directory());
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("recovery-*.pipecalc")}, QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files) {
        auto lock = newLock(file.absoluteFilePath());
        // Taken only when no running copy holds it; a dead owner's lock is removed.
        if (lock->tryLock(0))
            found.push_back({file.absoluteFilePath(), std::move(lock)});
    }
    return found;
}

Contents read(const QString& path)
{
    Contents contents{sheet::readSheetFile(fsPath(path)), {}};
    if (contents.sheet) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contents.originalPath =
                QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("path")).toString();
    }
    return contents;
}

QString discard(const QString& path)
{
    const QString target = directory() + QStringLiteral("/discarded.pipecalc");
    if (!moveReplacing(path, target))
        return {};
    QFile::remove(lockPath(path));
    return target;
}

QString moveAside(const QString& path)
{
    const QString target = directory() + QStringLiteral("/unreadable-") + QFileInfo(path).fileName();
    if (!moveReplacing(path, target))
        return {};
    QFile::remove(lockPath(path));
    return target;
}

Slot::Slot()
{
    // The process id alone may come again after a crash: the random part keeps a
    // new copy from taking a dead one's name.
    m_path = directory() +
        QStringLiteral("/recovery-%1-%2.pipecalc")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

Slot::~Slot() = default;

bool Slot::lock()
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(directory()))
        return false;
    auto lock = newLock(m_path);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

QString Slot::write(const sheet::Sheet& sheet, const QString& originalPath)
{
    if (!lock())
        return QStringLiteral("cannot lock %1").arg(lockPath(m_path));
    // The sheet file's text with the path as its first key: the sheet's reader skips it.
    std::string text = sheet::writeSheetJson(sheet);
    const QByteArray pathValue = QJsonDocument(QJsonArray{originalPath}).toJson(QJsonDocument::Compact);
    const std::string key = "\n  \"path\": " + pathValue.mid(1, pathValue.size() - 2).toStdString() + ",";
    text.insert(1, key);
    if (const auto error = sheet::saveFileAtomically(fsPath(m_path), text))
        return QString::fromStdString(error->messageEn());
    return {};
}

void Slot::remove() { QFile::remove(m_path); }

bool Slot::exists() const { return QFileInfo(m_path).isFile(); }

} // namespace recovery_files
