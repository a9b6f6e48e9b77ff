/*
 * Thin helpers over EntryTable: one finds a scan's entry, one appends the next entry, and one
 * switches the current entry's merge flag in the shared IndexState.
 */
#include "form/EntryNavigation.h"

namespace mero {

int FindEntryOnScan(const EntryTable& table, const IndexEntry& e, int n) {
    return table.find(e, n);
}

int AppendNextEntry(EntryTable& table, int current) {
    const IndexEntry next = MakeNextEntry(table.at(current));
    return table.append(next);
}

int ToggleMerge(IndexState& state) {
    if (!state.table.isValidIndex(state.currentEntry)) return -1;
    IndexEntry& e = state.table[state.currentEntry];
    if (e.merge == 1) {
        e.merge = 0;
        return 0;
    }
    if (e.merge == 0) {
        e.merge = 1;
        if (e.wpisnum == 1 && state.table.isValidIndex(state.currentEntry + 1))
            state.table[state.currentEntry + 1].nodata = 1;
        return 1;
    }
    // A merge value other than 0 or 1 is left untouched and given back as it is.
    return e.merge;
}

} // namespace mero
