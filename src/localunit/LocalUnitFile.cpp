/*
 * Reads and writes the JSON file of a unit from disk, Dane/<id>.json: a unit description under
 * "unit" and one object per index entry under "records". Writing builds the text by hand with
 * fixed indentation and CR LF lines and hands it to SafeSaveBytes; reading parses the whole file,
 * rebuilds IndexEntry records, checks the scans folder and appends scan files found there that no
 * record names. The header readers try ever cruder reads, so a file damaged after its unit part
 * can still give its description or at least its folder. Errors are thrown as MeroError inside and
 * turned into notices, empty results or false at each public function.
 */
#include "localunit/LocalUnitFile.h"

#include "localunit/modLocalUnit.h"
#include "model/AppVersion.h"
#include "model/FileListings.h"
#include "model/Notifier.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace mero {

namespace {

const QString kNl = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Jednostka z dysku");

// One "key": value line at the given indent, with a trailing comma unless last; the value goes in
// as given, so callers quote text themselves.
QString Member(int indent, const QString& key, const QString& value, bool last = false) {
    return QString(indent, QLatin1Char(' ')) + JsonQuote(key) + QStringLiteral(": ") + value +
           (last ? QString() : QStringLiteral(",")) + kNl;
}

QString Text(int indent, const QString& key, const QString& value, bool last = false) {
    return Member(indent, key, JsonQuote(value), last);
}

QString Number(int indent, const QString& key, int value) {
    return Member(indent, key, QString::number(value));
}

// Coordinates are stored as text and written bare. Only a text that is a JSON number can be
// written so: anything else (a hand-edited file may hold it) is quoted, or the file could
// not be read again.
QString Coordinate(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    // Empty becomes null, which LocalUnitInfoTextOfFile checks to leave out the coordinates line.
    // E.g. "52.406400" and "-1e5" are written bare, while "52,4064", "+52" and "01" do not match
    // and are quoted.
    if (text.isEmpty()) return QStringLiteral("null");
    if (number.match(text).hasMatch()) return text;
    return JsonQuote(text);
}

// An entry is written when it has data, is entry number 1 of its scan, or is marked as having no
// data; further empty entries are dropped, while entry 1 keeps every scan in the file.
bool EntryIsKept(const IndexEntry& e) {
    return EntryHasData(e) || e.wpisnum == 1 || e.nodata == 1;
}

QString RecordText(const IndexEntry& e) {
    QString t = QStringLiteral("    {") + kNl;
    t += Text(6, QStringLiteral("file"), e.scan_file);
    t += Number(6, QStringLiteral("scan"), e.picnum);
    t += Number(6, QStringLiteral("entry"), e.wpisnum);
    t += Number(6, QStringLiteral("merge"), e.merge);
    t +=
        Member(6, QStringLiteral("noData"), e.nodata == 1 ? QStringLiteral("true") : QStringLiteral("false"));
    t += Text(6, QStringLiteral("documentType"), e.datatype);
    t += Text(6, QStringLiteral("year"), e.year);
    t += Text(6, QStringLiteral("user"), e.user_id);
    t += Text(6, QStringLiteral("lastModified"), e.lastmod);
    t += Number(6, QStringLiteral("ageTypePrimary"), e.age_prim_type);
    t += Number(6, QStringLiteral("ageTypeSecondary"), e.age_sec_type);
    t += Text(6, QStringLiteral("otherNames"), e.other_names);

    // Only the slots named by the field set of the entry's document type are written, each under
    // its tag; empty slots are left out, so they come back empty on reading.
    const QStringList& tags = FieldSetTags(FieldGroupOfCode(e.datatype));
    QString fields;
    for (int slot = 0; slot < tags.size() && slot < kDataSlots; ++slot) {
        if (e.data[slot].isEmpty()) continue;
        if (!fields.isEmpty()) fields += QStringLiteral(",") + kNl;
        fields += QString(8, QLatin1Char(' ')) + JsonQuote(tags.at(slot)) + QStringLiteral(": ") +
                  JsonQuote(e.data[slot]);
    }
    // An entry without field data still gets an empty "fields" object, since LoadLocalUnit refuses
    // a record without one.
    if (fields.isEmpty())
        t += QStringLiteral("      \"fields\": {}") + kNl;
    else
        t += QStringLiteral("      \"fields\": {") + kNl + fields + kNl + QStringLiteral("      }") + kNl;
    t += QStringLiteral("    }");
    return t;
}

// A number of the file as a 16-bit integer, rounded half to even as the format's writer
// of old did; out of range is an error rather than a silently wrong scan number.
qint16 ToInt16(const JsonValue& v, int fallback) {
    if (!v.isNumber()) {
        // true gives -1 and false gives 0.
        if (v.isBool()) return v.toBool() ? -1 : 0;
        // Text is trimmed and read as a number, e.g. " 12 " gives 12; text that is no number is a
        // type error rather than the fallback.
        if (v.isString()) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok) return ToInt16(JsonValue(d), fallback);
            throw MeroError(13, QStringLiteral("Niezgodność typów: ") + v.toString());
        }
        // Any other kind, such as null, an array or an object, gives the fallback.
        return qint16(fallback);
    }
    // nearbyint rounds half to even in the default rounding mode, e.g. 2.5 gives 2 and 3.5 gives
    // 4; a NaN fails both comparisons and so throws as well.
    const double r = std::nearbyint(v.toNumber());
    if (!(r >= -32768 && r <= 32767)) throw MeroError(6, QStringLiteral("Przepełnienie"));
    return qint16(r);
}

