#include "model/IndexFile.h"

#include "model/IndexLineCoding.h"

#include "model/AppVersion.h"
#include "model/Base64Coder.h"
#include "model/Notifier.h"
#include "model/SafeFileName.h"
#include "model/SaveHooks.h"
#include "model/ValueStates.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"

#include <QFile>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mero {

namespace {

using namespace linecoding;

const QStringList& FixedColumnNames() {
    static const QStringList names = {
        "arch", "zespol", "seria",   "jedn",     "picid",   "picnum",        "merge",        "wpisnum",
        "year", "nodata", "user_id", "datatype", "lastmod", "age_prim_type", "age_sec_type", "other_names"};
    return names;
}

bool BlankAfterTrim(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

void AppendLine(QByteArray& out, const QString& line) {
    LineEncoder enc;
    enc.plain(line);
    enc.emitTo(out);
}

// Equal texts; entries of one unit usually share their strings, which settles it at once. The
// codes are a few characters long: compared in place rather than through a library call.
bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() &&
           (a.constData() == b.constData() ||
            SameBytes(reinterpret_cast<const char*>(a.constData()),
                      reinterpret_cast<const char*>(b.constData()), a.size() * qsizetype(sizeof(QChar))));
}

// Whether IndexFileName(e) equals `name`, without building it for every entry of the table.
bool HasFileName(const IndexEntry& e, const QString& name) {
    if (e.arch.size() + e.zespol.size() + e.seria.size() + e.jedn.size() + 8 != name.size()) return false;
    QStringView rest(name);
    for (const QString* part : {&e.arch, &e.zespol, &e.seria, &e.jedn}) {
        if (!rest.startsWith(*part)) {
            // A code with a character a file name cannot hold ("III/12") is named by its safe form.
            if (!rest.startsWith(SanitizeFileName(*part))) return false;
        }
        rest = rest.mid(part->size());
        const QLatin1StringView sep(part == &e.jedn ? ".mero" : "_");
        if (!rest.startsWith(sep)) return false;
        rest = rest.mid(sep.size());
    }
    return rest.isEmpty();
}

// Whether `e` goes into the file `name` of the unit of `rep`: mostly the same four strings.
bool InUnitFile(const IndexEntry& e, const IndexEntry& rep, const QString& name) {
    return (SameText(e.arch, rep.arch) && SameText(e.zespol, rep.zespol) && SameText(e.seria, rep.seria) &&
            SameText(e.jedn, rep.jedn)) ||
           HasFileName(e, name);
}

// The ordinary integer parsing of the reader: surrounding white space allowed, a decimal value
// is rounded half to even, anything else is a type mismatch; values outside 16 bits overflow.
// "nan", "inf" and their kin name no number: a type mismatch. A value beyond any number
// ("1e999") overflows; one too small to tell from zero ("1e-999") is 0.
qint16 ToInt16(QByteArrayView bytes) {
    // Plain decimal numbers, all the program writes, are read directly.
    if (!bytes.isEmpty() && bytes.size() <= 6) {
        qsizetype i = bytes.at(0) == '-' ? 1 : 0;
        int v = 0;
        bool digits = i < bytes.size();
        for (; i < bytes.size() && digits; ++i) {
            digits = bytes.at(i) >= '0' && bytes.at(i) <= '9';
            v = v * 10 + (bytes.at(i) - '0');
        }
        if (digits) {
            if (bytes.at(0) == '-') v = -v;
            if (v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max())
                return qint16(v);
        }
    }
    const auto mismatch = [] { return MeroError(13, QStringLiteral("Niezgodność typów"), 5); };
    const auto overflow = [] { return MeroError(6, QStringLiteral("Przepełnienie"), 5); };
    const QByteArray t = QString::fromUtf8(bytes).trimmed().toLatin1();
    const char* first = t.constData();
    const char* last = first + t.size();
    if (first != last && *first == '+') ++first; // from_chars takes no plus sign
    // One sign at most: "+-1" is no number.
    if (first == last || *first == '+' || *first == ' ' || (first != t.constData() && *first == '-'))
        throw mismatch();
    long long whole = 0;
    const auto asInt = std::from_chars(first, last, whole);
    if (asInt.ptr == last && asInt.ec == std::errc()) {
        if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
            throw overflow();
        return qint16(whole);
    }
    if (asInt.ptr == last && asInt.ec == std::errc::result_out_of_range) throw overflow();
    double d = 0;
    const auto asDouble = std::from_chars(first, last, d, std::chars_format::general);
    if (asDouble.ptr != last) throw mismatch();
    if (asDouble.ec == std::errc::result_out_of_range) {
        const bool smallExponent = t.contains("e-") || t.contains("E-");
        if (smallExponent) return 0;
        throw overflow();
    }
    if (asDouble.ec != std::errc() || !std::isfinite(d)) throw mismatch();
    const double r = std::nearbyint(d);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max()) throw overflow();
    return qint16(r);
}

} // namespace

