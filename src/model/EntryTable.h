#pragma once

#include "model/IndexEntry.h"

#include <QList>

namespace mero {

// The entries of all open units. Never empty: with nothing open it holds one blank entry,
// which the first real entry overwrites. Entries are only appended until the next opening,
// so an index stays valid for the whole time the units are open.
class EntryTable {
public:
    EntryTable();

    int size() const { return int(entries_.size()); }
    const IndexEntry& at(int i) const { return entries_.at(i); }
    IndexEntry& operator[](int i) { return entries_[i]; }
    const IndexEntry& operator[](int i) const { return entries_.at(i); }
    bool isValidIndex(int i) const { return i >= 0 && i < size(); }

    // A table whose only entry has an empty picid counts as empty.
    bool isEmpty() const;
    // Back to the one blank entry.
    void reset();
    // Appends, or overwrites the blank entry of an empty table; gives the entry's index.
    int append(const IndexEntry& e);

    // The entry (arch, zespol, seria, jedn, picid, picnum, wpisnum); -1 when missing.
    int find(const IndexEntry& scanOf, int wpisnum) const;

    QList<IndexEntry>::const_iterator begin() const { return entries_.cbegin(); }
    QList<IndexEntry>::const_iterator end() const { return entries_.cend(); }

private:
    QList<IndexEntry> entries_;
};

// The program-wide indexing state, owned by the main window and passed by reference.
struct IndexState {
    EntryTable table;
    // The entry shown in the form, -1 when none.
    int currentEntry = -1;
};

} // namespace mero