// Anything but true or a non-zero number reads as false, the text "true" included.
bool ToFlag(const JsonValue& v) {
    if (v.isBool()) return v.toBool();
    if (v.isNumber()) return v.toNumber() != 0;
    return false;
}

QString MemberText(const JsonValue& obj, const char* key) {
    return JsonValueText(JsonGet(obj, QString::fromLatin1(key)));
}

void ReadUnitMembers(const JsonValue& u, LocalUnit& unit) {
    unit.archive = MemberText(u, "archive");
    unit.archiveName = MemberText(u, "archiveName");
    unit.collection = MemberText(u, "collection");
    unit.series = MemberText(u, "series");
    unit.unit = MemberText(u, "unit");
    unit.yearFrom = MemberText(u, "yearFrom");
    unit.yearTo = MemberText(u, "yearTo");
    unit.documentType = MemberText(u, "documentType");
    unit.location = MemberText(u, "location");
    unit.latitude = MemberText(u, "latitude");
    unit.longitude = MemberText(u, "longitude");
    unit.scansFolder = MemberText(u, "scansFolder");
}

JsonValue ParseUnitFileAt(const QString& path) {
    const JsonValue root = ParseJson(ReadUtf8File(path));
    // Any JSON that is not an object, such as an array, is refused with the same message as a file
    // of the wrong format.
    if (!root.isObject())
        throw MeroError(5, QStringLiteral("To nie jest plik jednostki z dysku programu MERO."));
    return root;
}

JsonValue ParseUnitFile(const QString& id) {
    return ParseUnitFileAt(LocalUnitFilePath(id));
}

JsonValue RequiredUnit(const JsonValue& root) {
    const JsonValue u = JsonGet(root, QStringLiteral("unit"));
    if (!u.isObject()) throw MeroError(5, QStringLiteral("Brak opisu jednostki (\"unit\")."));
    return u;
}

} // namespace

// Only entries of this unit that EntryIsKept lets through are written, in table order.
QString LocalUnitFileText(const LocalUnit& unit, const EntryTable& table, const QString& saved) {
    QString records;
    int written = 0;
    for (const IndexEntry& e : table) {
        if (!EntryBelongsTo(e, unit.id) || !EntryIsKept(e)) continue;
        if (written++ > 0) records += QStringLiteral(",") + kNl;
        records += RecordText(e);
    }
    // With no record to write the text is empty, which SaveLocalUnit takes as a reason to skip the
    // save, so an existing file is not replaced by one without records.
    if (written == 0) return QString();

    QString org, doc;
    const QString label = DocTypeLabel(unit.documentType);
    // The label and its organization and document parts are stored beside the code;
    // LocalUnitInfoTextOfFile works them out again from the code rather than reading them.
    SplitDocTypeLabel(label, org, doc);

    QString t = QStringLiteral("{") + kNl;
    t += Text(2, QStringLiteral("format"), QString::fromLatin1(kLocalUnitFormat));
    t += Number(2, QStringLiteral("formatVersion"), 1);
    t += Text(2, QStringLiteral("appVersion"), AppVer());
    t += Text(2, QStringLiteral("saved"), saved);
    t += QStringLiteral("  \"unit\": {") + kNl;
    t += Text(4, QStringLiteral("archive"), unit.archive);
    t += Text(4, QStringLiteral("archiveName"), unit.archiveName);
    t += Text(4, QStringLiteral("collection"), unit.collection);
    t += Text(4, QStringLiteral("series"), unit.series);
    t += Text(4, QStringLiteral("unit"), unit.unit);
    t += Text(4, QStringLiteral("yearFrom"), unit.yearFrom);
    t += Text(4, QStringLiteral("yearTo"), unit.yearTo);
    t += Text(4, QStringLiteral("documentType"), unit.documentType);
    t += Text(4, QStringLiteral("documentTypeLabel"), label);
    t += Text(4, QStringLiteral("organization"), org);
    t += Text(4, QStringLiteral("document"), doc);
    t += Text(4, QStringLiteral("location"), unit.location);
    t += Member(4, QStringLiteral("latitude"), Coordinate(unit.latitude));
    t += Member(4, QStringLiteral("longitude"), Coordinate(unit.longitude));
    // scansFolder is the last member of "unit", so it is written without a trailing comma.
    t += Text(4, QStringLiteral("scansFolder"), unit.scansFolder, true);
    t += QStringLiteral("  },") + kNl;
    t += QStringLiteral("  \"records\": [") + kNl;
    t += records + kNl;
    t += QStringLiteral("  ]") + kNl;
    t += QStringLiteral("}") + kNl;
    return t;
}

