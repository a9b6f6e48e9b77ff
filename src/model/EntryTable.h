#pragma once

#include "model/IndexEntry.h"

#include <QHash>
#include <QList>

namespace mero {

// What a unit itself says about its records: the year and the document type that the catalogue
// or the unit-from-disk dialog gave it. Either may be empty.
struct UnitOwnValues {
    QString year;
    QString datatype;
};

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
    // Back to the one blank entry, with no unit's own values.
    void reset();
    // Appends, or overwrites the blank entry of an empty table; gives the entry's index.
    int append(const IndexEntry& e);

    // The entry (arch, zespol, seria, jedn, picid, picnum, wpisnum); -1 when missing.
    int find(const IndexEntry& scanOf, int wpisnum) const;

    // The year and type of an open unit, by `unit_key`; empty when the unit gave none.
    void setUnitOwn(const QString& unitKey, const UnitOwnValues& own) { unitOwn_.insert(unitKey, own); }
    UnitOwnValues unitOwn(const QString& unitKey) const { return unitOwn_.value(unitKey); }

    QList<IndexEntry>::const_iterator begin() const { return entries_.cbegin(); }
    QList<IndexEntry>::const_iterator end() const { return entries_.cend(); }

private:
    QList<IndexEntry> entries_;
    QHash<QString, UnitOwnValues> unitOwn_;
};

// The program-wide indexing state, owned by the main window and passed by reference.
struct IndexState {
    EntryTable table;
    // The entry shown in the form, -1 when none.
    int currentEntry = -1;
};

} // namespace mero
