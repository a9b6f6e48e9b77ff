#include "localunit/ScanFolderGuard.h"

#include "localunit/LocalUnitFile.h"
#include "model/modLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mero {

namespace {

constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void Refuse(const QString& path) {
    LogWrite(QStringLiteral("Nie usunieto ") + Native(path) +
             QStringLiteral(" - poza folderem skanow programu"));
    throw MeroError(kPermissionDenied,
                    QStringLiteral("Program nie usuwa plików poza swoim folderem Skany: ") + Native(path));
}

void RemoveFile(const QString& path) {
    QFile file(path);
    if (file.remove()) return;
    // A read-only file (Windows keeps the flag on the file itself).
    const QFileInfo fi(path);
    if (!fi.isSymLink() && file.setPermissions(file.permissions() | QFileDevice::WriteOwner) && file.remove())
        return;
    throw MeroError(kPathFileAccessError, QStringLiteral("Nie można usunąć pliku ") + Native(path) +
                                              QStringLiteral(" (") + file.errorString() +
                                              QStringLiteral(")"));
}

void RemoveContents(const QString& folder) {
    QFile self(folder);
    // A read-only folder cannot lose its entries.
    if (!QFileInfo(folder).isWritable()) self.setPermissions(self.permissions() | QFileDevice::WriteOwner);
    const QFileInfoList items =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : items) {
        if (fi.isDir() && !fi.isSymLink()) {
            RemoveContents(fi.filePath());
            if (!QDir().rmdir(fi.filePath()))
                throw MeroError(kPathFileAccessError,
                                QStringLiteral("Nie można usunąć folderu ") + Native(fi.filePath()));
        } else {
            RemoveFile(fi.filePath());
        }
    }
}

bool Within(const QString& path, const QString& folder) {
    return path.compare(folder, kFileNameCase) == 0 ||
           path.startsWith(folder + QLatin1Char('/'), kFileNameCase);
}

} // namespace

ScanFolderGuard::ScanFolderGuard(const EntryTable* openTable)
    : skany_(QFileInfo(QStringLiteral("Skany")).canonicalFilePath()) {
    QStringList folders;
    const QStringList unitFiles =
        QDir(QStringLiteral("Dane")).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& f : unitFiles)
        folders.append(ReadLocalUnitScansFolder(f.chopped(5)));
    if (openTable)
        for (const IndexEntry& e : *openTable)
            if (!e.local_dir.isEmpty()) folders.append(e.local_dir);
    for (const QString& f : folders) {
        const QString real = f.isEmpty() ? QString() : QFileInfo(f).canonicalFilePath();
        if (!real.isEmpty() && !own_.contains(real)) own_.append(real);
    }
}

bool ScanFolderGuard::MayEmptyUnitFolder(const QString& folder) const {
    if (skany_.isEmpty() || folder.isEmpty()) return false;
    const QFileInfo fi(folder);
    if (!fi.isDir() || fi.isSymLink()) return false;
    const QString real = fi.canonicalFilePath();
    if (!real.startsWith(skany_ + QLatin1Char('/'), kFileNameCase)) return false;
    if (real.indexOf(QLatin1Char('/'), skany_.size() + 1) >= 0) return false;
    for (const QString& own : own_)
        if (Within(own, real)) return false;
    return true;
}

void ScanFolderGuard::EmptyUnitFolder(const QString& folder) const {
    if (!MayEmptyUnitFolder(folder)) Refuse(folder);
    RemoveContents(folder);
}

void ScanFolderGuard::RemovePortalScan(const IndexEntry& e) const {
    const QString path = ScanRelPath(e);
    const QFileInfo fi(path);
    const QString unitFolder = QStringLiteral("Skany/") + e.unit_key;
    // The file must lie directly in its own unit's folder: a name with ".." or a separator
    // read from an index file points elsewhere.
    const bool inPlace =
        e.local_dir.isEmpty() && !e.unit_key.isEmpty() && !e.scan_file.isEmpty() && !fi.isDir() &&
        MayEmptyUnitFolder(unitFolder) &&
        QFileInfo(fi.absolutePath()).canonicalFilePath() == QFileInfo(unitFolder).canonicalFilePath() &&
        fi.fileName() == e.scan_file;
    if (!inPlace) Refuse(path);
    RemoveFile(path);
}

} // namespace mero
