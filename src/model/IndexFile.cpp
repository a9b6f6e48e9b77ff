#include "model/IndexFile.h"

#include "app/AppVersion.h"
#include "model/Base64Coder.h"
#include "model/Notifier.h"
#include "model/SaveHooks.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QtEndian>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <bit>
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
    // Latin letters with their accents, nearly all a Polish text holds, from a small table.
    static const std::array<bool, 0x180> latin = [] {
        std::array<bool, 0x180> a;
        for (size_t c = 0; c < a.size(); ++c)
            a[c] = CodePageKept()[c];
        return a;
    }();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) continue;
        if (u < latin.size() ? !latin[u] : !CodePageKept()[u]) return false;
    }
    return true;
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

constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

char Complemented(char c) {
    return char(uchar(Base64Coder::kComplement - uchar(c)));
}

// Builds one line as UTF-8 and appends it coded: MulBytes, Base64 and the complement in one
// pass, without the intermediate arrays of the step-by-step form.
class LineEncoder {
public:
    // The format has no escape for tabs: one inside a text would shift every later column of
    // the record, so texts are written with spaces in their place. Texts that pass through the
    // code page are converted only when they hold a character it lacks, found while writing.
    void text(QStringView s, bool codePage) {
        const size_t mark = len_;
        if (!appendUtf8(s, true, codePage)) {
            len_ = mark;
            appendUtf8(FromAnsi(ToAnsi(s.toString())), true, false);
        }
    }
    void plain(QStringView s) { appendUtf8(s, false, false); }
    void number(int v) {
        reserve(16);
        const auto res = std::to_chars(buf_.data() + len_, buf_.data() + len_ + 16, v);
        len_ = size_t(res.ptr - buf_.data());
    }
    void tab() {
        reserve(1);
        buf_[len_++] = '\t';
    }

    void emitTo(QByteArray& out) {
        struct Tables {
            std::array<uchar, 256> mul;
            // Two complemented Base64 characters for every 12 bits, in output order.
            std::array<std::array<char, 2>, 4096> pair;
        };
        static const Tables t = [] {
            Tables x;
            const QByteArray mul = Base64Coder::MulBytes(AllBytes(), Base64Coder::kWriterExponent);
            for (int v = 0; v < 256; ++v)
                x.mul[v] = uchar(mul[v]);
            for (int v = 0; v < 4096; ++v)
                x.pair[v] = {Complemented(kBase64Alphabet[v >> 6]), Complemented(kBase64Alphabet[v & 63])};
            return x;
        }();
        const size_t n = len_;
        const uchar* b = reinterpret_cast<const uchar*>(buf_.data());
        const qsizetype at = out.size();
        out.resize(at + qsizetype((n + 2) / 3 * 4 + 2));
        char* o = out.data() + at;
        size_t i = 0;
        for (; i + 3 <= n; i += 3) {
            const quint32 v = (quint32(t.mul[b[i]]) << 16) | (quint32(t.mul[b[i + 1]]) << 8) | t.mul[b[i + 2]];
            std::memcpy(o, t.pair[v >> 12].data(), 2);
            std::memcpy(o + 2, t.pair[v & 0xFFF].data(), 2);
            o += 4;
        }
        if (n - i == 1) {
            const quint32 v = quint32(t.mul[b[i]]) << 16;
            std::memcpy(o, t.pair[v >> 12].data(), 2);
            o[2] = o[3] = Complemented('=');
            o += 4;
        } else if (n - i == 2) {
            const quint32 v = (quint32(t.mul[b[i]]) << 16) | (quint32(t.mul[b[i + 1]]) << 8);
            std::memcpy(o, t.pair[v >> 12].data(), 2);
            o[2] = t.pair[v & 0xFFF][0];
            o[3] = Complemented('=');
            o += 4;
        }
        *o++ = Complemented('\r');
        *o++ = Complemented('\n');
        len_ = 0;
    }

private:
    void reserve(size_t more) {
        if (len_ + more > buf_.size()) [[unlikely]]
            grow(len_ + more);
    }
    Q_NEVER_INLINE void grow(size_t size) { buf_.resize(std::max(buf_.size() * 2, size)); }

