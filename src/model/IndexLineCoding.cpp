/*
 * Prepares index lines for the file and for reading back. LineEncoder collects a line as UTF-8 in
 * its buffer, then emitTo turns it into complemented Base64 over multiplied bytes and ends it with
 * a complemented CR LF. On the reading side, Decoding supplies the inverse tables, CheckBodyLines
 * validates a whole body before use, and TextPool keeps one decoded string per distinct field
 * text. Every lookup table is built once, on first use, in a function-local static.
 */
#include "model/IndexLineCoding.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace mero::linecoding {

namespace {

// Marks, by UTF-16 code unit, each character that one byte of the code page turns into and that
// turns back into the same byte. A byte that decodes to the replacement character or to two units
// marks nothing.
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

// The 256 byte values in order: MulBytes of it is the step's lookup table.
QByteArray AllBytes() {
    QByteArray all(256, Qt::Uninitialized);
    for (int v = 0; v < 256; ++v)
        all[v] = char(v);
    return all;
}

constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

bool InCodePage(QStringView text) {
    // Latin letters with their accents, nearly all a Polish text holds, from a small table.
    static const std::array<bool, 0x180> latin = [] {
        std::array<bool, 0x180> a;
        for (size_t c = 0; c < a.size(); ++c)
            a[c] = CodePageKept()[c];
        return a;
    }();
    // ASCII always passes; units below 0x180, such as U+0105, are looked up in the small copy, and
    // any other unit in the full table.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) continue;
        if (u < latin.size() ? !latin[u] : !CodePageKept()[u]) return false;
    }
    return true;
}

// Characters outside the code page come back as whatever the best-fit conversion and its reverse
// make of them.
QString ThroughCodePage(QStringView text) {
    return FromAnsi(ToAnsiBestFit(text.toString()));
}

void LineEncoder::emitTo(QByteArray& out) {
    struct Tables {
        std::array<uchar, 256> mul;
        // Two complemented Base64 characters for every 12 bits, in output order.
        std::array<std::array<char, 2>, 4096> pair;
    };
    // The multiplication is looked up per byte, so MulBytes must map each byte on its own, as its
    // result over AllBytes is taken to be. Each pair entry holds the two characters for one 12-bit
    // half of a 24-bit group.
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
    // Four characters per started group of three bytes, plus CR LF: 4 bytes take (6 / 3) * 4 + 2 =
    // 10.
    out.resize(at + qsizetype((n + 2) / 3 * 4 + 2));
    char* o = out.data() + at;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const quint32 v = (quint32(t.mul[b[i]]) << 16) | (quint32(t.mul[b[i + 1]]) << 8) | t.mul[b[i + 2]];
        std::memcpy(o, t.pair[v >> 12].data(), 2);
        std::memcpy(o + 2, t.pair[v & 0xFFF].data(), 2);
        o += 4;
    }
    // One byte left: its 8 bits fill the first character and the top 2 bits of the second, and the
    // line gets two padding characters.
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
    // Emptying the buffer lets one encoder serve line after line, as BuildIndexFile uses it.
    len_ = 0;
}

// Doubling keeps repeated appends amortised; a request larger than double is met exactly.
void LineEncoder::grow(size_t size) {
    buf_.resize(std::max(buf_.size() * 2, size));
}

// Three bytes per UTF-16 unit is the most this writes: a surrogate pair takes two units for four
// bytes. On false, len_ is left as it was, so the bytes written so far are dropped.
bool LineEncoder::appendUtf8(QStringView s, bool noTabs, bool codePage) {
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
            // XOR with the tab pattern zeroes any 16-bit lane holding a tab, and the
            // subtract-and-mask test finds a zero lane.
            const quint64 tabs = w ^ 0x0009000900090009ull;
            const bool tabFree =
                !noTabs || ((tabs - 0x0001000100010001ull) & ~tabs & 0x8000800080008000ull) == 0;
            // The mask is zero only when all four units are below 0x80.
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
        // With noTabs a tab becomes a space, so a text cannot add a column to the line.
        const char16_t c = in[i];
        if (c < 0x80) {
            *o++ = (noTabs && c == '\t') ? ' ' : char(c);
        } else if (codePage && !CodePageKept()[c]) {
            return false;
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            // A valid pair becomes four bytes, and the extra ++i steps over the low surrogate.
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
                // Capped at three so the write stays within the room reserved above.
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

// value maps each complemented Base64 character to its 6-bit value and every other byte to -1. mul
// undoes the writer's step using the reader exponent.
const DecodeTables& Decoding() {
    static const DecodeTables t = [] {
        DecodeTables x;
        x.value.fill(-1);
        for (int i = 0; i < 64; ++i)
            x.value[uchar(Complemented(kBase64Alphabet[i]))] = char(i);
        const QByteArray mul = Base64Coder::MulBytes(AllBytes(), Base64Coder::kReaderExponent);
        for (int v = 0; v < 256; ++v)
            x.mul[v] = uchar(mul[v]);
        return x;
    }();
    return t;
}

qsizetype CheckBodyLines(QByteArrayView body) {
    const DecodeTables& t = Decoding();
    // A record has at least 13 columns, so 12 tabs: 16 Base64 characters or more.
    constexpr qsizetype kShortestRecord = 16;
    qsizetype records = 0;
    ForEachBodyPiece(body, [&](const uchar* in, qsizetype len) {
        for (qsizetype i = 0; i < len; ++i)
            if (t.value[in[i]] < 0)
                throw MeroError(Base64Coder::kErrorNumber,
                                QStringLiteral("Illegal character in Base64 encoded data."));
        if (len >= kShortestRecord) ++records;
    });
    return records;
}

// Empty texts and texts longer than kLongest are decoded each time and not stored. Otherwise
// linear probing starts at the hash's low bits, and the high 32 bits act as a tag that rules out
// most slots before any bytes are compared.
QString TextPool::get(QByteArrayView utf8) {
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
            // Keeping the table at most half full guarantees a free slot, so the probe loop above
            // always ends.
            if (texts_.size() * 2 > slots_.size()) grow();
            return t.text;
        }
        if (slot.tag != tag) continue;
        const Text& t = texts_[slot.text];
        if (t.length == utf8.size() && SameBytes(keys_.data() + t.offset, utf8.data(), utf8.size()))
            return t.text;
    }
}

// Seeded with the length, this mixes eight bytes at a time; the tail is packed little-endian into
// one last word.
quint64 TextPool::Hash(QByteArrayView b) {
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

// Only the pool made for the code page sends a text through it, and then only a text that holds a
// character outside it.
QString TextPool::decode(QByteArrayView utf8) const {
    QString text = QString::fromUtf8(utf8);
    if (codePage_ && !InCodePage(text)) text = ThroughCodePage(text);
    return text;
}

// Rehashes from the stored key bytes; the text indices stay the same, so only slot positions
// change.
void TextPool::grow() {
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

} // namespace mero::linecoding
