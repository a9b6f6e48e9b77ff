/*
 * Measures how much room each unit takes in the program folder and turns the results into the
 * texts of the disk-usage window. ScanDiskUsage gathers units in three passes (portal index files,
 * unit-from-disk files, leftover scan folders), then sizes each one with FolderSize and FileSize;
 * the formatting functions only read the resulting DiskUnit records. The canonical paths of the
 * user's own scan folders are gathered once and passed as the skip list, so those scans are not
 * counted under a portal unit or a bare folder. "Dane" and "Skany" are opened relative to the
 * current directory, so it must be the program folder when ScanDiskUsage runs.
 */
#include "localunit/DiskUsage.h"

#include "localunit/LocalUnitFile.h"
#include "localunit/ScanFolderGuard.h"
#include "localunit/modLocalUnit.h"
#include "model/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace mero {

namespace {

// Line break placed between the lines of the window texts.
const QString kCrLf = QStringLiteral("\r\n");

// A link or a missing path gives 0, so a link to a large file is not counted as room used.
qint64 FileSize(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && !fi.isSymLink() ? fi.size() : 0;
}

// The files directly in `folder` whose names end with `suffix`, without it, in name order.
QStringList NamesEndingWith(const QString& folder, const QString& suffix) {
    QStringList names;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The length check drops a file named only the suffix, such as ".mero", which would give an
    // empty unit name.
    for (const QString& f : files)
        if (f.size() > suffix.size() && f.endsWith(suffix, kFileNameCase))
            names.append(f.chopped(suffix.size()));
    return names;
}

// Names are compared with the platform's file-name case rule, so a Skany folder named like an
// already listed index is not listed a second time.
bool Known(const QList<DiskUnit>& units, const QString& name) {
    return std::any_of(units.begin(), units.end(),
                       [&](const DiskUnit& u) { return u.name.compare(name, kFileNameCase) == 0; });
}

// One unit takes the singular form; zero and every other count take the plural form.
QString UnitWord(int count) {
    return count == 1 ? QStringLiteral("jednostce") : QStringLiteral("jednostkach");
}

} // namespace

qint64 FolderSize(const QString& folder, const QStringList& skip) {
    const QFileInfo root(folder);
    if (!root.isDir() || root.isSymLink()) return 0;
    // The skip list is matched against the canonical path, so the same folder reached under
    // another spelling of its path is still left out.
    if (!skip.isEmpty() && skip.contains(root.canonicalFilePath(), kFileNameCase)) return 0;
    qint64 total = 0;
    // Links are neither followed nor counted: a link to a big folder is not this folder's size.
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                           QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : items) {
        if (fi.isSymLink()) continue;
        // Each subfolder repeats the link and skip checks, so a skipped folder anywhere below is
        // left out of the total.
        if (fi.isDir())
            total += FolderSize(fi.filePath(), skip);
        else if (fi.isFile())
            total += fi.size();
    }
    return total;
}

