// The index file reader on any bytes, compared with a plain reader written from the file's
// description: complement every body byte with 219, split on CR LF, skip blank pieces, undo
// Base64 and the reader's MulBytes, decode UTF-8, split on tabs. The fast reader splits eight
// bytes at a time, keeps shared texts in a pool and reads plain numbers directly; the plain
// reader does none of that, and reads its numbers with Qt's C-locale reader instead of the
// program's own.
#include "FuzzSupport.h"

#include "model/IndexFile.h"
#include "model/IndexLineCoding.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

using namespace mero;

namespace {

struct PlainResult {
    QList<IndexEntry> entries;
    QStringList warnings;
    QString error;
};

struct Stop {};

QString ErrorText(int location, qint64 number, const QString& description) {
    return QStringLiteral("Błąd odczytu pliku - Readfile\r\n") + QString::number(location) +
           QStringLiteral("\r\n") + QString::number(number) + QStringLiteral(" - ") + description;
}

// Base64 per RFC 4648 with the program's rules: length a multiple of 4, trailing "=" dropped,
// every other character in the alphabet. nullopt and the message on an error.
std::optional<QByteArray> PlainBase64(const QByteArray& text, QString& error) {
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) {
        error = QStringLiteral("Length of Base64 encoded input string is not a multiple of 4.");
        return std::nullopt;
    }
    QByteArray t = text;
    while (t.endsWith('='))
        t.chop(1);
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (char c : t) {
        const qsizetype v = alphabet.indexOf(c);
        if (v < 0) {
            error = QStringLiteral("Illegal character in Base64 encoded data.");
            return std::nullopt;
        }
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// A number as the reader takes it: blanks around it dropped, one sign, digits with or without
// a fraction (or a fraction alone) and an exponent, rounded half to even. Any other text ("nan",
// "inf", "1,5", "+-1") is a type mismatch, a value beyond the 16-bit range an overflow, and a
// number too small for a double reads as 0.
int PlainNumber(const QString& text, PlainResult& r) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) {
        r.error = ErrorText(5, 13, QStringLiteral("Niezgodność typów"));
        throw Stop{};
    }
    bool ok = false;
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        // Beyond a double: too large, or too small to be told from 0.
        const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
        const bool tiny = e >= 0 && t.at(e + 1) == QLatin1Char('-');
        if (!tiny) {
            r.error = ErrorText(5, 6, QStringLiteral("Przepełnienie"));
            throw Stop{};
        }
        d = 0;
    }
    const double whole = std::nearbyint(d); // the default rounding: half to even
    if (!(whole >= -32768 && whole <= 32767)) {
        r.error = ErrorText(5, 6, QStringLiteral("Przepełnienie"));
        throw Stop{};
    }
    return int(whole);
}

