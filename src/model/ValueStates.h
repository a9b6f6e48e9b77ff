#pragma once

#include "model/EntryTable.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace mero {

// Where each value of an entry came from: typed by the user, read by the AI and not yet looked
// at, or read by the AI and then confirmed or corrected by the user. Values without a state
// (from older files, or a state that was lost) are shown as they always were.
enum class ValueState { None, Typed, Ai, AiChecked };

// "wpisane", "ai", "ai-sprawdzone"; empty for None.
QString ValueStateWord(ValueState state);
ValueState ValueStateOfWord(const QString& word);

// The places of an entry's values: "year", the slot tags of the entry's field set, and
// "osoba<row>.<column>" for a cell of the other persons (rows and columns counted from 1:
// given names, surname, description).
inline constexpr const char* kYearTag = "year";
QString PersonCellTag(int row, int column); // both from 0
// The text the entry holds at a tag; nullopt when the entry has no such place.
std::optional<QString> EntryValueText(const IndexEntry& entry, const QString& tag);
// The tags of the entry's non-blank values: the year, the slots in set order, then the persons.
QStringList EntryValueTags(const IndexEntry& entry);

// The name of the files kept per unit beside its index in "Dane/AI": arch_zespol_seria_jedn with
// every character other than 0-9, A-Z, a-z, "_", "." and "-" replaced by "_".
QString UnitSideFileName(const IndexEntry& entry);

// The states of a unit are kept beside its AI region boxes: "Dane/AI/<name>.stany". UTF-8, CR LF; a header
// line, then one line per state:
//   picid TAB picnum TAB wpisnum TAB tag TAB state word TAB value
// with backslash, tab, CR and LF of a text written as \\, \t, \r and \n. The value is the entry's
// text when the state was given; a state whose value no longer matches is dropped.
QString ValueStateFilePath(const IndexEntry& entry, const QString& dataFolder = QStringLiteral("Dane"));

struct ValueMark {
    ValueState state = ValueState::None;
    QString value;
    bool operator==(const ValueMark&) const = default;
};
using EntryMarks = QMap<QString, ValueMark>; // tag -> mark

// picid + "|" + picnum + "|" + wpisnum.
QString ValueStateKey(const IndexEntry& entry);

// What a state file holds, unmatched: entry key -> marks, and a line per thing that could not be
// read (a damaged line, a foreign header).
struct StateFileRead {
    QHash<QString, EntryMarks> marks;
    QStringList problems;
    bool found = false;
};
StateFileRead ReadValueStateFile(const QString& path);

// The marks of `marks` that still fit `entry`: the place exists and holds the same text. What
// does not fit is described in `dropped` (when given).
EntryMarks MatchingMarks(const IndexEntry& entry, const EntryMarks& marks, QStringList* dropped = nullptr);

// The bytes of a state file for these entries and their marks, in the given order.
QByteArray ValueStateFileBytes(const QList<QPair<IndexEntry, EntryMarks>>& entries);

// The values of `entries` read by the AI that nobody has checked, as their units' state files in
// `dataFolder` + "/AI" say (states that no longer fit their value do not count).
int CountUncheckedAiValues(const QList<IndexEntry>& entries,
                           const QString& dataFolder = QStringLiteral("Dane"));
// "Pola AI do sprawdzenia: N", or empty for none.
QString UncheckedAiLine(int count);

// The states of the open units, kept while they are open.
class ValueStateBook {
public:
    // The units of `table` were opened: everything earlier is forgotten and each unit's file is
    // read. States that do not fit the entries any more are dropped, and the log says which.
    void Open(const EntryTable& table, const QString& dataFolder = QStringLiteral("Dane"));
    void Clear();

    // The state of a value; None unless the entry holds the text the state was given for.
    ValueState StateOf(const IndexEntry& entry, const QString& tag) const;
    // Every state of the entry that still fits it.
    EntryMarks MarksOf(const IndexEntry& entry) const;
    // The entry's states become `marks` (values as the entry holds them now). True when that
    // changed them.
    bool SetEntryMarks(const IndexEntry& entry, const EntryMarks& marks);
    // Every non-blank value of the entry at one of `tags` becomes `state`; the entry's other
    // states go.
    bool SetEntryStates(const IndexEntry& entry, const QStringList& tags, ValueState state);
    // One value's state, as the entry holds it now; None or a blank value forgets it.
    bool SetState(const IndexEntry& entry, const QString& tag, ValueState state);
    // The AI values nobody has checked, per ScanIdentity.
    QHash<QString, int> UncheckedPerScan(const EntryTable& table) const;
    int UncheckedTotal(const EntryTable& table) const;

    // Writes the file of every unit whose states changed since it was last written, through the
    // safe save. States that no longer fit an entry of the table are left out and logged.
    void SaveChanged(const EntryTable& table);
    bool HasChanges() const { return !dirty_.isEmpty(); }

private:
    QString dataFolder_ = QStringLiteral("Dane");
    // state file -> entry key -> marks
    QHash<QString, QHash<QString, EntryMarks>> units_;
    QSet<QString> dirty_;
};

// The book of the program.
ValueStateBook& ValueStates();

} // namespace mero
