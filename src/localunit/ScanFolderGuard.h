#pragma once

#include "model/EntryTable.h"

#include <QString>
#include <QStringList>

namespace mero {

// Names of files and folders compare as the file system compares them.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// Where the program may delete scans: only the downloaded scans in the unit folders directly
// inside the program folder's "Skany" (the current directory's), judged by the real paths
// after links, "." and ".." are resolved, and only on positive evidence that the folder is a
// download: an index of that unit key that names scans (its file in "Dane", or portal entries
// of the open table). Never a folder of the user's own scans (a unit from disk: those named in
// the unit files of "Dane", even damaged ones, and by the entries of the open table), nor a
// folder that holds one, nor anything outside "Skany" (an index, an export history). While a
// unit file cannot be read well enough to tell its folder, that folder could be any of
// "Skany", and nothing there is deleted.
class ScanFolderGuard {
public:
    explicit ScanFolderGuard(const EntryTable* openTable = nullptr);

    // True for an existing folder, no link, that is one unit's folder directly in "Skany",
    // holds the program's own download by the evidence above, and neither is nor holds a
    // folder of the user's own scans.
    bool MayEmptyUnitFolder(const QString& folder) const;
    // Why MayEmptyUnitFolder refuses, for the user (empty when it allows). Only the refusals
    // a user can act on are named: a damaged unit file, a folder of the user's own scans, a
    // folder no index names.
    QString RefusalText(const QString& folder) const;
    // Deletes every file and subfolder (thumbnails) in the unit's folder, read-only ones too;
    // the folder stays. Links are removed, never followed. Throws MeroError at the first
    // failure (what was deleted stays deleted) or when the folder may not be emptied.
    void EmptyUnitFolder(const QString& folder) const;
    // Deletes the downloaded scan of a portal entry ("Skany/<unit_key>/<scan_file>"). Throws
    // MeroError when the file cannot be deleted or lies anywhere else.
    void RemovePortalScan(const IndexEntry& entry) const;
    // "Usuń wcześniej pobraną jednostkę": deletes the "*.jpg" files directly in
    // "Skany/<unit_key>" (thumbnails and other files stay). Nothing when the folder is
    // missing; throws MeroError when it may not be emptied or a file cannot be deleted.
    void RemoveUnitScans(const QString& unitKey) const;

    // The real paths of the folders of the user's own scans that are known.
    const QStringList& OwnFolders() const { return own_; }

private:
    enum class Verdict { Allowed, NotAFolder, OutsideSkany, UnknownOwner, UsersOwn, NoEvidence };
    Verdict Judge(const QString& folder) const;
    bool NamedByAnIndex(const QString& unitKey) const;

    QString skany_;
    QStringList own_;
    // Unit files of "Dane" whose scan folder cannot be told.
    QStringList unknownOwners_;
    // Unit keys of the open table's portal entries.
    QStringList openKeys_;
};

} // namespace mero