int IndexDataSlots(FieldGroup group) {
    switch (group) {
    case GroupA:
        return 7;
    case GroupB:
        return 16;
    case GroupC:
        return 10;
    case GroupREG:
        return 9;
    default:
        return 1;
    }
}

QByteArray EncodeIndexLine(const QString& line) {
    QByteArray out;
    AppendLine(out, line);
    return out;
}

QStringList DecodeIndexLine(const QByteArray& body) {
    QStringList lines;
    ForEachBodyLine(body, [&](QByteArrayView utf8) { lines.append(QString::fromUtf8(utf8)); });
    return lines;
}

QString IndexFileName(const IndexEntry& e) {
    return MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn) + QStringLiteral(".mero");
}

QByteArray IndexFileHeader(const IndexEntry& rep, const QString& appVer) {
    QString h = QStringLiteral("# MERO - Talwendor\r\n# Version: ") + appVer +
                QStringLiteral("\r\n# Filename: ") + IndexFileName(rep) + QStringLiteral("\r\n# Author: ") +
                rep.user_id + QStringLiteral("\r\n# Archive: ") + rep.arch +
                QStringLiteral("\r\n# Collection: ") + rep.zespol + QStringLiteral("\r\n# Series: ") +
                rep.seria + QStringLiteral("\r\n# Unit: ") + rep.jedn + QStringLiteral("\r\n");
    if (!rep.unit_szwa_id.isEmpty())
        h += QStringLiteral("# Unit_Szwa_ID: ") + rep.unit_szwa_id + QStringLiteral("\r\n");
    h += QStringLiteral("\r\n");
    return h.toUtf8();
}

QString IndexColumnHeader(FieldGroup group) {
    return QStringLiteral("# %1 ").arg(kIndexFixedColumns) + FixedColumnNames().join(QLatin1Char('\t')) +
           QLatin1Char('\t') + FieldSetTags(group).join(QLatin1Char('\t'));
}

namespace {

void EncodeRecord(LineEncoder& enc, const IndexEntry& e, int slots) {
    for (const QString* t : {&e.arch, &e.zespol, &e.seria, &e.jedn, &e.picid}) {
        enc.text(*t, false);
        enc.tab();
    }
    enc.number(e.picnum);
    enc.tab();
    enc.number(e.merge);
    enc.tab();
    enc.number(e.wpisnum);
    enc.tab();
    enc.text(e.year, false);
    enc.tab();
    enc.number(e.nodata);
    enc.tab();
    for (const QString* t : {&e.user_id, &e.datatype, &e.lastmod}) {
        enc.text(*t, false);
        enc.tab();
    }
    enc.number(e.age_prim_type);
    enc.tab();
    enc.number(e.age_sec_type);
    enc.tab();
    enc.text(e.other_names, true);
    for (int i = 0; i < slots && i < kDataSlots; ++i) {
        enc.tab();
        enc.text(e.data[i], true);
    }
}

} // namespace

