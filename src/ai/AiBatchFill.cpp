/*
 * Fills index entries from the AI's whole-page answer during the background batch. The helpers
 * find a scan's entry 1 and decide whether the scan still waits for a reading: its file exists,
 * and no entry on that scan has data or the no-data mark. They also find or append the entry with
 * a given wpisnum. FillEntryFromRecord then overwrites that entry's type, slots and other persons
 * from one JSON record, and its year when the record gives a valid one. It tags every filled place
 * as an AI value and collects region-box lines. It stores those lines and the record's uncertain
 * list in the shared stores of AiBoxStore, keyed by the entry.
 */
#include "ai/AiBatchFill.h"

#include "ai/AiAnswer.h"
#include "ai/AiBoxStore.h"
#include "ai/AiFields.h"
#include "ai/AiImage.h"
#include "ai/AiSettings.h"
#include "model/ValueStates.h"
#include "form/modAge.h"

namespace mero {

namespace {

// Accepts exactly four ASCII digits. "1888" passes, but "188" or "18a8" do not, so only such a
// year replaces entry.year.
bool IsFourDigitYear(const QString& v) {
    if (v.size() != 4) return false;
    for (QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The whole image, unturned: a whole scan file is what the batch sends.
const AiCrop kWholeScan{};

// An empty box adds nothing, so a value read without a box leaves no line. The LF goes only
// between lines, so the text never ends with one.
void AddBox(QString& lines, const QString& field, const QString& box) {
    if (box.isEmpty()) return;
    if (!lines.isEmpty()) lines += QLatin1Char('\n');
    lines += field + QLatin1Char('\t') + box;
}

} // namespace

// Compares the six fields that locate a scan but not wpisnum, so entries 1, 2 and 3 of one scan
// all match each other.
bool SameScan(const IndexEntry& a, const IndexEntry& b) {
    return a.picnum == b.picnum && a.picid == b.picid && a.jedn == b.jedn && a.seria == b.seria &&
           a.zespol == b.zespol && a.arch == b.arch;
}

int FindScanEntryOne(const EntryTable& table, const QString& scanIdentity) {
    for (int i = 0; i < table.size(); ++i) {
        const IndexEntry& e = table.at(i);
        if (e.wpisnum == 1 && ScanIdentity(e) == scanIdentity) return i;
    }
    return -1;
}

bool IsBatchCandidate(const EntryTable& table, int entryOne) {
    if (!table.isValidIndex(entryOne)) return false;
    const IndexEntry& scan = table.at(entryOne);
    // A scan whose file is missing is never offered to the batch, whatever its entries hold.
    if (!FileExists(ScanAbsPath(scan))) return false;
    // The whole table: entries of a scan added later stand at its end.
    for (const IndexEntry& e : table)
        if (SameScan(e, scan) && (e.nodata == 1 || EntryHasData(e))) return false;
    return true;
}

int BatchEntryFor(EntryTable& table, int entryOne, int wpisnum) {
    const IndexEntry& scan = table.at(entryOne);
    const int found = table.find(scan, wpisnum);
    // An existing entry with this number is reused and refilled rather than duplicated.
    if (found >= 0) return found;
    // The scan's own fields, both age types -1.
    IndexEntry e = MakeNextEntry(scan);
    e.wpisnum = qint16(wpisnum);
    return table.append(e);
}

QString FillEntryFromRecord(IndexEntry& entry, const JsonValue& record, int typeRow,
                            QList<WaitingBirthYear>* waiting) {
    const QList<DocType>& types = DocTypes();
    // A typeRow outside the list falls back to the first type; for example, -1 gives row 0.
    const DocType& type = types.at(typeRow >= 0 && typeRow < types.size() ? typeRow : 0);
    entry.datatype = type.code;
    // Clears nodata and every slot, so a field the record lacks ends up empty instead of keeping
    // an earlier reading. The year is not cleared, so a record without a valid year keeps the
    // entry's old year.
    entry.nodata = 0;
    for (QString& slot : entry.data)
        slot.clear();

    QString boxes;
    QStringList read; // the places the record filled, all of them unchecked AI values
    const QString year = CleanAiValue(GetAiText(record, QStringLiteral("rok")));
    if (IsFourDigitYear(year)) {
        entry.year = year;
        read << QString::fromLatin1(kYearTag);
        AddBox(boxes, QStringLiteral("rok"), ConvertAiBox(record, QStringLiteral("rok_obszar"), kWholeScan));
    }

    // Fields with an empty value are skipped entirely: no box, no tag, and the slot stays cleared.
    // The box key is "t" plus the slot, e.g. slot 4 gives "t4".
    for (const AiField& f : AiFieldsFor(type.field_group)) {
        const QString v = CleanAiValue(GetAiText(record, f.name));
        if (v.isEmpty()) continue;
        AddBox(boxes, QStringLiteral("t") + QString::number(f.slot),
               ConvertAiBox(record, f.name + QStringLiteral("_obszar"), kWholeScan));
        read << FieldSetTags(type.field_group).value(f.slot);
        if (!f.HasAgeUnit()) {
            entry.data[f.slot] = v;
            continue;
        }
        // The unit comes from the companion field "<name>_jednostka", lowercased before lookup.
        const int code =
            AgeUnitCode(CleanAiValue(GetAiText(record, f.name + QStringLiteral("_jednostka"))).toLower());
        // Uses entry.year as it stands now: the record's year if one was just set, otherwise the
        // year the entry already had.
        const int year = WholeNumber(entry.year);
        // Without the record's year a year of birth cannot be converted; it is kept, not dropped,
        // and no box interrupts the user from a background step.
        if (code == kAgeUnitYearOfBirth && year <= 0) {
            if (waiting) waiting->append({f.slot, v});
        } else {
            entry.data[f.slot] = GetAgeSecs(v, code, year);
        }
        // The age type is set even when the value waits, so the form knows the slot's unit. An age
        // of 0 goes to the primary type, any other age to the secondary type.
        if (f.age == 0)
            entry.age_prim_type = qint16(code);
        else
            entry.age_sec_type = qint16(code);
    }

    QList<OtherPerson> persons;
    // Items that are not objects are skipped. A date joins the description, e.g. opis "chrzestny"
    // and data "1890" give "chrzestny, 1890". Persons with neither given name nor surname are
    // dropped, and the box key "o" + persons.size() counts only kept persons, so box rows match
    // person rows.
    if (const auto list = JsonGet(record, QStringLiteral("inne_osoby")).array()) {
        for (const JsonValue& p : *list) {
            if (!p.isObject()) continue;
            OtherPerson person;
            person.given = CleanAiValue(GetAiText(p, QStringLiteral("imiona")));
            person.surname = CleanAiValue(GetAiText(p, QStringLiteral("nazwisko")));
            person.description = CleanAiValue(GetAiText(p, QStringLiteral("opis")));
            const QString date = CleanAiValue(GetAiText(p, QStringLiteral("data")));
            if (!date.isEmpty())
                person.description =
                    person.description.isEmpty() ? date : person.description + QStringLiteral(", ") + date;
            person.description = person.description.trimmed();
            if (person.given.isEmpty() && person.surname.isEmpty()) continue;
            AddBox(boxes, QStringLiteral("o") + QString::number(persons.size()),
                   ConvertAiBox(p, QStringLiteral("obszar"), kWholeScan));
            persons.append(person);
        }
    }
    entry.other_names = EncodeOtherNames(persons);
    // Three cell tags for each kept person row, so every person cell is marked as an AI value.
    for (int row = 0; row < persons.size(); ++row)
        for (int c = 0; c < 3; ++c)
            read << PersonCellTag(row, c);
    ValueStates().SetEntryStates(entry, read, ValueState::Ai);
    entry.changed = true;
    entry.lastmod = LastModNow();

    // replaceAll is true, so the entry's earlier boxes are forgotten even when this record gives
    // none. Entries with merge set get no boxes stored.
    if (AiRegionBoxes() && entry.merge == 0) SaveEntryBoxes(entry, boxes, true);
    // Replaces any uncertain list an earlier reading left for the same scan and entry number.
    AiBatchUncertainLists()[AiBatchKey(entry)] = AiUncertainList(record);
    return boxes;
}

} // namespace mero
