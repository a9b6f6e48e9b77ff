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
// after links, "." and ".." are resolved. Never a folder of the user's own scans (a unit from
// disk: those named in the unit files of "Dane" and by the entries of the open table), nor a
// folder that holds one, nor anything outside "Skany" (an index, an export history).
class ScanFolderGuard {
public:
    explicit ScanFolderGuard(const EntryTable* openTable = nullptr);

    // True for an existing folder, no link, that is one unit's folder directly in "Skany" and
    // neither is nor holds a folder of the user's own scans.
    bool MayEmptyUnitFolder(const QString& folder) const;
    // Deletes every file and subfolder (thumbnails) in the unit's folder, read-only ones too;
    // the folder stays. Links are removed, never followed. Throws MeroError at the first
    // failure (what was deleted stays deleted) or when the folder may not be emptied.
    void EmptyUnitFolder(const QString& folder) const;
    // Deletes the downloaded scan of a portal entry ("Skany/<unit_key>/<scan_file>"). Throws
    // MeroError when the file cannot be deleted or lies anywhere else.
    void RemovePortalScan(const IndexEntry& entry) const;

private:
    QString skany_;
    QStringList own_;
};

} // namespace mero
