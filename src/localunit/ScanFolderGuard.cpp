/*
 * Decides whether a folder under "Skany" may be emptied and carries out the deletions it allows.
 * The constructor gathers evidence from the unit files in "Dane" and the open table: the real
 * paths of folders of the user's own scans, the unit files whose folder cannot be read, and the
 * unit keys of the open table's portal entries. Judge applies its checks in a fixed order, and
 * only Allowed lets a delete go on. Each public delete method checks first and then calls
 * RemoveContents or RemoveFile; on refusal it goes through Refuse, which logs the reason and
 * throws MeroError.
 */
#include "localunit/ScanFolderGuard.h"

#include "localunit/LocalUnitFile.h"
#include "model/IndexFile.h"
#include "model/modLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mero {

namespace {

constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;

// Absolute path with native separators, for messages only; it is not canonical, so links stay as
// written.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Always throws. With an empty `why` the log and the user both get the "outside Skany" wording;
// RefusalText is empty for NotAFolder and OutsideSkany, so those refusals arrive here that way.
[[noreturn]] void Refuse(const QString& path, const QString& why = {}) {
    LogWrite(
        QStringLiteral("Nie usunieto ") + Native(path) +
        (why.isEmpty() ? QStringLiteral(" - poza folderem skanow programu") : QStringLiteral(" - ") + why));
    throw MeroError(kPermissionDenied,
                    why.isEmpty() ? QStringLiteral("Program nie usuwa plików poza swoim folderem Skany: ") +
                                        Native(path)
                                  : why);
}

void RemoveFile(const QString& path) {
    QFile file(path);
    if (file.remove()) return;
    // A read-only file (Windows keeps the flag on the file itself).
    const QFileInfo fi(path);
    // A link gets no permission change and no second try, so nothing reached through it is
    // altered.
    if (!fi.isSymLink() && file.setPermissions(file.permissions() | QFileDevice::WriteOwner) && file.remove())
        return;
    // The first file that cannot be deleted ends the whole operation; files already removed before
    // it stay removed.
    throw MeroError(kPathFileAccessError, QStringLiteral("Nie można usunąć pliku ") + Native(path) +
                                              QStringLiteral(" (") + file.errorString() +
                                              QStringLiteral(")"));
}

// Depth first: each subfolder is emptied before rmdir, which only removes an empty folder. Hidden
// and System entries are listed too, or they would be left behind and make rmdir fail. A link to a
// folder goes to RemoveFile, so it is removed and not followed.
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

// The added '/' keeps "Skany/A_1" from counting as inside "Skany/A_"; `path` equal to `folder`
// also counts.
bool Within(const QString& path, const QString& folder) {
    return path.compare(folder, kFileNameCase) == 0 ||
           path.startsWith(folder + QLatin1Char('/'), kFileNameCase);
}

} // namespace

// canonicalFilePath is empty when "Skany" does not exist, and Judge then returns NotAFolder for
// every folder.
ScanFolderGuard::ScanFolderGuard(const EntryTable* openTable)
    : skany_(QFileInfo(QStringLiteral("Skany")).canonicalFilePath()) {
    QStringList folders;
    const QStringList unitFiles =
        QDir(QStringLiteral("Dane")).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden);
    for (const QString& f : unitFiles) {
        // A damaged file still owns its folder: read as much of it as gives the folder.
        const QString folder = ReadDamagedUnitScansFolder(f.chopped(5));
        if (folder.isEmpty())
            unknownOwners_.append(f);
        else
            folders.append(folder);
    }
    // Entries with local_dir are units from disk and mark own folders; entries without one but
    // with a key and picid are portal entries, kept by key for NamedByAnIndex.
    if (openTable)
        for (const IndexEntry& e : *openTable) {
            if (!e.local_dir.isEmpty())
                folders.append(e.local_dir);
            else if (!e.unit_key.isEmpty() && !e.picid.isEmpty() && !openKeys_.contains(e.unit_key))
                openKeys_.append(e.unit_key);
        }
    // Canonical paths, so a folder that no longer exists drops out, and each real folder is kept
    // once.
    for (const QString& f : folders) {
        const QString real = f.isEmpty() ? QString() : QFileInfo(f).canonicalFilePath();
        if (!real.isEmpty() && !own_.contains(real)) own_.append(real);
    }
}

