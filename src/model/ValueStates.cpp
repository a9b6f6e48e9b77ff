/*
 * Keeps a side file for each unit that records, per entry field, whether its value was typed,
 * filled by AI, or filled by AI and checked, tying each mark to the exact value it was made for.
 * Each line holds the scan identifier, picnum, wpisnum, tag, state word and value, separated by
 * tabs. ReadValueStateFile parses these lines, MatchingMarks keeps a mark only while the entry
 * still holds that non-blank value, and ValueStateFileBytes writes the lines back. ValueStateBook,
 * reached through ValueStates, loads marks when a table opens, answers queries, records changes
 * and keeps files dirty until SaveChanged writes them.
 */
#include "model/ValueStates.h"

#include "model/modLog.h"
#include "model/modSafeSave.h"

#include <QFile>
#include <QFileInfo>

namespace mero {

namespace {

// The first line must match this after trimming; a file without it is skipped whole.
const QByteArray kHeader = QByteArrayLiteral("# MERO stany pol 1");
// Lines about dropped states written to the log for one file, the rest counted.
constexpr int kLoggedDrops = 30;

// Backslash becomes a doubled backslash so Unescape can tell escapes from literals; tab, CR and LF
// become two-character escapes so a value never splits a field or a line. For example, a, tab, b
// becomes a, backslash, t, b.
QString Escape(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            t += QStringLiteral("\\\\");
            break;
        case '\t':
            t += QStringLiteral("\\t");
            break;
        case '\r':
            t += QStringLiteral("\\r");
            break;
        case '\n':
            t += QStringLiteral("\\n");
            break;
        default:
            t += c;
        }
    }
    return t;
}

// nullopt for an escape the writer never makes (a damaged line).
std::optional<QString> Unescape(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\')) {
            t += text[i];
            continue;
        }
        // A lone backslash at the end is damage too.
        if (++i >= text.size()) return std::nullopt;
        switch (text[i].unicode()) {
        case '\\':
            t += QLatin1Char('\\');
            break;
        case 't':
            t += QLatin1Char('\t');
            break;
        case 'r':
            t += QLatin1Char('\r');
            break;
        case 'n':
            t += QLatin1Char('\n');
            break;
        default:
            return std::nullopt;
        }
    }
    return t;
}

// The key of an entry within its file: scan "abc" with picnum 3 and wpisnum 1 gives "abc|3|1".
QString KeyOf(const QString& picid, const QString& picnum, const QString& wpisnum) {
    return picid + QLatin1Char('|') + picnum + QLatin1Char('|') + wpisnum;
}

// Whitespace-only text counts as blank, and blank values never keep a mark.
bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Writes one summary line with the count, then at most kLoggedDrops single lines, then one line
// for the rest; 45 drops give 1 + 30 + 1 lines, the last saying 15 more.
void LogDrops(const QString& file, const QStringList& dropped) {
    if (dropped.isEmpty()) return;
    const QString name = QFileInfo(file).fileName();
    LogWrite(QStringLiteral("Stany pol: ") + name + QStringLiteral(" - pominieto ") +
             QString::number(dropped.size()) + QStringLiteral(" (wartosci bez zmian)"));
    for (int i = 0; i < dropped.size() && i < kLoggedDrops; ++i)
        LogWrite(QStringLiteral("Stany pol: ") + name + QStringLiteral(" - pominiety ") + dropped[i]);
    if (dropped.size() > kLoggedDrops)
        LogWrite(QStringLiteral("Stany pol: ") + name + QStringLiteral(" - i ") +
                 QString::number(dropped.size() - kLoggedDrops) + QStringLiteral(" innych"));
}

QString DropText(const QString& key, const QString& tag, const QString& why) {
    return key + QLatin1Char(' ') + tag + QStringLiteral(": ") + why;
}

} // namespace

// The words written in the file. None has no word and gives empty text, which ValueStateOfWord
// maps back to None.
QString ValueStateWord(ValueState state) {
    switch (state) {
    case ValueState::Typed:
        return QStringLiteral("wpisane");
    case ValueState::Ai:
        return QStringLiteral("ai");
    case ValueState::AiChecked:
        return QStringLiteral("ai-sprawdzone");
    case ValueState::None:
        break;
    }
    return {};
}

