#pragma once

#include "model/IndexEntry.h"

#include <QHash>
#include <QList>

#include <iterator>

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
// Kept in blocks of a fixed number of entries: a growing table of tens of thousands of records
// never moves what it holds, and no single allocation grows with the book.
class EntryTable {
public:
    static constexpr int kBlockBits = 9;
    static constexpr int kBlock = 1 << kBlockBits;

    EntryTable();

    int size() const { return size_; }
    const IndexEntry& at(int i) const { return blocks_.at(i >> kBlockBits).at(i & (kBlock - 1)); }
    IndexEntry& operator[](int i) { return blocks_[i >> kBlockBits][i & (kBlock - 1)]; }
    const IndexEntry& operator[](int i) const { return at(i); }
    bool isValidIndex(int i) const { return i >= 0 && i < size(); }

    // A table whose only entry has an empty picid counts as empty.
    bool isEmpty() const;
    // Back to the one blank entry, with no unit's own values.
    void reset();
    // Appends, or overwrites the blank entry of an empty table; gives the entry's index.
    int append(const IndexEntry& e);
    // Appends a whole unit's entries in one pass, moved in (an empty table's blank entry goes).
    void appendAll(QList<IndexEntry>&& entries);

    // The entry (arch, zespol, seria, jedn, picid, picnum, wpisnum); -1 when missing.
    int find(const IndexEntry& scanOf, int wpisnum) const;

    // The year and type of an open unit, by `unit_key`; empty when the unit gave none.
    void setUnitOwn(const QString& unitKey, const UnitOwnValues& own) { unitOwn_.insert(unitKey, own); }
    UnitOwnValues unitOwn(const QString& unitKey) const { return unitOwn_.value(unitKey); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = IndexEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const IndexEntry*;
        using reference = const IndexEntry&;
        const_iterator() = default;
        const_iterator(const EntryTable* t, int i) : t_(t), i_(i) {}
        reference operator*() const { return t_->at(i_); }
        pointer operator->() const { return &t_->at(i_); }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_ && t_ == o.t_; }

    private:
        const EntryTable* t_ = nullptr;
        int i_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

private:
    // Every block but the last is full.
    QList<QList<IndexEntry>> blocks_;
    int size_ = 0;
    QHash<QString, UnitOwnValues> unitOwn_;
    void push(IndexEntry&& e);
};

// The program-wide indexing state, owned by the main window and passed by reference.
struct IndexState {
    EntryTable table;
    // The entry shown in the form, -1 when none.
    int currentEntry = -1;
};

} // namespace mero
