/*
 * Maps every byte of the ANSI code page to one character and back through a table built on first
 * use. The conversions between byte texts, raw bytes, UTF-8 and percent-encoding all go through
 * it.
 */
#include "net/WinInetModule.h"

#include "platform/CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <array>

// The byte texts of the transport: a body or a form value held as text of one character per byte
// of the ANSI code page, and their conversions.

namespace mero {

namespace {

// ---- The ANSI byte table ----

struct AnsiTable {
    // Byte to character; a byte the code page cannot decode maps to the character of its own
    // value.
    std::array<char16_t, 256> toChar{};
    // Character to byte; when two bytes give the same character, the later byte replaces the
    // earlier entry.
    QHash<char16_t, uchar> toByte;
    AnsiTable() {
        for (int b = 0; b < 256; ++b) {
            const QString s = FromAnsi(QByteArray(1, char(b)));
            char16_t c = char16_t(b);
            // A decoded 0x1A is not taken, and byte 0x1A always maps to itself below.
            if (s.size() == 1 && s.at(0) != QChar::ReplacementCharacter && s.at(0).unicode() != 0x1A)
                c = s.at(0).unicode();
            if (b == 0x1A) c = 0x1A;
            toChar[b] = c;
            toByte.insert(c, uchar(b));
        }
    }
};

const AnsiTable& Ansi() {
    // Built once on first use; function-local statics are initialised thread-safely.
    static const AnsiTable t;
    return t;
}

} // namespace

// ---- Byte texts ----

QChar AnsiChar(uchar byte) {
    return QChar(Ansi().toChar[byte]);
}

uchar AnsiCode(QChar c) {
    // Characters outside the table give '?'.
    return Ansi().toByte.value(c.unicode(), uchar('?'));
}

QByteArray ByteTextBytes(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const AnsiTable& t = Ansi();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // ASCII is the same in the code page; only the rest needs the table.
        dst[i] = c < 0x80 ? char(c) : char(t.toByte.value(c, uchar('?')));
    }
    return out;
}

QString BytesToText(const QByteArray& body, qint64 length, qint64 max) {
    if (length <= 0 || max <= 0) return {};
    // Capped by the length, the limit and the body's real size, so a length larger than the body
    // reads no further than its end.
    const qint64 n = std::min({length, max, qint64(body.size())});
    QString out(n, Qt::Uninitialized);
    const char16_t* table = Ansi().toChar.data();
    const uchar* src = reinterpret_cast<const uchar*>(body.constData());
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qint64 i = 0; i < n; ++i)
        dst[i] = table[src[i]];
    return out;
}

QString BytesToText(const QByteArray& body) {
    return BytesToText(body, body.size(), body.size());
}

QString Utf8ByteText(const QString& text) {
    if (text.isEmpty()) return {};
    return BytesToText(text.toUtf8());
}

QString UrlEncodeBytes(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar c : text) {
        const uchar b = AnsiCode(c);
        // Only ASCII letters and digits stay as they are; every other byte, spaces included,
        // becomes %XX in upper-case hex, so "a b" gives "a%20b".
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QString Utf8FromByteText(const QString& text) {
    if (text.isEmpty()) return {};
    return QString::fromUtf8(ByteTextBytes(text));
}

QString Utf8OrAnsi(const QString& text) {
    const QByteArray bytes = ByteTextBytes(text);
    QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = dec.decode(bytes);
    // Bytes that are not valid UTF-8 leave the text as it was, read as ANSI.
    if (dec.hasError()) return text;
    return decoded;
}

} // namespace mero