// An unknown word, including empty text, gives None, which the reader treats as a damaged line.
ValueState ValueStateOfWord(const QString& word) {
    for (ValueState s : {ValueState::Typed, ValueState::Ai, ValueState::AiChecked})
        if (ValueStateWord(s) == word) return s;
    return ValueState::None;
}

// Rows and columns count from 1 in tags: row 0, column 2 gives "osoba1.3".
QString PersonCellTag(int row, int column) {
    return QStringLiteral("osoba%1.%2").arg(row + 1).arg(column + 1);
}

// Finds the text a tag stands for: the year, a person cell by its 1-based row and column (1 given
// name, 2 surname, 3 description), or a data slot looked up through the entry's datatype. nullopt
// means the entry has no such field, which differs from an empty value.
std::optional<QString> EntryValueText(const IndexEntry& entry, const QString& tag) {
    if (tag == QLatin1String(kYearTag)) return entry.year;
    if (tag.startsWith(QLatin1String("osoba"))) {
        const QStringList parts = tag.mid(5).split(QLatin1Char('.'));
        bool rowOk = false, colOk = false;
        const int row = parts.value(0).toInt(&rowOk) - 1;
        const int col = parts.value(1).toInt(&colOk) - 1;
        // Anything but two whole numbers, a row of at least 1 and a column of 1 to 3 is rejected:
        // "osoba2.4" and "osoba0.1" give nullopt.
        if (parts.size() != 2 || !rowOk || !colOk || row < 0 || col < 0 || col > 2) return std::nullopt;
        const QList<OtherPerson> persons = DecodeOtherNames(entry.other_names);
        if (row >= persons.size()) return std::nullopt;
        const OtherPerson& p = persons[row];
        return col == 0 ? p.given : col == 1 ? p.surname : p.description;
    }
    if (tag.isEmpty()) return std::nullopt;
    // The same tag can land in different slots for entries of different datatypes.
    const int slot = SlotOfTag(FieldGroupOfCode(entry.datatype), tag);
    if (slot < 0 || slot >= kDataSlots) return std::nullopt;
    return entry.data[slot];
}

// Gives tags only for non-blank values, in record order: the year, then data slots, then person
// cells row by row. The file writer follows this order.
QStringList EntryValueTags(const IndexEntry& entry) {
    QStringList tags;
    if (!Blank(entry.year)) tags << QString::fromLatin1(kYearTag);
    const QStringList& slots = FieldSetTags(FieldGroupOfCode(entry.datatype));
    for (int slot = 0; slot < slots.size() && slot < kDataSlots; ++slot)
        if (!slots[slot].isEmpty() && !Blank(entry.data[slot])) tags << slots[slot];
    const QList<OtherPerson> persons = DecodeOtherNames(entry.other_names);
    for (int row = 0; row < persons.size(); ++row) {
        const QString cells[3] = {persons[row].given, persons[row].surname, persons[row].description};
        for (int c = 0; c < 3; ++c)
            if (!Blank(cells[c])) tags << PersonCellTag(row, c);
    }
    return tags;
}

// Every character except ASCII letters, digits, '_', '.' and '-' becomes '_', so codes "a/b" and
// "a b" share one side file.
QString UnitSideFileName(const IndexEntry& e) {
    QString name =
        e.arch + QLatin1Char('_') + e.zespol + QLatin1Char('_') + e.seria + QLatin1Char('_') + e.jedn;
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          u == '_' || u == '.' || u == '-';
        if (!kept) c = QLatin1Char('_');
    }
    return name;
}

QString ValueStateFilePath(const IndexEntry& entry, const QString& dataFolder) {
    return dataFolder + QStringLiteral("/AI/") + UnitSideFileName(entry) + QStringLiteral(".stany");
}

// Tabs and line breaks in the scan identifier become spaces, as the writer does, so a key built
// here matches a key read back from the file.
QString ValueStateKey(const IndexEntry& entry) {
    QString picid = entry.picid;
    for (QChar& c : picid)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return KeyOf(picid, QString::number(entry.picnum), QString::number(entry.wpisnum));
}