// The open table's keys are tried first; otherwise "Dane/<key>.mero" must read without error and
// hold a scan entry of this very key, so an index naming only other keys is no evidence.
bool ScanFolderGuard::NamedByAnIndex(const QString& unitKey) const {
    if (openKeys_.contains(unitKey, kFileNameCase)) return true;
    const IndexReadResult read = ReadIndexFile(QStringLiteral("Dane/") + unitKey + QStringLiteral(".mero"));
    if (!read.error.isEmpty()) return false;
    for (const IndexEntry& e : read.entries)
        if (!e.picid.isEmpty() && e.unit_key.compare(unitKey, kFileNameCase) == 0) return true;
    return false;
}

ScanFolderGuard::Verdict ScanFolderGuard::Judge(const QString& folder) const {
    if (skany_.isEmpty() || folder.isEmpty()) return Verdict::NotAFolder;
    const QFileInfo fi(folder);
    if (!fi.isDir() || fi.isSymLink()) return Verdict::NotAFolder;
    const QString real = fi.canonicalFilePath();
    // With skany_ "/p/Skany": "/p/Skany/A_1" passes; "/p/Skany" itself fails here;
    // "/p/Skany/A_1/th" fails on the next line, which finds a '/' after the unit name.
    if (!real.startsWith(skany_ + QLatin1Char('/'), kFileNameCase)) return Verdict::OutsideSkany;
    if (real.indexOf(QLatin1Char('/'), skany_.size() + 1) >= 0) return Verdict::OutsideSkany;
    // One unreadable unit file blocks every deletion, since its folder could be any of these.
    if (!unknownOwners_.isEmpty()) return Verdict::UnknownOwner;
    for (const QString& own : own_)
        if (Within(own, real)) return Verdict::UsersOwn;
    // The key is the folder name after links are resolved, not the name the caller gave.
    if (!NamedByAnIndex(real.mid(skany_.size() + 1))) return Verdict::NoEvidence;
    return Verdict::Allowed;
}

bool ScanFolderGuard::MayEmptyUnitFolder(const QString& folder) const {
    return Judge(folder) == Verdict::Allowed;
}

QString ScanFolderGuard::RefusalText(const QString& folder) const {
    switch (Judge(folder)) {
    case Verdict::UnknownOwner:
        return QStringLiteral("Program nie usuwa teraz żadnych skanów: nie może odczytać pliku jednostki z "
                              "dysku ") +
               QDir::toNativeSeparators(QStringLiteral("Dane/") + unknownOwners_.first()) +
               QStringLiteral(", a jej skany mogą leżeć w tym folderze.");
    case Verdict::UsersOwn:
        return QStringLiteral("W tym folderze są skany z Twojego katalogu (jednostka z dysku) - program ich "
                              "nie usuwa.");
    case Verdict::NoEvidence:
        return QStringLiteral("Żaden indeks w folderze Dane nie wskazuje tu skanów pobranych przez program - "
                              "program nie usuwa tego folderu.");
    default:
        return {};
    }
}

// On refusal Judge runs a second time inside RefusalText to pick the message.
void ScanFolderGuard::EmptyUnitFolder(const QString& folder) const {
    if (!MayEmptyUnitFolder(folder)) Refuse(folder, RefusalText(folder));
    RemoveContents(folder);
}

void ScanFolderGuard::RemoveUnitScans(const QString& unitKey) const {
    const QString folder = QStringLiteral("Skany/") + unitKey;
    const QFileInfo fi(folder);
    // A dangling link counts as present, so it goes on and is refused, since it is not a folder.
    if (!fi.exists() && !fi.isSymLink()) return;
    // An empty key would name "Skany/" itself, and a '/' would reach a nested folder; both are
    // refused before any check on disk.
    if (unitKey.isEmpty() || unitKey.contains(QLatin1Char('/')) || !MayEmptyUnitFolder(folder))
        Refuse(folder, RefusalText(folder));
    const QFileInfoList scans =
        QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden);
    // Only files directly in the folder matching "*.jpg"; subfolders are not entered.
    for (const QFileInfo& scan : scans)
        RemoveFile(scan.filePath());
}

// For example, a scan_file of "../x.jpg" gives fileName() "x.jpg", which differs from scan_file,
// so the entry is refused; an entry with local_dir is the user's own scan and is always refused.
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
    // The unit folder may itself be allowed while the file is out of place; RefusalText is then
    // empty and the generic message is used.
    if (!inPlace) Refuse(path, RefusalText(unitFolder));
    RemoveFile(path);
}

} // namespace mero
