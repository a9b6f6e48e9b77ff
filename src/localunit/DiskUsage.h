#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace mero {

class ScanFolderGuard;

// One unit found on disk: a portal unit (its index "Dane/<key>.mero" and/or its scans in
// "Skany/<key>") or a unit from disk ("Dane/<id>.json", its scans in the user's own folder).
struct DiskUnit {
    QString name;
    bool fromDisk = false;
    bool hasIndex = false;
    // Absolute: the program folder's "Skany/<name>" for a portal unit, the unit's own
    // scans folder for a unit from disk.
    QString scanFolder;
    int scanCount = 0;
    // Portal unit: the whole scan folder, thumbnails included; unit from disk: its scan files.
    qint64 scanBytes = 0;
    // Unit from disk: its thumbnail folder "Skany/<name>"; 0 for a portal unit.
    qint64 thumbnailBytes = 0;
    // The index or unit file and its export history "Dane/<name>.eksport".
    qint64 indexBytes = 0;
    // A portal unit's folder that is a link: where it points. Neither counted nor deleted.
    QString linkTarget;

    qint64 total() const { return scanBytes + thumbnailBytes + indexBytes; }
};

// Every unit on disk of the program folder (the current directory): the ".mero" files of
// "Dane", then its ".json" files, then the folders of "Skany" that no index named; largest
// total first, equal totals in that order.
QList<DiskUnit> ScanDiskUsage();

// Bytes in every file under `folder`, subfolders included; links are not followed (a folder
// that is itself a link gives 0), and the folders whose real paths are in `skip` are left out.
// A missing folder gives 0; a file whose size cannot be read counts as 0.
qint64 FolderSize(const QString& folder, const QStringList& skip = {});

// "1023 KB", "1,0 MB", "2,50 GB": kilobytes below 1048576 bytes, megabytes with one decimal
// below 1073741824, else gigabytes with two; rounded, with the user's decimal separator.
QString FormatSize(qint64 bytes);

// One line of the unit list in a fixed-pitch font: the name (a name past 34 characters is cut
// to 33 and "…") in 36 columns, the source in 8, then the count in 7, the scan size in 12, the
// index size in 11 and the total in 12, right-aligned.
QString UnitRowText(const QString& name, const QString& source, const QString& count, const QString& scans,
                    const QString& index, const QString& total);
// The header line above the list.
QString UnitListHeader();
// The list line of one unit.
QString DiskUnitRow(const DiskUnit& unit);
// The three summary lines below the list (CR LF between them); empty for an empty list.
QString DiskUsageSummary(const QList<DiskUnit>& units);
// What the window says about the selected unit (CR LF lines).
QString DiskUnitDetails(const DiskUnit& unit);
// Why "Usuń skany jednostki" is off for this unit, for the details (empty when it is on): a
// unit from disk says it in its details already.
QString KeptScansReason(const DiskUnit& unit, const ScanFolderGuard& guard);
// The question before the scans of a portal unit are deleted.
QString DeleteUnitQuestion(const DiskUnit& unit);

} // namespace mero