QList<DiskUnit> ScanDiskUsage() {
    // The busy cursor stays for the whole scan, which may walk large folders.
    WaitCursor wait;
    const QString root = QDir::currentPath();
    const QString skany = root + QStringLiteral("/Skany/");
    QList<DiskUnit> units;
    // First pass: each portal index gets its scan folder Skany/<name>, whether or not that folder
    // exists.
    for (const QString& name : NamesEndingWith(QStringLiteral("Dane"), QStringLiteral(".mero"))) {
        DiskUnit u;
        u.name = name;
        u.hasIndex = true;
        u.scanFolder = skany + name;
        units.append(u);
    }
    // Second pass: units from disk, whose scan folder is read from their own file rather than
    // taken from Skany.
    for (const QString& name : NamesEndingWith(QStringLiteral("Dane"), QStringLiteral(".json"))) {
        DiskUnit u;
        u.name = name;
        u.fromDisk = true;
        u.hasIndex = true;
        // A damaged unit file still tells its folder, as far as it can be read: its scans are
        // the user's, never a download without an index.
        u.scanFolder = ReadDamagedUnitScansFolder(name);
        units.append(u);
    }
    // The real folders of the user's own scans: each is counted once, under its unit from disk,
    // whatever portal unit's folder it is or lies in.
    QStringList own;
    // Only units from disk with a folder that resolves add a real path; a folder that no longer
    // exists has an empty canonical path and is left out.
    for (const DiskUnit& u : units)
        if (u.fromDisk && !u.scanFolder.isEmpty())
            if (const QString real = QFileInfo(u.scanFolder).canonicalFilePath(); !real.isEmpty())
                own.append(real);
    const QStringList folders =
        QDir(QStringLiteral("Skany")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    // Third pass: every Skany folder not named by an index becomes a unit without index, unless
    // the checks below show the scans are the user's own.
    for (const QString& name : folders) {
        if (Known(units, name)) continue;
        const QFileInfo folder(skany + name);
        const QString real = folder.canonicalFilePath();
        // Skany/<name> that is itself a user's scan folder, or a link to one, is already counted
        // under its unit from disk.
        if (own.contains(real, kFileNameCase)) continue;
        // A folder that only holds folders of the user's own scans is theirs too: listed, it
        // would count their scans a second time as a download without an index.
        if (!folder.isSymLink() &&
            std::any_of(
                own.begin(), own.end(),
                [&](const QString& o) { return o.startsWith(real + QLatin1Char('/'), kFileNameCase); }) &&
            FolderSize(folder.filePath(), own) == 0)
            continue;
        // What remains is a download without an index: fromDisk and hasIndex both stay false.
        DiskUnit u;
        u.name = name;
        u.scanFolder = skany + name;
        units.append(u);
    }

    for (DiskUnit& u : units) {
        QStringList scans;
        const QFileInfo folder(u.scanFolder);
        // A portal unit whose folder is one of the user's own gets no scan count; FolderSize with
        // own as skip then gives 0 bytes for it as well.
        const bool usersOwn = !u.fromDisk && own.contains(folder.canonicalFilePath(), kFileNameCase);
        // A link in "Skany" is not followed: what it points to takes no room in the program's
        // folder, and the program never deletes it.
        const bool linked = !u.fromDisk && !u.scanFolder.isEmpty() && folder.isSymLink();
        if (linked) u.linkTarget = folder.symLinkTarget();
        // An empty scanFolder, as from a unit file whose folder could not be read, gives 0 scans
        // and, since scans stays empty, 0 scan bytes below.
        u.scanCount = u.scanFolder.isEmpty() || usersOwn || linked ? 0 : ListScanFiles(u.scanFolder, scans);
        const QString index = QStringLiteral("Dane/") + u.name;
        // A unit from disk counts only its listed scan files, not the rest of the user's folder;
        // its thumbnails in Skany/<name> are sized apart, with the user's own folders skipped.
        if (u.fromDisk) {
            for (const QString& s : scans)
                u.scanBytes += FileSize(QDir(u.scanFolder).filePath(s));
            u.thumbnailBytes = FolderSize(skany + u.name, own);
            u.indexBytes = FileSize(index + QStringLiteral(".json"));
        } else {
            // A portal unit's bytes are its whole folder, thumbnails included; a linked folder
            // gives 0 here since FolderSize does not follow links.
            u.scanBytes = FolderSize(u.scanFolder, own);
            u.indexBytes = FileSize(index + QStringLiteral(".mero"));
        }
        // The export history counts for both kinds of unit.
        u.indexBytes += FileSize(index + QStringLiteral(".eksport"));
    }
    // stable_sort keeps the pass order (.mero, .json, Skany folders, each in name order) among
    // equal totals.
    std::stable_sort(units.begin(), units.end(),
                     [](const DiskUnit& a, const DiskUnit& b) { return a.total() > b.total(); });
    return units;
}

QString FormatSize(qint64 bytes) {
    // The user's decimal separator, but no thousands grouping: "1024 KB", not "1 024 KB".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const double b = double(bytes);
    // Example: 1048575 bytes is 1023.999 KB and rounds to "1024 KB", while 1048576 bytes moves to
    // the next branch as "1,0 MB" under a comma locale; llround rounds halves away from zero.
    if (bytes < 1048576) return locale.toString(qint64(std::llround(b / 1024.0))) + QStringLiteral(" KB");
    if (bytes < 1073741824) return locale.toString(b / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    return locale.toString(b / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

QString UnitRowText(const QString& name, const QString& source, const QString& count, const QString& scans,
                    const QString& index, const QString& total) {
    // A long name is cut to 33 characters plus the ellipsis, 34 in all, which leaves two spaces
    // before the source column; leftJustified and rightJustified do not cut, so a longer value in
    // another field pushes the later columns right.
    const QString shown = name.size() > 34 ? name.left(33) + QChar(0x2026) : name;
    return shown.leftJustified(36) + source.leftJustified(8) + count.rightJustified(7) +
           scans.rightJustified(12) + index.rightJustified(11) + total.rightJustified(12);
}

QString UnitListHeader() {
    return UnitRowText(QStringLiteral("Jednostka"), QStringLiteral("Źródło"), QStringLiteral("Skanów"),
                       QStringLiteral("Skany"), QStringLiteral("Indeks"), QStringLiteral("Razem"));
}

QString DiskUnitRow(const DiskUnit& u) {
    // The index column shows index plus thumbnail bytes, so the three size columns add up to the
    // total.
    return UnitRowText(u.hasIndex ? u.name : u.name + QStringLiteral(" (bez indeksu)"),
                       u.fromDisk ? QStringLiteral("dysk") : QStringLiteral("serwis"),
                       QString::number(u.scanCount), FormatSize(u.scanBytes),
                       FormatSize(u.indexBytes + u.thumbnailBytes), FormatSize(u.total()));
}

QString DiskUsageSummary(const QList<DiskUnit>& units) {
    if (units.isEmpty()) return {};
    qint64 portalBytes = 0, ownBytes = 0, otherBytes = 0, all = 0;
    int portalUnits = 0, ownUnits = 0;
    for (const DiskUnit& u : units) {
        if (u.fromDisk) {
            ownBytes += u.scanBytes;
            ++ownUnits;
        } else {
            portalBytes += u.scanBytes;
            // A portal unit counts toward the first line only when it has scans, while every unit
            // from disk counts; e.g. two portal folders, one with 0 scans, give 1 unit.
            if (u.scanCount > 0) ++portalUnits;
        }
        // Index and thumbnail bytes of both kinds of unit go to the third line.
        otherBytes += u.indexBytes + u.thumbnailBytes;
        all += u.total();
    }
    return QStringLiteral("Pobrane skany (serwis): ") + FormatSize(portalBytes) + QStringLiteral(" w ") +
           QString::number(portalUnits) + QLatin1Char(' ') + UnitWord(portalUnits) + kCrLf +
           QStringLiteral("Skany z Twoich katalogów: ") + FormatSize(ownBytes) + QStringLiteral(" w ") +
           QString::number(ownUnits) + QLatin1Char(' ') + UnitWord(ownUnits) +
           QStringLiteral(" (program ich nie usuwa)") + kCrLf +
           QStringLiteral("Indeksy, historia wysyłek i miniatury: ") + FormatSize(otherBytes) +
           QStringLiteral("          Razem: ") + FormatSize(all);
}

QString DiskUnitDetails(const DiskUnit& u) {
    const QString count = QString::number(u.scanCount);
    if (u.fromDisk)
        return QStringLiteral("Jednostka ze skanów z Twojego katalogu: ") +
               QDir::toNativeSeparators(u.scanFolder) + kCrLf + QStringLiteral("Skany: ") + count +
               QStringLiteral(" (") + FormatSize(u.scanBytes) + QStringLiteral(") - program ich nie usuwa.") +
               kCrLf + QStringLiteral("Indeks: ") + QDir::toNativeSeparators(QStringLiteral("Dane/")) +
               u.name + QStringLiteral(".json (") + FormatSize(u.indexBytes) +
               QStringLiteral("), miniatury: ") + FormatSize(u.thumbnailBytes);
    // A portal unit without an index is a leftover Skany folder, so its details say that instead
    // of naming a file.
    const QString index = u.hasIndex ? QStringLiteral("Indeks: ") +
                                           QDir::toNativeSeparators(QStringLiteral("Dane/")) + u.name +
                                           QStringLiteral(".mero (") + FormatSize(u.indexBytes) +
                                           QStringLiteral(") - zostaje po usunięciu skanów.")
                                     : QStringLiteral("Brak indeksu tej jednostki w folderze Dane.");
    return QStringLiteral("Skany pobrane z serwisu: ") + QDir::toNativeSeparators(u.scanFolder) + kCrLf +
           QStringLiteral("Skany: ") + count + QStringLiteral(" (") + FormatSize(u.scanBytes) +
           QStringLiteral(", razem z miniaturami).") + kCrLf + index;
}

QString KeptScansReason(const DiskUnit& u, const ScanFolderGuard& guard) {
    // Units from disk give empty text: their details already say the program does not delete their
    // scans.
    if (u.fromDisk) return {};
    if (!u.linkTarget.isEmpty())
        return QDir::toNativeSeparators(QStringLiteral("Skany/") + u.name) +
               QStringLiteral(" to dowiązanie do ") + QDir::toNativeSeparators(u.linkTarget) +
               QStringLiteral(" - program nie liczy ani nie usuwa plików, na które wskazuje.");
    // 0 bytes covers both an empty folder and a folder of the user's own, whose bytes were
    // measured as 0.
    if (u.scanBytes <= 0) return QStringLiteral("Nie ma tu pobranych skanów do usunięcia.");
    // Deletion is offered only when the guard allows emptying the folder; otherwise the guard's
    // own reason is shown, or a general one when it gives none.
    if (guard.MayEmptyUnitFolder(u.scanFolder)) return {};
    const QString why = guard.RefusalText(u.scanFolder);
    return why.isEmpty()
               ? QStringLiteral("Ten folder nie jest folderem jednostki w folderze Skany programu - "
                                "program go nie usuwa.")
               : why;
}

QString DeleteUnitQuestion(const DiskUnit& u) {
    return QStringLiteral("Usunąć skany jednostki ") + u.name + QStringLiteral("?") + kCrLf + kCrLf +
           QString::number(u.scanCount) + QStringLiteral(" skanów, ") + FormatSize(u.scanBytes) +
           QStringLiteral(".") + kCrLf +
           (u.hasIndex
                ? QStringLiteral("Indeks jednostki zostaje - skany można w każdej chwili pobrać ponownie "
                                 "z serwera.")
                : QStringLiteral("Ta jednostka nie ma indeksu w folderze Dane."));
}

} // namespace mero
