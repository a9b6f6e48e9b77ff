/*
 * Implements the block-stored entry table. push is the only step that grows it, opening a new
 * block of kBlock entries when the last block is full. append and appendAll both go through push,
 * after first filling the blank entry that an empty table keeps.
 */
#include "model/EntryTable.h"

namespace mero {

EntryTable::EntryTable() {
    push(IndexEntry{});
}

bool EntryTable::isEmpty() const {
    return size_ == 1 && at(0).picid.isEmpty();
}

void EntryTable::reset() {
    blocks_.clear();
    size_ = 0;
    push(IndexEntry{});
    unitOwn_.clear();
}

void EntryTable::push(IndexEntry&& e) {
    if (blocks_.isEmpty() || blocks_.last().size() == kBlock) {
        blocks_.emplaceBack();
        blocks_.last().reserve(kBlock);
    }
    blocks_.last().append(std::move(e));
    ++size_;
}

int EntryTable::append(const IndexEntry& e) {
    if (isEmpty()) {
        (*this)[0] = e;
        return 0;
    }
    push(IndexEntry(e));
    return size() - 1;
}

void EntryTable::appendAll(QList<IndexEntry>&& entries) {
    if (entries.isEmpty()) return;
    qsizetype from = 0;
    if (isEmpty()) {
        (*this)[0] = std::move(entries.first());
        from = 1;
    }
    // Detaching gives this list its own copy, so the moves below cannot empty entries that another
    // list sharing the same data still holds.
    entries.detach();
    for (qsizetype i = from; i < entries.size(); ++i)
        push(std::move(entries[i]));
    entries.clear();
}

// A linear scan over every entry; the first match wins.
int EntryTable::find(const IndexEntry& s, int wpisnum) const {
    for (int i = 0; i < size(); ++i) {
        const IndexEntry& e = at(i);
        if (e.wpisnum == wpisnum && e.picnum == s.picnum && e.picid == s.picid && e.jedn == s.jedn &&
            e.seria == s.seria && e.zespol == s.zespol && e.arch == s.arch)
            return i;
    }
    return -1;
}

} // namespace mero
