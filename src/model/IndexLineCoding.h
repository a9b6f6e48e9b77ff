#pragma once

// The byte-level coding of an index file's lines, shared by the file's writer and reader:
// UTF-8, MulBytes, Base64 and the complement fused into single passes over the bytes (the
// step-by-step forms and the constants are in Base64Coder.h), and the reader's shared texts.

#include "model/Base64Coder.h"
#include "model/modLog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QtEndian>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace mero::linecoding {

// Whether every character of the text survives the ANSI code page (Windows-1250) unchanged.
// Data texts and other persons pass through the code page, on writing as on reading:
// characters it cannot hold become their best-fit substitute, or '?' where none fits. Texts that survive it
// unchanged (nearly all of them) skip the converter, which is costly to set up.
bool InCodePage(QStringView text);

// The text as it comes back from the code page: characters it lacks become their best-fit
// substitute ("ñ" to "n"), '?' where none fits.
QString ThroughCodePage(QStringView text);

inline char Complemented(char c) {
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
            appendUtf8(ThroughCodePage(s), true, false);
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

    void emitTo(QByteArray& out);

private:
    void reserve(size_t more) {
        if (len_ + more > buf_.size()) [[unlikely]]
            grow(len_ + more);
    }
    void grow(size_t size);

    // False, with the text partly written, when `codePage` is set and the text holds a
    // character outside the code page.
    bool appendUtf8(QStringView s, bool noTabs, bool codePage);

    std::vector<char> buf_ = std::vector<char>(1024);
    size_t len_ = 0;
};

// Lookup tables over the raw (complemented) bytes of a body: the Base64 value of each, -1
// outside the alphabet, and the reader's MulBytes.
struct DecodeTables {
    std::array<signed char, 256> value;
    std::array<uchar, 256> mul;
};
const DecodeTables& Decoding();

// Checks every line of a body as ForEachBodyLine would decode it, without decoding: the same
// Base64 errors, in the same order, before anything of the body is used. Gives the number of
// lines long enough to hold a record, a bound for what the reader will keep.
qsizetype CheckBodyLines(QByteArrayView body);

// Calls `piece` with the Base64 text of every line of a body, as raw (complemented) bytes: split
// on CR LF, blank pieces skipped, the length checked to be a multiple of 4 and the trailing "="
// dropped, as the program's Base64 rules order it. The reader and its pre-check share this walk.
template <typename F> void ForEachBodyPiece(QByteArrayView body, F piece) {
    const char cr = Complemented('\r'), lf = Complemented('\n'), space = Complemented(' '),
               pad = Complemented('=');
    const char* d = body.data();
    const qsizetype n = body.size();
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
            qsizetype len = end - start;
            if (len % 4 != 0)
                throw MeroError(
                    Base64Coder::kErrorNumber,
                    QStringLiteral("Length of Base64 encoded input string is not a multiple of 4."));
            while (len > 0 && d[start + len - 1] == pad)
                --len;
            piece(reinterpret_cast<const uchar*>(d + start), len);
        }
        start = end + 2;
    }
}

// Calls `line` with the UTF-8 bytes of every line of a body: complement, split on CR LF,
// blank pieces skipped, Base64 and MulBytes undone, all in one pass over the raw bytes.
template <typename F> void ForEachBodyLine(QByteArrayView body, F line) {
    const DecodeTables& t = Decoding();
    auto illegal = [] {
        throw MeroError(Base64Coder::kErrorNumber,
                        QStringLiteral("Illegal character in Base64 encoded data."));
    };
    QByteArray bytes;
    ForEachBodyPiece(body, [&](const uchar* in, qsizetype len) {
        bytes.resize(len * 3 / 4 + 3);
        uchar* o = reinterpret_cast<uchar*>(bytes.data());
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
    });
}

// The fields of a decoded line, split on tabs. Eight bytes at a time: a mask with the high bit
// set in exactly the bytes that are tabs, walked bit by bit.
inline void SplitOnTabs(QByteArrayView line, QVarLengthArray<QByteArrayView, 48>& fields) {
    fields.clear();
    const char* d = line.data();
    const qsizetype n = line.size();
    qsizetype from = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        const quint64 x = qFromLittleEndian<quint64>(d + i) ^ 0x0909090909090909ull;
        quint64 tabs = ~(((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x | 0x7F7F7F7F7F7F7F7Full);
        while (tabs) {
            const qsizetype at = i + std::countr_zero(tabs) / 8;
            fields.append(QByteArrayView(d + from, at - from));
            from = at + 1;
            tabs &= tabs - 1;
        }
    }
    for (; i < n; ++i) {
        if (d[i] != '\t') continue;
        fields.append(QByteArrayView(d + from, i - from));
        from = i + 1;
    }
    fields.append(line.sliced(from));
}

// A second reference to a string: its copy constructor is inline where the copy assignment is
// a library call, and the reader makes some hundred thousand of them.
inline QString Copy(const QString& s) {
    return s;
}

// Short byte runs compared eight bytes at a time, without a library call.
inline bool SameBytes(const char* a, const char* b, qsizetype n) {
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

// Texts that recur across a unit (names, places, years, dates, the scans' identifiers) come
// back as one shared string each, instead of a string per record: reading is faster and a
// large index takes less memory. Long texts, mostly unique comments, are decoded each time.
class TextPool {
public:
    explicit TextPool(bool codePage) : codePage_(codePage), slots_(1024, kFree) {}

    QString get(QByteArrayView utf8);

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
    static quint64 Hash(QByteArrayView b);

    QString decode(QByteArrayView utf8) const;

    void grow();

    bool codePage_;
    std::vector<Slot> slots_;
    std::vector<Text> texts_;
    std::string keys_;
};

} // namespace mero::linecoding
