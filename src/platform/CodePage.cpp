#include "platform/CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace mero {

QByteArray ToAnsi(const QString& text) {
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    if (!enc.isValid()) return text.toLatin1();
    QByteArray out = enc.encode(text);
    // The converter marks characters it cannot map with SUB; the platform writes '?'.
    if (enc.hasError()) out.replace('\x1a', '?');
    return out;
}

namespace {

// Letters whose mark is part of the letter itself (a stroke, a bar, a missing dot), so that
// the Unicode decomposition does not give their base letter.
char16_t StrokeBase(char16_t c) {
    static constexpr char16_t kPairs[][2] = {
        {u'ø', u'o'}, {u'Ø', u'O'}, {u'ħ', u'h'}, {u'Ħ', u'H'}, {u'ŧ', u't'},
        {u'Ŧ', u'T'}, {u'ı', u'i'}, {u'ƀ', u'b'}, {u'Ɨ', u'I'}, {u'ɨ', u'i'},
        {u'ƚ', u'l'}, {u'Ƶ', u'Z'}, {u'ƶ', u'z'}, {u'ǥ', u'g'}, {u'Ǥ', u'G'},
    };
    for (const auto& p : kPairs)
        if (p[0] == c) return p[1];
    return 0;
}

} // namespace

QByteArray ToAnsiBestFit(const QString& text) {
    // The code page's byte of every character it holds, from decoding each of the 256 bytes.
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> h;
        for (int b = 0; b < 256; ++b) {
            const QString c = FromAnsi(QByteArray(1, char(b)));
            if (c.size() == 1 && c.at(0) != QChar::ReplacementCharacter && !h.contains(c.at(0).unicode()))
                h.insert(c.at(0).unicode(), char(b));
        }
        return h;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (const auto hit = bytes.constFind(c.unicode()); hit != bytes.cend()) {
            out += *hit;
            continue;
        }
        // A surrogate pair is one character and gets one substitute.
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            one += text.at(++i);
        // The letter without its marks, when the code page has it.
        QString base;
        if (const char16_t s = one.size() == 1 ? StrokeBase(c.unicode()) : 0) {
            base = QString(QChar(s));
        } else {
            for (const QChar p : one.normalized(QString::NormalizationForm_KD))
                if (!p.isMark()) base += p;
        }
        const auto sub = base.size() == 1 ? bytes.constFind(base.at(0).unicode()) : bytes.cend();
        out += sub != bytes.cend() ? *sub : '?';
    }
    return out;
}

QString FromAnsi(const QByteArray& bytes) {
    QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
    if (!dec.isValid()) return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

} // namespace mero
