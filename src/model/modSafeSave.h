#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace mero {

// The file-system calls of a safe save and the clock of the version rule. Tests install their
// own to make a step fail or to move time; the program uses the default one.
class SaveIo {
public:
    virtual ~SaveIo() = default;
    virtual QDateTime Now();
    // The one write of the whole content; gives the count the system reports, -1 on failure.
    virtual qint64 Write(QFile& file, const QByteArray& bytes);
    // Through the system's caches onto the disk.
    virtual bool FlushToDisk(QFile& file);
    // Moves `from` onto `to`, replacing it, durably.
    virtual bool Replace(const QString& from, const QString& to);
};

SaveIo& CurrentSaveIo();
// Not owned; nullptr puts the default back.
void SetSaveIo(SaveIo* io);

// Backups, relative to the program folder (the current directory).
inline constexpr const char* kBackupFolder = "Kopia";
inline constexpr const char* kVersionsFolder = "Kopia/wersje";
inline constexpr const char* kDamagedFolder = "Kopia/uszkodzone";
// One dated version per ten minutes at most, the newest fifty kept.
inline constexpr int kVersionMinutes = 10;
inline constexpr int kMaxVersions = 50;

// A target's name (after the last '/'), base (name up to its last '.') and ext (after it);
// base is the name and ext is empty when the name has no '.'.
struct DataFileName {
    QString name;
    QString base;
    QString ext;
};
DataFileName SplitDataFileName(const QString& path);

// "Kopia/wersje/" + base + "_" + yyyyMMdd_HHmm + "." + ext
QString VersionPath(const QString& base, const QString& ext, const QDateTime& when);

// Writes `bytes` to path + ".tmp" in one write, puts it on the disk, checks its length and MD5
// against memory, backs up the old file and moves the new one into place. On any failure the
// target is left as it was, the temporary file is removed, a log line says why, and the result
// is false. Empty content is never written.
bool SafeSaveBytes(const QString& path, const QByteArray& bytes);
// True when the file at `path` holds exactly `bytes`: saving them again would change nothing
// on the disk but the backups, which would then lose the version before.
bool FileHoldsBytes(const QString& path, const QByteArray& bytes);
// How many safe saves failed since the program started. The closing compares it before and
// after its last store to know whether what was typed reached the disk.
int SafeSaveFailureCount();
// The warning after a failed save of the index `name` (the file at `path`). It says that the
// previous version stayed unchanged only when there is one, and ends with the save hooks'
// note on typed data that is only in memory.
QString SaveFailedMessage(const QString& name, const QString& path);

// Copies an existing, non-empty file to "Kopia/<name>" and, unless a version of it is younger
// than ten minutes, to a new dated version in "Kopia/wersje". Errors are ignored.
void MakeBackup(const QString& path);

// The versions of (base, ext) in "Kopia/wersje", oldest first, as paths. Only names of the
// exact form base_yyyyMMdd_HHmm.ext count.
QStringList ListVersions(const QString& base, const QString& ext);

// Deletes the oldest versions of (base, ext) until fifty remain. Errors are ignored.
void PruneVersions(const QString& base, const QString& ext);

// Creates the folder when it is missing.
void EnsureFolder(const QString& path);

// Whether an index or local-unit file is usable: longer than 9 bytes, and a JSON object (".json"
// files) or starting "# MERO" (all others).
bool IsValidDataFile(const QString& path);

// Offers to restore a damaged file from "Kopia" or the newest usable version; asks through the
// notifier. Gives true when a backup was copied into place.
bool OfferRestore(const QString& path);

// A data file was saved now: tells the main window (last save time, status bar).
void NoteSaved();

} // namespace mero