QString IndexRecordLine(const IndexEntry& e, int slots) {
    // The same text the file carries: decode what the encoder makes.
    LineEncoder enc;
    EncodeRecord(enc, e, slots);
    QByteArray coded;
    enc.emitTo(coded);
    return DecodeIndexLine(coded).value(0);
}

QByteArray BuildIndexFile(const EntryTable& table, const IndexEntry& rep, const QString& appVer, int* scans) {
    const QString fileName = IndexFileName(rep);
    QByteArray out = IndexFileHeader(rep, appVer);
    out.reserve(out.size() + table.size() * 600);
    std::optional<QString> previousType; // none yet: the first record always gets a column header
    int slots = 0;
    int scanCount = 0;
    LineEncoder enc;
    for (const IndexEntry& e : table) {
        if (!e.local_dir.isEmpty() || !InUnitFile(e, rep, fileName)) continue;
        if (e.wpisnum == 1) ++scanCount;
        bool keep = e.wpisnum == 1 || e.nodata == 1 || !BlankAfterTrim(e.other_names);
        for (int i = 0; i < kDataSlots && !keep; ++i)
            keep = !BlankAfterTrim(e.data[i]);
        if (!keep) continue;
        if (!previousType || !SameText(*previousType, e.datatype)) {
            const FieldGroup group = FieldGroupOfCode(e.datatype);
            static const QString headers[kFieldGroups] = {
                IndexColumnHeader(GroupA), IndexColumnHeader(GroupB), IndexColumnHeader(GroupC),
                IndexColumnHeader(GroupD), IndexColumnHeader(GroupREG)};
            enc.plain(headers[group]);
            enc.emitTo(out);
            previousType = e.datatype;
            slots = IndexDataSlots(group);
        }
        EncodeRecord(enc, e, slots);
        enc.emitTo(out);
    }
    if (scans) *scans = scanCount;
    return out;
}

bool SaveIndexData(const EntryTable& table, const QString& folder) {
    bool allWritten = true;
    try {
        const SaveHooks& hooks = CurrentSaveHooks();
        // The lamp lights only for a save that writes something.
        bool lampOn = false;
        const auto startSaving = [&] {
            if (!lampOn && hooks.savingStarted) hooks.savingStarted();
            lampOn = true;
        };
        if (hooks.saveChangedLocalUnits) {
            hooks.saveChangedLocalUnits(table);
            if (std::any_of(table.begin(), table.end(),
                            [](const IndexEntry& e) { return e.changed && !e.local_dir.isEmpty(); }))
                startSaving();
        }

        QList<IndexEntry> units;
        QSet<QString> seen;
        QString lastName;
        const IndexEntry* last = nullptr;
        for (const IndexEntry& e : table) {
            if (!e.changed || !e.local_dir.isEmpty()) continue;
            if (last && InUnitFile(e, *last, lastName)) continue; // the unit of the entry before
            const QString name = IndexFileName(e);
            lastName = name;
            last = &e;
            if (seen.contains(name)) continue;
            seen.insert(name);
            units.append(e);
        }
        for (const IndexEntry& rep : units) {
            const QString name = IndexFileName(rep);
            int scans = 0;
            const QByteArray bytes = BuildIndexFile(table, rep, AppVer(), &scans);
            if (scans == 0) {
                LogWrite(QStringLiteral("Pominieto zapis ") + name + QStringLiteral(" - indeks bez skanow"));
                continue;
            }
            const QString path = folder + QLatin1Char('/') + name;
            // A unit whose file already holds these bytes is not written again: no new backup
            // replaces the version before, and the file's time stays what the export compares.
            if (FileHoldsBytes(path, bytes)) continue;
            startSaving();
            if (SafeSaveBytes(path, bytes)) {
                NoteSaved();
            } else {
                allWritten = false;
                Notify(SaveFailedMessage(name, path), QStringLiteral("Zapis indeksu"),
                       Notifier::Icon::Warning);
            }
        }
        // The states of the values are kept beside the units' files and written with them.
        ValueStates().SaveChanged(table);
    } catch (...) {
        const MeroError e = CurrentError();
        ShowRoutineError(QStringLiteral("SaveIndexData"), MeroError(e.number, e.description, 0));
        return false;
    }
    return allWritten;
}