StateFileRead ReadValueStateFile(const QString& path) {
    StateFileRead r;
    QFile f(path);
    if (!f.exists()) return r;
    r.found = true;
    if (!f.open(QIODevice::ReadOnly)) {
        r.problems << QStringLiteral("nie mozna odczytac pliku");
        return r;
    }
    const QByteArray bytes = f.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kHeader) {
        r.problems << QStringLiteral("plik bez naglowka stanow - pominiety");
        return r;
    }
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        // Lines end in CR LF; splitting on LF leaves the CR, which is dropped here.
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.isEmpty()) continue;
        const QString text = QString::fromUtf8(raw);
        const QStringList f6 = text.split(QLatin1Char('\t'));
        bool numbers = f6.size() == 6;
        if (numbers) {
            bool a = false, b = false;
            f6[1].toInt(&a);
            f6[2].toInt(&b);
            numbers = a && b;
        }
        const ValueState state = numbers ? ValueStateOfWord(f6[4]) : ValueState::None;
        const auto picid = numbers ? Unescape(f6[0]) : std::nullopt;
        const auto value = numbers ? Unescape(f6[5]) : std::nullopt;
        // Also rejects lines whose bytes were not valid UTF-8, because fromUtf8 turns such bytes
        // into replacement characters.
        if (!numbers || state == ValueState::None || !picid || !value || f6[3].isEmpty() ||
            text.contains(QChar::ReplacementCharacter)) {
            r.problems << QStringLiteral("linia %1 nieczytelna").arg(i + 1);
            continue;
        }
        // A later line with the same key and tag replaces an earlier one.
        r.marks[KeyOf(*picid, f6[1], f6[2])][f6[3]] = ValueMark{state, *value};
    }
    return r;
}

// Keeps a mark only while the entry has the field and it holds exactly the marked, non-blank
// value. Every other mark goes to `dropped`, if given, as either a missing field or a different
// value.
EntryMarks MatchingMarks(const IndexEntry& entry, const EntryMarks& marks, QStringList* dropped) {
    EntryMarks kept;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const auto text = EntryValueText(entry, it.key());
        if (!text) {
            if (dropped)
                dropped->append(DropText(ValueStateKey(entry), it.key(), QStringLiteral("brak pola")));
        } else if (*text != it->value || Blank(*text)) {
            if (dropped)
                dropped->append(DropText(ValueStateKey(entry), it.key(), QStringLiteral("inna wartosc")));
        } else {
            kept.insert(it.key(), *it);
        }
    }
    return kept;
}

// Writes the header, then one CR LF line per mark of each entry. The scan identifier gets the same
// space substitution as ValueStateKey, and marks in state None are left out.
QByteArray ValueStateFileBytes(const QList<QPair<IndexEntry, EntryMarks>>& entries) {
    QByteArray out = kHeader + "\r\n";
    for (const auto& [entry, marks] : entries) {
        QString picid = entry.picid;
        for (QChar& c : picid)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        const QString head = Escape(picid) + QLatin1Char('\t') + QString::number(entry.picnum) +
                             QLatin1Char('\t') + QString::number(entry.wpisnum) + QLatin1Char('\t');
        // Tags in the entry's own order, so that the file reads like the record.
        QStringList order = EntryValueTags(entry);
        // Marks whose tag is not among the entry's current non-blank tags are written after the
        // others.
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            if (!order.contains(it.key())) order << it.key();
        for (const QString& tag : order) {
            const auto it = marks.constFind(tag);
            if (it == marks.cend() || it->state == ValueState::None) continue;
            out += (head + tag + QLatin1Char('\t') + ValueStateWord(it->state) + QLatin1Char('\t') +
                    Escape(it->value) + QStringLiteral("\r\n"))
                       .toUtf8();
        }
    }
    return out;
}

// Works from disk, apart from the book: reads each unit's file once through the local cache and
// counts marks still in state Ai whose value matches the entry.
int CountUncheckedAiValues(const QList<IndexEntry>& entries, const QString& dataFolder) {
    QHash<QString, StateFileRead> files;
    int count = 0;
    for (const IndexEntry& e : entries) {
        if (e.picid.isEmpty()) continue;
        const QString file = ValueStateFilePath(e, dataFolder);
        auto read = files.find(file);
        if (read == files.end()) read = files.insert(file, ReadValueStateFile(file));
        const auto marks = read->marks.constFind(ValueStateKey(e));
        if (marks == read->marks.cend()) continue;
        const EntryMarks kept = MatchingMarks(e, *marks);
        for (const ValueMark& m : kept)
            if (m.state == ValueState::Ai) ++count;
    }
    return count;
}