    // False, with the text partly written, when `codePage` is set and the text holds a
    // character outside the code page.
    bool appendUtf8(QStringView s, bool noTabs, bool codePage) {
        const qsizetype n = s.size();
        reserve(size_t(n) * 3);
        const char16_t* in = reinterpret_cast<const char16_t*>(s.utf16());
        char* o = buf_.data() + len_;
        qsizetype i = 0;
        while (i < n) {
            // Four plain ASCII characters without a tab at a time, the common case.
            if (i + 4 <= n) {
                quint64 w;
                std::memcpy(&w, in + i, 8);
                const quint64 tabs = w ^ 0x0009000900090009ull;
                const bool tabFree = !noTabs || ((tabs - 0x0001000100010001ull) & ~tabs & 0x8000800080008000ull) == 0;
                if ((w & 0xFF80FF80FF80FF80ull) == 0 && tabFree) {
                    o[0] = char(in[i]);
                    o[1] = char(in[i + 1]);
                    o[2] = char(in[i + 2]);
                    o[3] = char(in[i + 3]);
                    o += 4;
                    i += 4;
                    continue;
                }
            }
            const char16_t c = in[i];
            if (c < 0x80) {
                *o++ = (noTabs && c == '\t') ? ' ' : char(c);
            } else if (codePage && !CodePageKept()[c]) {
                return false;
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
                    const char32_t u = QChar::surrogateToUcs4(c, in[i + 1]);
                    *o++ = char(0xF0 | (u >> 18));
                    *o++ = char(0x80 | ((u >> 12) & 0x3F));
                    *o++ = char(0x80 | ((u >> 6) & 0x3F));
                    *o++ = char(0x80 | (u & 0x3F));
                    ++i;
                } else {
                    // A lone surrogate, as Qt writes it (never longer than three bytes).
                    const QByteArray lone = s.mid(i, 1).toUtf8();
                    const qsizetype k = std::min<qsizetype>(lone.size(), 3);
                    std::memcpy(o, lone.constData(), size_t(k));
                    o += k;
                }
            } else {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            }
            ++i;
        }
        len_ = size_t(o - buf_.data());
        return true;
    }

    std::vector<char> buf_ = std::vector<char>(1024);
    size_t len_ = 0;
};

