#include "model/EntryTable.h"

namespace mero {

EntryTable::EntryTable() {
    entries_.append(IndexEntry{});
}

bool EntryTable::isEmpty() const {
    return entries_.size() == 1 && entries_.front().picid.isEmpty();
}

void EntryTable::reset() {
    entries_.clear();
    entries_.append(IndexEntry{});
    unitOwn_.clear();
}

int EntryTable::append(const IndexEntry& e) {
    if (isEmpty()) {
        entries_[0] = e;
        return 0;
    }
    entries_.append(e);
    return size() - 1;
}

int EntryTable::find(const IndexEntry& s, int wpisnum) const {
    for (int i = 0; i < size(); ++i) {
        const IndexEntry& e = entries_.at(i);
        if (e.wpisnum == wpisnum && e.picnum == s.picnum && e.picid == s.picid && e.jedn == s.jedn &&
            e.seria == s.seria && e.zespol == s.zespol && e.arch == s.arch)
            return i;
    }
    return -1;
}

} // namespace mero