QString UncheckedAiLine(int count) {
    return count > 0 ? QStringLiteral("Pola AI do sprawdzenia: ") + QString::number(count) : QString();
}

void ValueStateBook::Clear() {
    units_.clear();
    dirty_.clear();
}

// Loads the marks of every unit in the table, reading each file once and logging its problems.
// Matching marks move into units_, and each entry's set is erased from the read copy. Whatever is
// left afterwards belongs to no entry in the table and is logged as dropped for lacking an entry.
void ValueStateBook::Open(const EntryTable& table, const QString& dataFolder) {
    Clear();
    dataFolder_ = dataFolder;
    if (table.isEmpty()) return;
    QHash<QString, StateFileRead> files;
    QHash<QString, QStringList> dropped;
    for (const IndexEntry& e : table) {
        if (e.picid.isEmpty()) continue;
        const QString file = ValueStateFilePath(e, dataFolder_);
        auto read = files.find(file);
        if (read == files.end()) {
            read = files.insert(file, ReadValueStateFile(file));
            for (const QString& p : read->problems)
                LogWrite(QStringLiteral("Stany pol: ") + QFileInfo(file).fileName() + QStringLiteral(" - ") +
                         p);
        }
        const QString key = ValueStateKey(e);
        const auto marks = read->marks.find(key);
        if (marks == read->marks.end()) continue;
        const EntryMarks kept = MatchingMarks(e, *marks, &dropped[file]);
        // Entries left with no marks get no key, so units_ holds only non-empty sets.
        if (!kept.isEmpty()) units_[file][key] = kept;
        // After this erase, a second entry with the same key finds no marks.
        read->marks.erase(marks);
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QStringList& list = dropped[it.key()];
        for (auto m = it->marks.cbegin(); m != it->marks.cend(); ++m)
            for (auto t = m->cbegin(); t != m->cend(); ++t)
                list << DropText(m.key(), t.key(), QStringLiteral("brak wpisu"));
        LogDrops(it.key(), list);
        // The file is written again at the next save, without what was dropped or unreadable.
        if (!list.isEmpty() || !it->problems.isEmpty()) dirty_.insert(it.key());
    }
}

// Gives None unless the mark exists and the entry still holds the marked value.
ValueState ValueStateBook::StateOf(const IndexEntry& entry, const QString& tag) const {
    const auto unit = units_.constFind(ValueStateFilePath(entry, dataFolder_));
    if (unit == units_.cend()) return ValueState::None;
    const auto marks = unit->constFind(ValueStateKey(entry));
    if (marks == unit->cend()) return ValueState::None;
    const auto mark = marks->constFind(tag);
    if (mark == marks->cend()) return ValueState::None;
    const auto text = EntryValueText(entry, tag);
    return text && *text == mark->value ? mark->state : ValueState::None;
}

EntryMarks ValueStateBook::MarksOf(const IndexEntry& entry) const {
    const auto unit = units_.constFind(ValueStateFilePath(entry, dataFolder_));
    if (unit == units_.cend()) return {};
    const auto marks = unit->constFind(ValueStateKey(entry));
    return marks == unit->cend() ? EntryMarks{} : MatchingMarks(entry, *marks);
}

// Replaces all of the entry's marks. Each kept mark takes the entry's current text as its value;
// marks in state None, or for a missing or blank field, are dropped. Returns false, leaving the
// file clean, when nothing would change; an empty result removes the key.
bool ValueStateBook::SetEntryMarks(const IndexEntry& entry, const EntryMarks& marks) {
    const QString file = ValueStateFilePath(entry, dataFolder_);
    const QString key = ValueStateKey(entry);
    EntryMarks kept;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const auto text = EntryValueText(entry, it.key());
        if (it->state != ValueState::None && text && !Blank(*text)) kept.insert(it.key(), {it->state, *text});
    }
    auto& unit = units_[file];
    const auto now = unit.constFind(key);
    // With no stored marks, an empty set is no change; otherwise the two sets are compared.
    if (now == unit.cend() ? kept.isEmpty() : *now == kept) return false;
    if (kept.isEmpty())
        unit.remove(key);
    else
        unit.insert(key, kept);
    dirty_.insert(file);
    return true;
}