// Calls `line` with the UTF-8 bytes of every line of a body: complement, split on CR LF,
// blank pieces skipped, Base64 and MulBytes undone, all in one pass over the raw bytes.
template <typename F> void ForEachBodyLine(QByteArrayView body, F line) {
    // Lookup tables over the raw (complemented) bytes: the Base64 value of each, -1 outside the
    // alphabet, and the reader's MulBytes.
    struct Tables {
        std::array<signed char, 256> value;
        std::array<uchar, 256> mul;
    };
    static const Tables t = [] {
        Tables x;
        x.value.fill(-1);
        for (int i = 0; i < 64; ++i)
            x.value[uchar(Complemented(kBase64Alphabet[i]))] = char(i);
        const QByteArray mul = Base64Coder::MulBytes(AllBytes(), Base64Coder::kReaderExponent);
        for (int v = 0; v < 256; ++v)
            x.mul[v] = uchar(mul[v]);
        return x;
    }();
    auto illegal = [] {
        throw MeroError(Base64Coder::kErrorNumber, QStringLiteral("Illegal character in Base64 encoded data."));
    };
    const char cr = Complemented('\r'), lf = Complemented('\n'), space = Complemented(' '),
               pad = Complemented('=');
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
            bytes.resize(len * 3 / 4 + 3);
            uchar* o = reinterpret_cast<uchar*>(bytes.data());
            const uchar* in = reinterpret_cast<const uchar*>(d + start);
            // Four characters give three bytes; a character outside the alphabet makes one of
            // the values negative, and so their union.
            qsizetype i = 0;
            for (; i + 4 <= len; i += 4) {
                const int v0 = t.value[in[i]], v1 = t.value[in[i + 1]], v2 = t.value[in[i + 2]],
                          v3 = t.value[in[i + 3]];
                if ((v0 | v1 | v2 | v3) < 0) illegal();
                const quint32 v = (quint32(v0) << 18) | (quint32(v1) << 12) | (quint32(v2) << 6) | quint32(v3);
                o[0] = t.mul[(v >> 16) & 0xFF];
                o[1] = t.mul[(v >> 8) & 0xFF];
                o[2] = t.mul[v & 0xFF];
                o += 3;
            }
            // What the dropped "=" leave: two characters give one byte, three give two, one
            // gives none.
            quint32 acc = 0;
            int bits = 0;
            for (; i < len; ++i) {
                const int v = t.value[in[i]];
                if (v < 0) illegal();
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

// Equal texts; entries of one unit usually share their strings, which settles it at once.
bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() &&
           (a.constData() == b.constData() ||
            std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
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

// Whether `e` goes into the file `name` of the unit of `rep`: mostly the same four strings.
bool InUnitFile(const IndexEntry& e, const IndexEntry& rep, const QString& name) {
    return (SameText(e.arch, rep.arch) && SameText(e.zespol, rep.zespol) && SameText(e.seria, rep.seria) &&
            SameText(e.jedn, rep.jedn)) ||
           HasFileName(e, name);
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

// Texts that recur across a unit (names, places, years, dates, the scans' identifiers) come
// back as one shared string each, instead of a string per record: reading is faster and a
// large index takes less memory. Long texts, mostly unique comments, are decoded each time.
// A second reference to a string: its copy constructor is inline where the copy assignment is
// a library call, and the reader makes some hundred thousand of them.
QString Copy(const QString& s) {
    return s;
}

// Short byte runs compared eight bytes at a time, without a library call.
bool SameBytes(const char* a, const char* b, qsizetype n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        quint64 x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; ++a, ++b, --n)
        if (*a != *b) return false;
    return true;
}

class TextPool {
public:
    explicit TextPool(bool codePage) : codePage_(codePage), slots_(1024, kFree) {}

    QString get(QByteArrayView utf8) {
        if (utf8.isEmpty() || utf8.size() > kLongest) return decode(utf8);
        const quint64 h = Hash(utf8);
        const quint32 tag = quint32(h >> 32);
        const size_t mask = slots_.size() - 1;
        for (size_t at = size_t(h) & mask;; at = (at + 1) & mask) {
            const Slot slot = slots_[at];
            if (slot.text == kFree.text) {
                Text& t = texts_.emplace_back(Text{keys_.size(), utf8.size(), decode(utf8)});
                keys_.append(utf8.data(), size_t(utf8.size()));
                slots_[at] = Slot{tag, quint32(texts_.size() - 1)};
                if (texts_.size() * 2 > slots_.size()) grow();
                return t.text;
            }
            if (slot.tag != tag) continue;
            const Text& t = texts_[slot.text];
            if (t.length == utf8.size() &&
                SameBytes(keys_.data() + t.offset, utf8.data(), utf8.size()))
                return t.text;
        }
    }

private:
    static constexpr qsizetype kLongest = 48;
    // The table holds only a part of each hash and where the text is, eight bytes a slot, so
    // that it stays in the cache while the unit's texts pile up.
    struct Slot {
        quint32 tag;
        quint32 text;
    };
    static constexpr Slot kFree{0, 0xFFFFFFFFu};
    struct Text {
        size_t offset;
        qsizetype length;
        QString text;
    };

    // Eight bytes at a time: the texts are short and the table only needs a fair spread.
    static quint64 Hash(QByteArrayView b) {
        quint64 h = quint64(b.size()) * 0x9E3779B97F4A7C15ull;
        const char* p = b.data();
        qsizetype left = b.size();
        for (; left >= 8; p += 8, left -= 8) {
            quint64 k;
            std::memcpy(&k, p, 8);
            h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        if (left > 0) {
            quint64 k = 0;
            for (qsizetype i = 0; i < left; ++i)
                k |= quint64(uchar(p[i])) << (8 * i);
            h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return h;
    }

    QString decode(QByteArrayView utf8) const {
        QString text = QString::fromUtf8(utf8);
        if (codePage_ && !InCodePage(text)) text = FromAnsi(ToAnsi(text));
        return text;
    }

    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2, kFree);
        const size_t mask = bigger.size() - 1;
        for (quint32 i = 0; i < texts_.size(); ++i) {
            const Text& t = texts_[i];
            const quint64 h = Hash(QByteArrayView(keys_.data() + t.offset, t.length));
            size_t at = size_t(h) & mask;
            while (bigger[at].text != kFree.text)
                at = (at + 1) & mask;
            bigger[at] = Slot{quint32(h >> 32), i};
        }
        slots_.swap(bigger);
    }

    bool codePage_;
    std::vector<Slot> slots_;
    std::vector<Text> texts_;
    std::string keys_;
};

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

void SaveIndexData(const EntryTable& table, const QString& folder) {
    try {
        const SaveHooks& hooks = CurrentSaveHooks();
        if (hooks.saveChangedLocalUnits) hooks.saveChangedLocalUnits(table);
        if (hooks.savingStarted) hooks.savingStarted();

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
            // One entry per coded line at most: no reallocation of the large entries on the way.
            qsizetype lines = 1;
            const char lf = Complemented('\n');
            for (const char* at = body.constData(); (at = static_cast<const char*>(std::memchr(
                                                         at, lf, size_t(body.data() + body.size() - at)))) != nullptr;
                 ++at)
                ++lines;
            r.entries.reserve(lines);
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
                const char* d = line.data();
                const qsizetype n = line.size();
                qsizetype from = 0;
                qsizetype i = 0;
                // Eight bytes at a time: a mask with the high bit set in exactly the bytes that
                // are tabs, walked bit by bit.
                for (; i + 8 <= n; i += 8) {
                    const quint64 x = qFromLittleEndian<quint64>(d + i) ^ 0x0909090909090909ull;
                    quint64 tabs = ~(((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x | 0x7F7F7F7F7F7F7F7Full);
                    while (tabs) {
                        const qsizetype at = i + std::countr_zero(tabs) / 8;
                        f.append(QByteArrayView(d + from, at - from));
                        from = at + 1;
                        tabs &= tabs - 1;
                    }
                }
                for (; i < n; ++i) {
                    if (d[i] != '\t') continue;
                    f.append(QByteArrayView(d + from, i - from));
                    from = i + 1;
                }
                f.append(line.sliced(from));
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
                IndexEntry& e = r.entries.emplaceBack();
                if (sameUnit) {
                    e.arch = Copy(repeated[0].text);
                    e.zespol = Copy(repeated[1].text);
                    e.seria = Copy(repeated[2].text);
                    e.jedn = Copy(repeated[3].text);
                } else {
                    e.arch = Copy(shared(0));
                    e.zespol = Copy(shared(1));
                    e.seria = Copy(shared(2));
                    e.jedn = Copy(shared(3));
                }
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
