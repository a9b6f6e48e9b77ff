#pragma once

#include "model/IndexEntry.h"

#include <QList>
#include <QString>

namespace mero {

class NameSexes;

// Whole-book checks of one unit's index: doubts a second reader would raise, each tied to a
// scan, an entry and the box of the form it is about. Advisory only: nothing is changed.
//
// Kinds (codes):
//   rok       a year outside 1500 to the current year; a year more than 2 off both neighbouring
//             years while those agree; a year missing where both neighbours have one
//   wiek      an age above 110 years, a year of birth after the record's year or more than 110
//             years before it; a spouse (set B) younger than 14 years
//   duplikat  an entry of the same type and year as one on the same or the neighbouring scan,
//             with the same filled name boxes (at least two), letter case and diacritics ignored
//   typ       a type other than that of the two entries before and the two after, which agree
//   nazwisko  the main person's given name filled and the surname beside it empty
//   imie      a man's box holding a name the dictionaries know only as a woman's, or the reverse
// Neighbours are taken in scan and entry order among the entries with data (not "Brak danych").

// Where in the form a finding points.
enum class CheckBox { Year, Type, Data };

struct CheckFinding {
    int entry = -1; // position in the list checked
    int picnum = 0;
    int wpisnum = 0;
    QString code;
    QString message;
    CheckBox box = CheckBox::Data;
    int slot = -1; // the data slot when box is Data
    bool operator==(const CheckFinding&) const = default;
};

// The kinds in the order findings of one entry are listed.
const QStringList& CheckCodes();

// The lowest and highest year that counts as plausible (the highest is the current year).
inline constexpr int kFirstPlausibleYear = 1500;

// Checks the entries of one unit (any order; entries of other units must not be mixed in).
// Findings are sorted by scan, entry, kind and slot. currentYear 0 means this year.
QList<CheckFinding> CheckIndexEntries(const QList<IndexEntry>& entries, const NameSexes& names,
                                      int currentYear = 0);

// The block the export window adds to the details of an index: "Uwagi do sprawdzenia (N):"
// and the first `shown` findings, then "i N innych"; empty without findings. CR LF lines.
QString FindingsDetailsText(const QList<CheckFinding>& findings, int shown = 20);

// One finding as a line of text: "Skan 12, wpis 3 (rok): message".
QString FindingLine(const CheckFinding& f);

} // namespace mero