// Values are left empty here because SetEntryMarks fills each one from the entry.
bool ValueStateBook::SetEntryStates(const IndexEntry& entry, const QStringList& tags, ValueState state) {
    EntryMarks marks;
    for (const QString& tag : tags)
        marks.insert(tag, {state, {}});
    return SetEntryMarks(entry, marks);
}

// Starts from the matching marks only, so marks that no longer fit the entry are discarded by this
// change.
bool ValueStateBook::SetState(const IndexEntry& entry, const QString& tag, ValueState state) {
    EntryMarks marks = MarksOf(entry);
    if (state == ValueState::None)
        marks.remove(tag);
    else
        marks.insert(tag, {state, {}});
    return SetEntryMarks(entry, marks);
}

// Counts Ai marks whose value still matches, grouped by ScanIdentity; a missing field compares
// unequal and adds nothing.
QHash<QString, int> ValueStateBook::UncheckedPerScan(const EntryTable& table) const {
    QHash<QString, int> counts;
    if (units_.isEmpty()) return counts;
    for (const IndexEntry& e : table) {
        const auto unit = units_.constFind(ValueStateFilePath(e, dataFolder_));
        if (unit == units_.cend()) continue;
        const auto marks = unit->constFind(ValueStateKey(e));
        if (marks == unit->cend()) continue;
        int n = 0;
        for (auto it = marks->cbegin(); it != marks->cend(); ++it)
            if (it->state == ValueState::Ai && EntryValueText(e, it.key()) == it->value) ++n;
        if (n > 0) counts[ScanIdentity(e)] += n;
    }
    return counts;
}

int ValueStateBook::UncheckedTotal(const EntryTable& table) const {
    int total = 0;
    for (int n : UncheckedPerScan(table))
        total += n;
    return total;
}

// Rewrites each dirty file from the table's entries of that unit. Marks held for keys that are not
// in the table are logged as dropped and are not written. A dirty file with no entry in the table
// is forgotten without writing; one that fails to save stays dirty.
void ValueStateBook::SaveChanged(const EntryTable& table) {
    if (dirty_.isEmpty()) return;
    QHash<QString, QList<QPair<IndexEntry, EntryMarks>>> files;
    QHash<QString, QStringList> dropped;
    QHash<QString, QSet<QString>> seen;
    QStringList done;
    for (const IndexEntry& e : table) {
        if (e.picid.isEmpty()) continue;
        const QString file = ValueStateFilePath(e, dataFolder_);
        if (!dirty_.contains(file)) continue;
        auto& list = files[file];
        const QString key = ValueStateKey(e);
        // A key counts as seen even when its marks no longer match, so those are reported as a
        // different value, not as a missing entry.
        seen[file].insert(key);
        const auto unit = units_.constFind(file);
        if (unit == units_.cend()) continue;
        const auto marks = unit->constFind(key);
        if (marks == unit->cend()) continue;
        const EntryMarks kept = MatchingMarks(e, *marks, &dropped[file]);
        if (!kept.isEmpty()) list.append({e, kept});
    }
    for (const QString& file : std::as_const(dirty_)) {
        if (!files.contains(file)) { // the unit is no longer open
            done << file;
            continue;
        }
        const auto unit = units_.constFind(file);
        if (unit != units_.cend())
            for (auto it = unit->cbegin(); it != unit->cend(); ++it)
                if (!seen[file].contains(it.key()))
                    for (auto t = it->cbegin(); t != it->cend(); ++t)
                        dropped[file] << DropText(it.key(), t.key(), QStringLiteral("brak wpisu"));
        LogDrops(file, dropped[file]);
        const QFileInfo info(file);
        // The AI folder may not exist yet.
        EnsureFolder(info.path());
        if (SafeSaveBytes(file, ValueStateFileBytes(files[file]))) done << file;
    }
    // A file that could not be written is tried again at the next save.
    for (const QString& file : std::as_const(done))
        dirty_.remove(file);
}

// One book for the program, created on first use.
ValueStateBook& ValueStates() {
    static ValueStateBook book;
    return book;
}

} // namespace mero
