#pragma once

#include "model/EntryTable.h"
#include "model/modJson.h"

#include <QList>
#include <QString>

namespace mero {

// Whether two entries belong to the same scan (unit, picid and picnum).
bool SameScan(const IndexEntry& a, const IndexEntry& b);

// The entry 1 of the scan with this ScanIdentity, -1 when the table has none.
int FindScanEntryOne(const EntryTable& table, const QString& scanIdentity);

// Whether the scan of the entry at `entryOne` still waits for a reading: its file is there and
// no entry of the table on that scan holds data or "Brak danych". An index outside the table
// gives false.
bool IsBatchCandidate(const EntryTable& table, int entryOne);

// The entry numbered `wpisnum` on the scan of `entryOne`; when the scan has none, a new entry
// appended at the end of the table with the scan's fields copied, that number, and both age
// types -1.
int BatchEntryFor(EntryTable& table, int entryOne, int wpisnum);

// A year of birth read for a record without a year: it cannot become an age yet. The slot stays
// empty with the unit "rok ur.", and the text waits in the form until the year is given.
struct WaitingBirthYear {
    int slot = 0;
    QString text;
    bool operator==(const WaitingBirthYear&) const = default;
};

// Fills an entry from one record of a whole-page answer for the document type at `typeRow`:
// type, year, the data slots (ages stored as seconds), the other persons, changed and the time.
// Gives the region-box lines of the record ("t4<TAB>box", "rok<TAB>box", "o0<TAB>box", LF
// between them). The boxes are stored for the entry (while region boxes are on and the entry is
// not joined with the next scan), and the record's uncertain fields become the entry's marks.
// Never opens a message box: years of birth that wait for the record's year go to `waiting`.
QString FillEntryFromRecord(IndexEntry& entry, const JsonValue& record, int typeRow,
                            QList<WaitingBirthYear>* waiting = nullptr);

} // namespace mero
