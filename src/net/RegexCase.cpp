#include "net/RegexCase.h"

#include <QChar>

namespace mero {

char16_t RegexLowerUnit(char16_t c) {
    if (c < 128) return unsigned(c - u'A') < 26u ? char16_t(c + 32) : c;
    const char32_t l = QChar::toLower(char32_t(c));
    return l <= 0xFFFF ? char16_t(l) : c;
}

char16_t RegexUpperUnit(char16_t c) {
    if (c < 128) return unsigned(c - u'a') < 26u ? char16_t(c - 32) : c;
    const char32_t u = QChar::toUpper(char32_t(c));
    return u <= 0xFFFF ? char16_t(u) : c;
}

void RegexLowerCopy(const char16_t* src, qsizetype n, char16_t* dst) {
    // Portal pages are nearly all ASCII: a first pass that the compiler can vectorise handles
    // those units, and only when a unit above ASCII was seen does a second pass map the rest.
    char16_t seen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        seen |= c;
        dst[i] = char16_t(c + (char16_t(c - u'A') < 26u ? 32 : 0));
    }
    if (seen < 128) return;
    for (qsizetype i = 0; i < n; ++i)
        if (src[i] >= 128) dst[i] = RegexLowerUnit(src[i]);
}

} // namespace mero