qsizetype IndexBodyStart(const QByteArray& bytes) {
    // The header ends at the first CR LF CR LF; a file of only a header ends with it.
    const qsizetype at = bytes.indexOf("\r\n\r\n", 1);
    return at < 0 ? 0 : at + 4;
}

IndexReadResult ReadIndexFile(const QString& path) {
    IndexReadResult r;
    if (!FileExists(path)) {
        r.entries.append(IndexEntry{});
        return r;
    }
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw MeroError(75, QStringLiteral("Błąd dostępu do ścieżki/pliku"), 2);
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw MeroError(75, QStringLiteral("Błąd dostępu do ścieżki/pliku"), 2);
        f.close();

        const qsizetype bodyStart = IndexBodyStart(bytes);
        const QByteArray headerBytes =
            bodyStart > 0 ? bytes.left(bodyStart - 4) : bytes.left(bytes.size() - 5);
        QString unitSzwaId;
        for (const QString& line : QString::fromLatin1(headerBytes).split(QStringLiteral("\r\n"))) {
            if (!line.startsWith(QStringLiteral("# "))) continue;
            const QString rest = line.mid(2);
            const qsizetype colon = rest.indexOf(QLatin1Char(':'));
            if (colon < 0) continue;
            const QString value = rest.mid(colon + 1).trimmed();
            if (rest.left(colon) == QLatin1String("Unit_Szwa_ID") && !value.isEmpty()) unitSzwaId = value;
        }

        const QByteArrayView body = QByteArrayView(bytes).sliced(bodyStart);
        if (body.size() > 6) {
            int fixed = 14;
            qsizetype index = 0;
            QVarLengthArray<QByteArrayView, 48> f;
            TextPool plain(false);
            TextPool converted(true); // data texts and other persons pass through the code page
            // Columns that repeat from record to record (the unit's four numbers, the author, the
            // type) share one string with the record before without a lookup.
            struct Repeated {
                QByteArray bytes;
                QString text;
            };
            Repeated repeated[13];
            auto shared = [&](qsizetype c) -> const QString& {
                Repeated& r = repeated[c];
                if (f[c] != QByteArrayView(r.bytes)) {
                    r.bytes = f[c].toByteArray();
                    r.text = QString::fromUtf8(f[c]);
                }
                return r.text;
            };
            QString unitKey;
            std::vector<QString> scanFiles; // by scan number
            auto handle = [&](QByteArrayView line) {
                const bool columnHeader = line.startsWith("# ");
                if (index++ == 0 && !columnHeader)
                    r.warnings.append(QStringLiteral("Błąd wczytywania pliku - niewłaściwy nagłówek\r\n") +
                                      QString::fromUtf8(line));
                if (columnHeader) {
                    // The first field split on blanks into at most three parts: "#", the count and
                    // the first column name; without the count the count in force stays.
                    qsizetype tab = line.indexOf('\t');
                    const QByteArrayView first = tab < 0 ? line : line.first(tab);
                    const qsizetype s1 = first.indexOf(' ');
                    const qsizetype s2 = first.indexOf(' ', s1 + 1);
                    if (s1 >= 0 && s2 > s1) fixed = ToInt16(first.sliced(s1 + 1, s2 - s1 - 1));
                    return;
                }
                SplitOnTabs(line, f);
                if (f.size() < fixed + 1) return; // too few fields: skipped without a message
                if (f.size() < 13 || fixed < 0 || f.size() - fixed > kDataSlots)
                    throw MeroError(9, QStringLiteral("Indeks poza zakresem"), 6);
                const qint16 picnum = ToInt16(f[5]);
                const qint16 merge = ToInt16(f[6]);
                const qint16 wpisnum = ToInt16(f[7]);
                const qint16 nodata = ToInt16(f[9]);
                qint16 agePrim = 0, ageSec = 0; // other counts of fixed columns leave them unset
                if (fixed == 14) {
                    agePrim = -1;
                    ageSec = -1;
                } else if (fixed == 16) {
                    agePrim = ToInt16(f[13]);
                    ageSec = ToInt16(f[14]);
                }
                const bool sameUnit = f[0] == QByteArrayView(repeated[0].bytes) &&
                                      f[1] == QByteArrayView(repeated[1].bytes) &&
                                      f[2] == QByteArrayView(repeated[2].bytes) &&
                                      f[3] == QByteArrayView(repeated[3].bytes) && !unitKey.isNull();
                if (!sameUnit)
                    for (qsizetype c = 0; c < 4; ++c)
                        shared(c);
                IndexEntry& e = r.entries.emplaceBack();
                e.arch = Copy(repeated[0].text);
                e.zespol = Copy(repeated[1].text);
                e.seria = Copy(repeated[2].text);
                e.jedn = Copy(repeated[3].text);
                e.picid = plain.get(f[4]);
                e.picnum = picnum;
                e.merge = merge;
                e.wpisnum = wpisnum;
                e.year = plain.get(f[8]);
                e.nodata = nodata;
                e.user_id = Copy(shared(10));
                e.datatype = Copy(shared(11));
                e.lastmod = plain.get(f[12]);
                if (!unitSzwaId.isNull()) e.unit_szwa_id = unitSzwaId;
                e.age_prim_type = agePrim;
                e.age_sec_type = ageSec;
                if (fixed == 14)
                    e.other_names = converted.get(f[13]);
                else if (fixed == 16)
                    e.other_names = converted.get(f[15]);
                e.changed = false;
                if (picnum >= 0) {
                    if (size_t(picnum) >= scanFiles.size()) scanFiles.resize(size_t(picnum) + 1);
                    QString& file = scanFiles[size_t(picnum)];
                    if (file.isNull()) file = PortalScanFileName(picnum);
                    e.scan_file = Copy(file);
                } else {
                    e.scan_file = PortalScanFileName(picnum);
                }
                if (!sameUnit) unitKey = MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn);
                e.unit_key = Copy(unitKey);
                for (qsizetype c = fixed; c < f.size(); ++c)
                    e.data[c - fixed] = converted.get(f[c]);
            };
            try {
                // The whole body is checked before any of it is used, as decoding it whole would:
                // a damaged line anywhere gives its error alone, before any warning or record
                // error. Room is made for the lines that can hold a record, no more.
                r.entries.reserve(CheckBodyLines(body));
                ForEachBodyLine(body, handle);
            } catch (MeroError& e) {
                // Base64 errors carry no step of their own: they belong to decoding the body.
                if (e.location == 0) e.location = 4;
                throw;
            }
        }
    } catch (...) {
        const MeroError e = CurrentError();
        r.error = QStringLiteral("Błąd odczytu pliku - Readfile\r\n") + QString::number(e.location) +
                  QStringLiteral("\r\n") + QString::number(e.number) + QStringLiteral(" - ") + e.description;
        r.entries.clear();
    }
    if (r.entries.isEmpty()) r.entries.append(IndexEntry{});
    return r;
}

QList<IndexEntry> Readfile(const QString& path) {
    IndexReadResult r = ReadIndexFile(path);
    for (const QString& w : r.warnings)
        Notify(w, QString(), Notifier::Icon::Warning);
    if (!r.error.isEmpty()) Notify(r.error, QString(), Notifier::Icon::Critical);
    return r.entries;
}

} // namespace mero
