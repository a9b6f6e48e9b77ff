#pragma once

#include "localunit/LocalUnit.h"
#include "model/EntryTable.h"
#include "model/IndexEntry.h"
#include "model/SafeFileName.h"
#include "model/SearchFold.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace mero {

// "Dane/" + id + ".json"
QString LocalUnitFilePath(const QString& id);

// archive_collection_series_unit, each part trimmed of spaces, made safe as a file name.
QString MakeLocalUnitId(const QString& archive, const QString& collection, const QString& series,
                        const QString& unit);
// "52.40640, 16.92520", "52,4064 16,9252", "52.4064;16.9252" -> "52.406400", "16.925200".
// False (outputs untouched) unless exactly two numbers within the ranges of latitude and
// longitude are given.
bool ParseCoordinates(const QString& text, QString& latitude, QString& longitude);

// JPG, JPEG, PNG, TIF, TIFF, BMP or GIF by the extension, in any letter case.
bool IsScanFile(const QString& name);
// The scan files of a folder (no subfolders, no hidden files), in natural order: Skan2
// before skan10. Gives the count; `names` is replaced.
int ListScanFiles(const QString& folder, QStringList& names);
// The key of the natural order: lower case, every digit run padded with zeros to ten digits.
QString NaturalSortKey(const QString& name);
// Sorts in natural order; names with equal keys keep no particular order.
void SortNatural(QStringList& names);

// The label of a document-type code; an unknown code is its own label.
QString DocTypeLabel(const QString& code);
// "USC - akt urodzenia (A)" -> "USC", "Akt urodzenia"; "Pozostałe" -> "Inne", "Pozostałe".
void SplitDocTypeLabel(const QString& label, QString& organisation, QString& document);

// The whole file as UTF-8; a byte-order mark stays as U+FEFF (the JSON reader skips it).
// Throws MeroError when the file cannot be read.
QString ReadUtf8File(const QString& path);
// Truncates the file and writes the text as UTF-8 without byte-order mark; errors ignored.
void WriteUtf8File(const QString& path, const QString& text);

// Where the name of the user logged in to the indexing server comes from; empty while
// nobody is logged in. The login code installs it.
void SetLoggedInUserSource(std::function<QString()> source);
// The logged-in user, else the system's user name.
QString CurrentUserName();

// The year and type the unit gives its records: its year when it spans one, its type.
UnitOwnValues LocalUnitOwn(const LocalUnit& unit);

// The first entry of one scan of the unit.
IndexEntry NewScanEntry(const LocalUnit& unit, const QString& fileName, int scanNumber);
// One first entry per file, scans numbered 1 ... n in the order given.
QList<IndexEntry> BuildEntriesFromScans(const LocalUnit& unit, const QStringList& fileNames);

// True when the entry is one of the unit's (a unit from disk, same id).
bool EntryBelongsTo(const IndexEntry& e, const QString& unitId);

} // namespace mero
