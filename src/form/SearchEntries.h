#pragma once

#include "model/EntryTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace mero {

// One entry found by the search: its place in the table, the line shown for it, and what
// names it for good (the table's places change when other units are opened).
struct SearchHit {
    int index = -1;
    QString line;
    QString identity;
};

// The entries whose typed data contains `text`, case-insensitively, in table order: the other
// persons and the data slots are searched, nothing else. No search at all (nullopt) for an
// empty text or a table of at most one entry.
std::optional<QList<SearchHit>> SearchEntries(const EntryTable& table, const QString& text);

// "12/345/0/56 skan 7 (wpis 2)".
QString SearchLine(const IndexEntry& e);

// What names an entry whatever its place: unit, scan and entry on the scan.
QString EntryIdentity(const IndexEntry& e);

// The place of the entry named `identity`, tried first at `index`; -1 when it is no longer open.
int ResolveEntry(const EntryTable& table, int index, const QString& identity);

} // namespace mero