// The save time is stamped in local time; NoteSaved runs only after a successful save, and a
// failure only shows a warning.
void SaveLocalUnit(const LocalUnit& unit, const EntryTable& table) {
    const QString path = LocalUnitFilePath(unit.id);
    const QString text = LocalUnitFileText(
        unit, table, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (text.isEmpty()) {
        LogWrite(QStringLiteral("Pominieto zapis ") + path + QStringLiteral(" - brak wpisow"));
        return;
    }
    if (SafeSaveBytes(path, text.toUtf8())) {
        NoteSaved();
        return;
    }
    Notify(SaveFailedMessage(path, path), QStringLiteral("Zapis indeksu"), Notifier::Icon::Warning);
}

// Each known unit with at least one changed entry is saved once, whole; units with no changed
// entry are not rewritten. The changed flags are left as they are.
void SaveChangedLocalUnits(const LocalUnits& units, const EntryTable& table) {
    for (const LocalUnit& unit : units.units()) {
        for (const IndexEntry& e : table) {
            if (e.changed && EntryBelongsTo(e, unit.id)) {
                SaveLocalUnit(unit, table);
                break;
            }
        }
    }
}

// On any failure entries are cleared, the error is shown and 0 is returned without registering the
// unit; on success the unit is registered, replacing an earlier record of the same id, and the
// entry count is returned.
int LoadLocalUnit(const QString& id, LocalUnits& units, QList<IndexEntry>& entries,
                  const FolderPicker& pickFolder) {
    entries.clear();
    try {
        const JsonValue root = ParseUnitFile(id);
        // The "format" member must match kLocalUnitFormat, so another program's JSON object with a
        // "unit" member is still refused.
        if (JsonGet(root, QStringLiteral("format")).toString() != QString::fromLatin1(kLocalUnitFormat))
            throw MeroError(5, QStringLiteral("To nie jest plik jednostki z dysku programu MERO."));

        LocalUnit unit;
        unit.id = id;
        ReadUnitMembers(RequiredUnit(root), unit);
        const JsonValue records = JsonGet(root, QStringLiteral("records"));
        if (!records.isArray()) throw MeroError(5, QStringLiteral("Brak listy wpisów (\"records\")."));

        // When the stored folder is missing the user may pick another; the choice goes into this
        // unit's record and entries, and reaches the file at its next save.
        if (!IsFolder(unit.scansFolder)) {
            const auto answer =
                CurrentNotifier().Show(QStringLiteral("Nie znaleziono katalogu ze skanami jednostki ") + id +
                                           QStringLiteral(":\r\n") + unit.scansFolder +
                                           QStringLiteral("\r\n\r\nCzy chcesz wskazać jego nowe położenie?"),
                                       kTitle, Notifier::Icon::Question, Notifier::Buttons::YesNo);
            if (answer == Notifier::Answer::Yes && pickFolder) {
                const QString chosen = pickFolder(QStringLiteral("Wskaż katalog ze skanami jednostki ") + id);
                if (!chosen.isEmpty()) unit.scansFolder = chosen;
            }
        }

        int largestScan = 0;
        int missing = 0;
        QSet<QString> known;
        FileListings files;
        const auto& list = *records.array();
        for (int i = 0; i < list.count(); ++i) {
            const JsonValue rec = list.at(i);
            const JsonValue fields = JsonGet(rec, QStringLiteral("fields"));
            // One record that is not an object, or has no fields object, fails the whole load; its
            // position is reported counting from 1.
            if (!rec.isObject() || !fields.isObject())
                throw MeroError(5, QStringLiteral("Wpis ") + QString::number(i + 1) +
                                       QStringLiteral(" nie ma pól danych (\"fields\")."));
            IndexEntry e;
            e.scan_file = MemberText(rec, "file");
            e.picid = e.scan_file;
            e.picnum = ToInt16(JsonGet(rec, QStringLiteral("scan")), 0);
            e.wpisnum = ToInt16(JsonGet(rec, QStringLiteral("entry")), 1);
            e.merge = ToInt16(JsonGet(rec, QStringLiteral("merge")), 0);
            e.nodata = ToFlag(JsonGet(rec, QStringLiteral("noData"))) ? 1 : 0;
            // A null documentType takes the unit's own type.
            e.datatype = JsonGet(rec, QStringLiteral("documentType")).isNull()
                             ? unit.documentType
                             : MemberText(rec, "documentType");
            e.year = MemberText(rec, "year");
            e.user_id = MemberText(rec, "user");
            e.lastmod = MemberText(rec, "lastModified");
            e.age_prim_type = ToInt16(JsonGet(rec, QStringLiteral("ageTypePrimary")), 0);
            e.age_sec_type = ToInt16(JsonGet(rec, QStringLiteral("ageTypeSecondary")), 0);
            e.other_names = MemberText(rec, "otherNames");
            const QStringList& tags = FieldSetTags(FieldGroupOfCode(e.datatype));
            const auto& f = *fields.object();
            // Fields are matched by the tags of the entry's own document type, so members under
            // other tags are ignored.
            for (int slot = 0; slot < tags.size() && slot < kDataSlots; ++slot)
                if (f.has(tags.at(slot))) e.data[slot] = JsonValueText(f.value(tags.at(slot)));
            e.unit_key = id;
            e.local_dir = unit.scansFolder;
            e.arch = unit.archive;
            e.zespol = unit.collection;
            e.seria = unit.series;
            e.jedn = unit.unit;
            e.changed = false;
            // largestScan ends as the highest scan number in the file, so new files get numbers
            // after it; e.g. records up to scan 40 and two new files give 41 and 42.
            largestScan = std::max<int>(largestScan, e.picnum);
            if (e.wpisnum == 1) {
                // Scan names are kept lower-cased, so a file whose name differs only in case is
                // not added again below; only entry 1 of a scan adds its name and counts a missing
                // file.
                known.insert(e.scan_file.toLower());
                if (!files.Exists(ScanRelPath(e))) ++missing;
            }
            entries.append(e);
        }

        int added = 0;
        // New files are looked for only when the folder exists, possibly after the user chose a
        // new one above.
        if (IsFolder(unit.scansFolder)) {
            QStringList names;
            ListScanFiles(unit.scansFolder, names);
            for (const QString& name : names) {
                if (known.contains(name.toLower())) continue;
                entries.append(NewScanEntry(unit, name, ++largestScan));
                ++added;
            }
        }
        // A file whose records array is empty and whose folder gives no new scans is refused.
        if (entries.isEmpty()) throw MeroError(5, QStringLiteral("Plik nie zawiera żadnych skanów."));

        units.RegisterLocalUnit(unit);
        if (added > 0 || missing > 0) {
            QString text = QStringLiteral("Jednostka ") + id + QStringLiteral(":");
            if (added > 0)
                text += QStringLiteral("\r\n- dodano nowe pliki z katalogu: ") + QString::number(added);
            if (missing > 0)
                text +=
                    QStringLiteral("\r\n- brak plików w katalogu dla skanów: ") + QString::number(missing);
            Notify(text, kTitle, Notifier::Icon::Information);
        }
        return int(entries.size());
    } catch (...) {
        entries.clear();
        // The message comes from CurrentError inside the handler, for whatever exception reached
        // here.
        const MeroError err = CurrentError();
        Notify(QStringLiteral("Nie udało się wczytać jednostki ") + id + QStringLiteral(":\r\n") +
                   err.description,
               kTitle, Notifier::Icon::Warning);
        return 0;
    }
}

// Quick read: the text before the first "records" key is closed into an object by dropping the
// trailing comma and adding "}", e.g. `{ "format": …, "unit": {…},` becomes `{ "format": …,
// "unit": {…}}`, so the records are not parsed.
JsonValue ReadLocalUnitHeader(const QString& id) {
    try {
        QString text = ReadUtf8File(LocalUnitFilePath(id));
        const qsizetype at = text.indexOf(QStringLiteral("\"records\""));
        if (at >= 0) {
            text.truncate(at);
            // Line breaks become spaces so that the whitespace before the comma can be trimmed
            // with one loop.
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            if (text.endsWith(QLatin1Char(','))) text.chop(1);
            text += QLatin1Char('}');
        }
        // A cut text that does not parse, or has no "unit" object, falls through to the full read
        // below.
        const JsonValue u = JsonGet(ParseJson(text), QStringLiteral("unit"));
        if (u.isObject()) return u;
    } catch (...) {
    }
    // A description that itself holds the text "records" in quotes cuts the quick read short;
    // the whole file still has the answer.
    try {
        const JsonValue u = JsonGet(ParseUnitFile(id), QStringLiteral("unit"));
        return u.isObject() ? u : JsonValue();
    } catch (...) {
        return JsonValue();
    }
}

QString LocalUnitInfoText(const QString& id) {
    QString text;
    LocalUnitInfoTextOfFile(LocalUnitFilePath(id), text);
    return text;
}

// Works on any path, not only files in Dane; on failure text holds the error description and the
// result is false.
bool LocalUnitInfoTextOfFile(const QString& path, QString& text) {
    try {
        const JsonValue root = ParseUnitFileAt(path);
        const JsonValue u = RequiredUnit(root);
        LocalUnit unit;
        ReadUnitMembers(u, unit);
        QString org, doc;
        SplitDocTypeLabel(DocTypeLabel(unit.documentType), org, doc);
        const JsonValue records = JsonGet(root, QStringLiteral("records"));

        QStringList lines;
        lines << QStringLiteral("Jednostka z katalogu na dysku");
        lines << QStringLiteral("Archiwum: ") + unit.archiveName + QStringLiteral(" (") + unit.archive +
                     QStringLiteral(")");
        lines << QStringLiteral("Sygnatura: ") + unit.archive + QStringLiteral(" / ") + unit.collection +
                     QStringLiteral(" / ") + unit.series + QStringLiteral(" / ") + unit.unit;
        QString years = QStringLiteral("Lata: ") + unit.yearFrom;
        // One year when both ends are equal: 1850 and 1850 give "Lata: 1850", while 1850 and 1870
        // give "Lata: 1850-1870".
        if (unit.yearTo != unit.yearFrom) years += QStringLiteral("-") + unit.yearTo;
        lines << years;
        lines << QStringLiteral("Jednostka organizacyjna: ") + org;
        lines << QStringLiteral("Rodzaj dokumentu: ") + doc;
        // The coordinates line appears only when latitude is not null in the file; the writer
        // stores empty coordinates as null.
        if (!JsonGet(u, QStringLiteral("latitude")).isNull())
            lines << QStringLiteral("Współrzędne: ") + unit.latitude + QStringLiteral(", ") + unit.longitude;
        lines << QStringLiteral("Miejscowość / parafia: ") + unit.location;
        lines << QStringLiteral("Katalog: ") + unit.scansFolder;
        lines << QStringLiteral("Wpisów w pliku: ") +
                     QString::number(records.isArray() ? records.array()->count() : 0);
        lines << QStringLiteral("Zapisano: ") + MemberText(root, "saved");
        text = lines.join(kNl);
        return true;
    } catch (...) {
        text = QStringLiteral("Nie można odczytać pliku: ") + CurrentError().description;
        return false;
    }
}

QString ReadLocalUnitScansFolder(const QString& id) {
    return MemberText(ReadLocalUnitHeader(id), "scansFolder");
}

// Three tries: the header reader, then a raw search of the text for the first "scansFolder"
// member, whose quoted value is parsed as JSON so that escapes such as the doubled backslashes of
// a Windows path are undone.
QString ReadDamagedUnitScansFolder(const QString& id) {
    if (const QString folder = ReadLocalUnitScansFolder(id); !folder.isEmpty()) return folder;
    QString text;
    try {
        text = ReadUtf8File(LocalUnitFilePath(id));
    } catch (...) {
        return {};
    }
    // The pattern accepts any escaped character inside the quotes, so an escaped quote in the path
    // does not end the match.
    static const QRegularExpression member(QStringLiteral(R"re("scansFolder"\s*:\s*("(?:[^"\\]|\\.)*"))re"));
    const QRegularExpressionMatch m = member.match(text);
    if (!m.hasMatch()) return {};
    try {
        const JsonValue v = ParseJson(m.captured(1));
        return v.isString() ? v.toString() : QString();
    } catch (...) {
        return {};
    }
}

} // namespace mero
