#pragma once

#include "model/IndexEntry.h"

#include <QHash>
#include <QString>

namespace mero {

// Where on the scan each value of an AI answer was read: per unit a file "Dane/AI/<name>.txt"
// (Windows-1250, CR LF, only ever appended to) with the lines
//   entry key TAB field key TAB "ymin xmin ymax xmax"   the box of that field of that entry
//   entry key TAB "*"                                     forget the entry's earlier boxes
// Field keys: "rok" for the year, "t" + slot for a data box, "o" + row for a person row.

// Entry key -> field key -> box text.
using AiBoxMap = QHash<QString, QHash<QString, QString>>;

inline constexpr const char* kAiBoxFolder = "Dane/AI";

// picid + "|" + picnum + "|" + wpisnum. Tabs and line breaks of a picid become spaces and the
// key is what the file's code page can hold, so that a key read back from the file is the
// same key.
QString AiEntryKey(const IndexEntry& entry);

// "Dane/AI/" + arch_zespol_seria_jedn + ".txt", every character other than 0-9, A-Z, a-z, "_",
// "." and "-" replaced by "_".
QString AiBoxFilePath(const IndexEntry& entry);

// Appends the entry's box lines (LF-separated "field key TAB box") to its unit's file and to
// the cache; with replaceAll the entry's earlier boxes are forgotten first. Nothing happens
// without lines unless replaceAll. Failures are only logged ("BLAD: SaveEntryBoxes: ...").
void SaveEntryBoxes(const IndexEntry& entry, const QString& boxLines, bool replaceAll);

// The boxes of the entry's unit. One unit's file is kept in memory; it is read again when
// another unit's file is needed. A missing file gives no boxes.
const AiBoxMap& LoadEntryBoxes(const IndexEntry& entry);

// The cached box of one field of an entry; empty when none.
QString EntryBox(const IndexEntry& entry, const QString& fieldKey);

// Forgets the cached file, so that the next load reads it again.
void DropAiBoxCache();

// The uncertain lists the batch found, by ScanIdentity + "|" + wpisnum, kept while the program
// runs.
QHash<QString, QString>& AiBatchUncertainLists();
// The key of that map for an entry.
QString AiBatchKey(const IndexEntry& entry);

} // namespace mero
