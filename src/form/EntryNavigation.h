#pragma once

#include "model/EntryTable.h"

namespace mero {

// The first table index of the entry numbered n on the scan of e, -1 when there is none. The
// entries 2, 3, ... of a scan lie at the end of the table in creation order, so the walk
// always starts at index 0.
int FindEntryOnScan(const EntryTable& table, const IndexEntry& e, int n);

// Appends the entry that follows `current` on its scan and gives its index.
int AppendNextEntry(EntryTable& table, int current);

// Switches "Połącz z kolejnym" of the current entry and gives the new `merge`. Switching it on
// for entry 1 of a scan also marks the entry after it in the table (entry 1 of the next scan)
// as "Brak danych", since that page belongs to this record; switching it off leaves that mark.
// Neither change marks an entry changed. Gives -1 when there is no current entry.
int ToggleMerge(IndexState& state);

} // namespace mero