PlainResult PlainRead(const QByteArray& bytes) {
    PlainResult r;
    const qsizetype blankLine = bytes.indexOf("\r\n\r\n", 1);
    const qsizetype bodyStart = blankLine < 0 ? 0 : blankLine + 4;
    const QByteArray header = bodyStart > 0 ? bytes.left(bodyStart - 4) : bytes.left(bytes.size() - 5);
    QString unitSzwaId;
    for (const QString& line : QString::fromLatin1(header).split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(QStringLiteral("# "))) continue;
        const QString rest = line.mid(2);
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        const QString value = rest.mid(colon + 1).trimmed();
        if (rest.left(colon) == QLatin1String("Unit_Szwa_ID") && !value.isEmpty()) unitSzwaId = value;
    }
    QByteArray body = bytes.mid(bodyStart);
    if (body.size() <= 6) {
        r.entries.append(IndexEntry{});
        return r;
    }
    for (char& c : body)
        c = char(uchar(219 - uchar(c)));
    QList<QByteArray> pieces;
    for (qsizetype from = 0;;) {
        const qsizetype at = body.indexOf("\r\n", from);
        pieces.append(body.mid(from, at < 0 ? -1 : at - from));
        if (at < 0) break;
        from = at + 2;
    }
    // The whole body is decoded first: a damaged piece anywhere is the file's one error, before
    // any record is read.
    QStringList lines;
    for (const QByteArray& piece : pieces) {
        if (piece.count(' ') == piece.size()) continue;
        QString b64error;
        const std::optional<QByteArray> raw = PlainBase64(piece, b64error);
        if (!raw) {
            r.error = ErrorText(4, -2147221504, b64error);
            r.entries.append(IndexEntry{});
            return r;
        }
        QByteArray utf8 = *raw;
        for (char& c : utf8) {
            const int v = 8 * uchar(c);
            c = char(v < 256 ? v : v % 255);
        }
        lines.append(QString::fromUtf8(utf8));
    }
    int fixed = 14;
    int index = 0;
    try {
        for (const QString& line : lines) {
            const bool columnHeader = line.startsWith(QStringLiteral("# "));
            if (index++ == 0 && !columnHeader)
                r.warnings.append(QStringLiteral("Błąd wczytywania pliku - niewłaściwy nagłówek\r\n") + line);
            if (columnHeader) {
                const QStringList parts = line.section(QLatin1Char('\t'), 0, 0).split(QLatin1Char(' '));
                if (parts.size() >= 3) fixed = PlainNumber(parts[1], r);
                continue;
            }
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() < fixed + 1) continue;
            if (f.size() < 13 || fixed < 0 || f.size() - fixed > kDataSlots) {
                r.error = ErrorText(6, 9, QStringLiteral("Indeks poza zakresem"));
                throw Stop{};
            }
            IndexEntry e;
            e.picnum = qint16(PlainNumber(f[5], r));
            e.merge = qint16(PlainNumber(f[6], r));
            e.wpisnum = qint16(PlainNumber(f[7], r));
            e.nodata = qint16(PlainNumber(f[9], r));
            if (fixed == 14) {
                e.age_prim_type = -1;
                e.age_sec_type = -1;
                e.other_names = linecoding::ThroughCodePage(f[13]);
            } else if (fixed == 16) {
                e.age_prim_type = qint16(PlainNumber(f[13], r));
                e.age_sec_type = qint16(PlainNumber(f[14], r));
                e.other_names = linecoding::ThroughCodePage(f[15]);
            }
            e.arch = f[0];
            e.zespol = f[1];
            e.seria = f[2];
            e.jedn = f[3];
            e.picid = f[4];
            e.year = f[8];
            e.user_id = f[10];
            e.datatype = f[11];
            e.lastmod = f[12];
            if (!unitSzwaId.isNull()) e.unit_szwa_id = unitSzwaId;
            e.changed = false;
            e.scan_file = PortalScanFileName(e.picnum);
            e.unit_key = MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn);
            for (qsizetype c = fixed; c < f.size(); ++c)
                e.data[size_t(c - fixed)] = linecoding::ThroughCodePage(f[c]);
            r.entries.append(e);
        }
    } catch (const Stop&) {
        r.entries.clear();
    }
    if (r.entries.isEmpty()) r.entries.append(IndexEntry{});
    return r;
}

// The first field in which two entries differ, or empty.
QString Difference(const IndexEntry& a, const IndexEntry& b) {
#define MERO_SAME(field)                                                                                     \
    if (!(a.field == b.field)) return QStringLiteral(#field);
    MERO_SAME(user_id)
    MERO_SAME(arch)
    MERO_SAME(zespol)
    MERO_SAME(seria)
    MERO_SAME(jedn) MERO_SAME(unit_szwa_id) MERO_SAME(picid) MERO_SAME(picnum) MERO_SAME(merge)
        MERO_SAME(wpisnum) MERO_SAME(year) MERO_SAME(unit_key) MERO_SAME(scan_file) MERO_SAME(nodata)
            MERO_SAME(datatype) MERO_SAME(local_dir) MERO_SAME(lastmod) MERO_SAME(data) MERO_SAME(other_names)
                MERO_SAME(age_prim_type) MERO_SAME(age_sec_type) MERO_SAME(changed)
#undef MERO_SAME
                    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const IndexReadResult fast = ReadIndexFile(fuzz::WriteScratchFile(QStringLiteral("fuzz.mero"), bytes));
    if (fast.entries.isEmpty()) fuzz::Fail("no entries at all");
    const PlainResult plain = PlainRead(bytes);
    if (fast.error != plain.error)
        fuzz::Fail("the readers' errors differ", fast.error + QStringLiteral(" / ") + plain.error);
    if (fast.warnings != plain.warnings) fuzz::Fail("the readers' warnings differ");
    if (fast.entries.size() != plain.entries.size())
        fuzz::Fail("the readers give different numbers of entries",
                   QString::number(fast.entries.size()) + QStringLiteral(" / ") +
                       QString::number(plain.entries.size()));
    for (qsizetype i = 0; i < fast.entries.size(); ++i) {
        const QString field = Difference(fast.entries[i], plain.entries[i]);
        if (!field.isEmpty())
            fuzz::Fail("the readers differ in an entry", QString::number(i) + QStringLiteral(": ") + field);
    }
    return 0;
}
