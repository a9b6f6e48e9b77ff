#include "model/IndexFile.h"

#include "app/AppVersion.h"
#include "model/Base64Coder.h"
#include "model/Notifier.h"
#include "model/SaveHooks.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mero {

namespace {

const QStringList& FixedColumnNames() {
    static const QStringList names = {
        "arch", "zespol", "seria",   "jedn",     "picid",   "picnum",        "merge",        "wpisnum",
        "year", "nodata", "user_id", "datatype", "lastmod", "age_prim_type", "age_sec_type", "other_names"};
    return names;
}

// Data texts and other persons pass through the ANSI code page (Windows-1250): characters it
// cannot hold become '?', on writing as on reading. Texts made only of characters that survive
// the round trip unchanged (nearly all of them) skip the converter, which is costly to set up.
const std::vector<bool>& CodePageKept() {
    static const std::vector<bool> kept = [] {
        std::vector<bool> k(65536, false);
        for (int b = 0; b < 256; ++b) {
            const QString c = FromAnsi(QByteArray(1, char(b)));
            if (c.size() == 1 && c.at(0) != QChar::ReplacementCharacter &&
                ToAnsi(c) == QByteArray(1, char(b)))
                k[c.at(0).unicode()] = true;
        }
        return k;
    }();
    return kept;
}

bool InCodePage(QStringView text) {
    const std::vector<bool>& kept = CodePageKept();
    for (QChar c : text)
        if (!kept[c.unicode()]) return false;
    return true;
}

QString CodePageStep(const QString& text) {
    return InCodePage(text) ? text : FromAnsi(ToAnsi(text));
}

bool BlankAfterTrim(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

// The 256 byte values in order: MulBytes of it is the step's lookup table.
QByteArray AllBytes() {
    QByteArray all(256, Qt::Uninitialized);
    for (int v = 0; v < 256; ++v)
        all[v] = char(v);
    return all;
}

// Builds one line as UTF-8 and appends it coded: MulBytes, Base64 and the complement in one
// pass, without the intermediate arrays of the step-by-step form.
class LineEncoder {
public:
    // The format has no escape for tabs: one inside a text would shift every later column of
    // the record, so texts are written with spaces in their place.
    void text(QStringView s, bool codePage) {
        if (codePage && !InCodePage(s)) {
            const QString converted = FromAnsi(ToAnsi(s.toString()));
            appendUtf8(converted, true);
        } else {
            appendUtf8(s, true);
        }
    }
    void plain(QStringView s) { appendUtf8(s, false); }
    void number(int v) {
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        utf8_.append(buf, res.ptr);
    }
    void tab() { utf8_ += '\t'; }

    void emitTo(QByteArray& out) {
        static const QByteArray mul = Base64Coder::MulBytes(AllBytes(), Base64Coder::kWriterExponent);
        static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        auto comp = [](char c) { return char(uchar(Base64Coder::kComplement - uchar(c))); };
        const qsizetype n = qsizetype(utf8_.size());
        uchar* b = reinterpret_cast<uchar*>(utf8_.data());
        const uchar* m = reinterpret_cast<const uchar*>(mul.constData());
        for (qsizetype i = 0; i < n; ++i)
            b[i] = m[b[i]];
        const qsizetype at = out.size();
        out.resize(at + (n + 2) / 3 * 4 + 2);
        char* o = out.data() + at;
        qsizetype i = 0;
        for (; i + 3 <= n; i += 3) {
            const quint32 v = (quint32(b[i]) << 16) | (quint32(b[i + 1]) << 8) | b[i + 2];
            *o++ = comp(alphabet[(v >> 18) & 63]);
            *o++ = comp(alphabet[(v >> 12) & 63]);
            *o++ = comp(alphabet[(v >> 6) & 63]);
            *o++ = comp(alphabet[v & 63]);
        }
        if (n - i == 1) {
            const quint32 v = quint32(b[i]) << 16;
            *o++ = comp(alphabet[(v >> 18) & 63]);
            *o++ = comp(alphabet[(v >> 12) & 63]);
            *o++ = comp('=');
            *o++ = comp('=');
        } else if (n - i == 2) {
            const quint32 v = (quint32(b[i]) << 16) | (quint32(b[i + 1]) << 8);
            *o++ = comp(alphabet[(v >> 18) & 63]);
            *o++ = comp(alphabet[(v >> 12) & 63]);
            *o++ = comp(alphabet[(v >> 6) & 63]);
            *o++ = comp('=');
        }
        *o++ = comp('\r');
        *o++ = comp('\n');
        utf8_.clear();
    }

private:
    void appendUtf8(QStringView s, bool noTabs) {
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < 0x80) {
                utf8_ += (noTabs && c == '\t') ? ' ' : char(c);
            } else if (c < 0x800) {
                utf8_ += char(0xC0 | (c >> 6));
                utf8_ += char(0x80 | (c & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
                    const char32_t u = QChar::surrogateToUcs4(c, s.at(i + 1).unicode());
                    utf8_ += char(0xF0 | (u >> 18));
                    utf8_ += char(0x80 | ((u >> 12) & 0x3F));
                    utf8_ += char(0x80 | ((u >> 6) & 0x3F));
                    utf8_ += char(0x80 | (u & 0x3F));
                    ++i;
                } else {
                    utf8_ += s.mid(i, 1).toUtf8().toStdString(); // a lone surrogate, as Qt writes it
                }
            } else {
                utf8_ += char(0xE0 | (c >> 12));
                utf8_ += char(0x80 | ((c >> 6) & 0x3F));
                utf8_ += char(0x80 | (c & 0x3F));
            }
        }
    }

    std::string utf8_;
};

// Calls `line` with the UTF-8 bytes of every line of a body: complement, split on CR LF,
// blank pieces skipped, Base64 and MulBytes undone, all in one pass over the raw bytes.
template <typename F> void ForEachBodyLine(const QByteArray& body, F line) {
    // Lookup tables over the raw (complemented) bytes: the Base64 value of each, -1 outside the
    // alphabet, and the reader's MulBytes.
    struct Tables {
        std::array<signed char, 256> value;
        std::array<uchar, 256> mul;
    };
    static const Tables t = [] {
        Tables x;
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        x.value.fill(-1);
        for (int i = 0; i < 64; ++i)
            x.value[uchar(Base64Coder::kComplement - uchar(alphabet[i]))] = char(i);
        const QByteArray mul = Base64Coder::MulBytes(AllBytes(), Base64Coder::kReaderExponent);
        for (int v = 0; v < 256; ++v)
            x.mul[v] = uchar(mul[v]);
        return x;
    }();
    auto raw = [](char c) { return char(uchar(Base64Coder::kComplement - uchar(c))); };
    const char cr = raw('\r'), lf = raw('\n'), space = raw(' '), pad = raw('=');
    const char* d = body.constData();
    const qsizetype n = body.size();
    QByteArray bytes;
    qsizetype start = 0;
    while (start <= n) {
        qsizetype end = start;
        for (;;) {
            const void* hit = end < n ? std::memchr(d + end, cr, size_t(n - end)) : nullptr;
            if (!hit) {
                end = n;
                break;
            }
            end = static_cast<const char*>(hit) - d;
            if (end + 1 < n && d[end + 1] == lf) break;
            ++end;
        }
        bool blank = true;
        for (qsizetype i = start; i < end && blank; ++i)
            blank = d[i] == space;
        if (!blank) {
            // The program's Base64 rules on the complemented text: the length first, then
            // trailing "=" dropped, then every character must be in the alphabet.
            qsizetype len = end - start;
            if (len % 4 != 0)
                throw MeroError(
                    Base64Coder::kErrorNumber,
                    QStringLiteral("Length of Base64 encoded input string is not a multiple of 4."));
            while (len > 0 && d[start + len - 1] == pad)
                --len;
            bytes.resize(len * 3 / 4 + 1);
            uchar* o = reinterpret_cast<uchar*>(bytes.data());
            const uchar* in = reinterpret_cast<const uchar*>(d + start);
            quint32 acc = 0;
            int bits = 0;
            for (qsizetype i = 0; i < len; ++i) {
                const int v = t.value[in[i]];
                if (v < 0)
                    throw MeroError(Base64Coder::kErrorNumber,
                                    QStringLiteral("Illegal character in Base64 encoded data."));
                acc = (acc << 6) | quint32(v);
                bits += 6;
                if (bits >= 8) {
                    bits -= 8;
                    *o++ = t.mul[(acc >> bits) & 0xFF];
                }
            }
            line(QByteArrayView(bytes.constData(), reinterpret_cast<char*>(o) - bytes.constData()));
        }
        start = end + 2;
    }
}

void AppendLine(QByteArray& out, const QString& line) {
    LineEncoder enc;
    enc.plain(line);
    enc.emitTo(out);
}

// Whether IndexFileName(e) equals `name`, without building it for every entry of the table.
bool HasFileName(const IndexEntry& e, const QString& name) {
    if (e.arch.size() + e.zespol.size() + e.seria.size() + e.jedn.size() + 8 != name.size()) return false;
    QStringView rest(name);
    for (const QString* part : {&e.arch, &e.zespol, &e.seria, &e.jedn}) {
        if (!rest.startsWith(*part)) return false;
        rest = rest.mid(part->size());
        const QLatin1StringView sep(part == &e.jedn ? ".mero" : "_");
        if (!rest.startsWith(sep)) return false;
        rest = rest.mid(sep.size());
    }
    return rest.isEmpty();
}

// The ordinary integer parsing of the reader: surrounding blanks allowed, a decimal value is
// rounded, anything else is a type mismatch; values outside 16 bits overflow.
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
    const QString t = QString::fromUtf8(bytes).trimmed();
    bool ok = false;
    qlonglong v = t.toLongLong(&ok);
    if (!ok) {
        const double d = t.toDouble(&ok);
        if (!ok) throw MeroError(13, QStringLiteral("Niezgodność typów"), 5);
        if (d < -32768.5 || d > 32767.5) throw MeroError(6, QStringLiteral("Przepełnienie"), 5);
        v = qRound64(d);
    }
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw MeroError(6, QStringLiteral("Przepełnienie"), 5);
    return qint16(v);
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
        if (!e.local_dir.isEmpty() || !HasFileName(e, fileName)) continue;
        if (e.wpisnum == 1) ++scanCount;
        bool keep = e.wpisnum == 1 || e.nodata == 1 || !BlankAfterTrim(e.other_names);
        for (int i = 0; i < kDataSlots && !keep; ++i)
            keep = !BlankAfterTrim(e.data[i]);
        if (!keep) continue;
        if (!previousType || *previousType != e.datatype) {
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

void SaveIndexData(const EntryTable& table, const QString& folder) {
    try {
        const SaveHooks& hooks = CurrentSaveHooks();
        if (hooks.saveChangedLocalUnits) hooks.saveChangedLocalUnits(table);
        if (hooks.savingStarted) hooks.savingStarted();

        QList<IndexEntry> units;
        QSet<QString> seen;
        QString lastName;
        for (const IndexEntry& e : table) {
            if (!e.changed || !e.local_dir.isEmpty()) continue;
            if (!lastName.isEmpty() && HasFileName(e, lastName)) continue; // the unit of the entry before
            const QString name = IndexFileName(e);
            lastName = name;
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
            if (SafeSaveBytes(folder + QLatin1Char('/') + name, bytes)) {
                NoteSaved();
            } else {
                Notify(QStringLiteral("Nie udało się zapisać indeksu ") + name +
                           QStringLiteral(".\r\nPoprzednia wersja pliku pozostała bez zmian (szczegóły w ") +
                           QString::fromLatin1(kLogFileName) + QStringLiteral(")."),
                       QStringLiteral("Zapis indeksu"), Notifier::Icon::Warning);
            }
        }
    } catch (...) {
        const MeroError e = CurrentError();
        ShowRoutineError(QStringLiteral("SaveIndexData"), MeroError(e.number, e.description, 0));
    }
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

        const QByteArray body = bytes.mid(bodyStart);
        if (body.size() > 6) {
            int fixed = 14;
            qsizetype index = 0;
            QVarLengthArray<QByteArrayView, 48> f;
            auto text = [&](qsizetype c) { return QString::fromUtf8(f[c]); };
            // Columns that repeat from record to record (the unit's four numbers, the author, the
            // type) share one string with the record before instead of allocating their own.
            struct Repeated {
                QByteArray bytes;
                QString text;
            };
            Repeated repeated[13];
            auto shared = [&](qsizetype c) {
                Repeated& r = repeated[c];
                if (f[c] != QByteArrayView(r.bytes)) {
                    r.bytes = f[c].toByteArray();
                    r.text = QString::fromUtf8(f[c]);
                }
                return r.text;
            };
            QString unitKey;
            // One entry per coded line at most: no reallocation of the large entries on the way.
            r.entries.reserve(
                std::count(body.cbegin(), body.cend(), char(uchar(Base64Coder::kComplement - '\n'))) + 1);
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
                f.clear();
                qsizetype from = 0;
                for (qsizetype tab = line.indexOf('\t'); tab >= 0; tab = line.indexOf('\t', from)) {
                    f.append(line.sliced(from, tab - from));
                    from = tab + 1;
                }
                f.append(line.sliced(from));
                if (f.size() < fixed + 1) return; // too few fields: skipped without a message
                if (f.size() < 13 || fixed < 0 || f.size() - fixed > kDataSlots)
                    throw MeroError(9, QStringLiteral("Indeks poza zakresem"), 6);
                IndexEntry e;
                const bool sameUnit = f[0] == QByteArrayView(repeated[0].bytes) &&
                                      f[1] == QByteArrayView(repeated[1].bytes) &&
                                      f[2] == QByteArrayView(repeated[2].bytes) &&
                                      f[3] == QByteArrayView(repeated[3].bytes) && !unitKey.isNull();
                e.arch = shared(0);
                e.zespol = shared(1);
                e.seria = shared(2);
                e.jedn = shared(3);
                e.picid = text(4);
                e.picnum = ToInt16(f[5]);
                e.merge = ToInt16(f[6]);
                e.wpisnum = ToInt16(f[7]);
                e.year = text(8);
                e.nodata = ToInt16(f[9]);
                e.user_id = shared(10);
                e.datatype = shared(11);
                e.lastmod = text(12);
                e.unit_szwa_id = unitSzwaId;
                if (fixed == 14) {
                    e.age_prim_type = -1;
                    e.age_sec_type = -1;
                    e.other_names = CodePageStep(text(13));
                } else if (fixed == 16) {
                    e.age_prim_type = ToInt16(f[13]);
                    e.age_sec_type = ToInt16(f[14]);
                    e.other_names = CodePageStep(text(15));
                }
                e.changed = false;
                e.scan_file = PortalScanFileName(e.picnum);
                if (!sameUnit) unitKey = MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn);
                e.unit_key = unitKey;
                for (qsizetype c = fixed; c < f.size(); ++c)
                    e.data[c - fixed] = CodePageStep(text(c));
                r.entries.append(std::move(e));
            };
            try {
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
