#pragma once

#include "localunit/LocalUnit.h"
#include "model/EntryTable.h"
#include "model/JsonText.h"
#include "model/modJson.h"

#include <QList>
#include <QString>
#include <functional>

namespace mero {

// The text of the file's `format` member; any other text, even in other letter case, is refused.
inline constexpr const char* kLocalUnitFormat = "MERO-jednostka-z-dysku";

// The unit's file text, CR LF lines, two-space indentation: the unit's description and every
// entry of `table` that belongs to it and is worth keeping (typed data, entry 1 of a scan, or
// "no data"). Empty when no entry is written. `saved` is the time stamp written.
QString LocalUnitFileText(const LocalUnit& unit, const EntryTable& table, const QString& saved);

// Writes "Dane/<id>.json" through the safe save. A unit without entries is not written (one
// log line); a failed save leaves the previous file and tells the user.
void SaveLocalUnit(const LocalUnit& unit, const EntryTable& table);

// Writes every known unit that has a changed entry in `table`, in the order the units became known.
void SaveChangedLocalUnits(const LocalUnits& units, const EntryTable& table);

// Asked when the unit's scans folder has gone: gives the folder's new place, or empty text.
using FolderPicker = std::function<QString(const QString& title)>;

// Reads the unit's file, adds the new scan files of its folder (numbered on after the largest
// scan), registers the unit and fills `entries`. Gives the number of entries; 0 after a
// message when the unit cannot be read.
int LoadLocalUnit(const QString& id, LocalUnits& units, QList<IndexEntry>& entries,
                  const FolderPicker& pickFolder = {});

// The `unit` object of the file, read without its record list; null on any failure, silently.
JsonValue ReadLocalUnitHeader(const QString& id);
// The unit's description for the open dialog, CR LF lines; "Nie można odczytać pliku: " +
// the error when the file cannot be read.
QString LocalUnitInfoText(const QString& id);
// The same for the unit file at `path`; false (and the "Nie można odczytać pliku: " text) when
// it cannot be read.
bool LocalUnitInfoTextOfFile(const QString& path, QString& text);
// The scans folder written in the unit's file; empty on any failure.
QString ReadLocalUnitScansFolder(const QString& id);
// The same for a file that the JSON reader refuses (cut short, a stray byte): the first
// "scansFolder" member found in its text. Empty when the file cannot be read at all or names
// no folder; then the folder it may own is unknown.
QString ReadDamagedUnitScansFolder(const QString& id);

} // namespace mero
