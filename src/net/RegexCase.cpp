#include "net/RegexCase.h"

#include <QChar>
#include <cstdint>
#include <cstring>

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
    // Portal pages are nearly all ASCII, so four units are taken at a time in one 64-bit word:
    // an ASCII capital gets 32 added in its lane, and only a word holding a unit above ASCII
    // goes unit by unit through the full mapping.
    constexpr std::uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFull;
    constexpr std::uint64_t kTop = 0x8000800080008000ull;
    constexpr std::uint64_t kAboveAscii = 0xFF80FF80FF80FF80ull;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x;
        std::memcpy(&x, src + i, sizeof x);
        if (x & kAboveAscii) {
            for (qsizetype k = i; k < i + 4; ++k)
                dst[k] = RegexLowerUnit(src[k]);
            continue;
        }
        // Per lane: the top bit of (x + 0x8000 - 'A') says x >= 'A', that of (x + 0x8000 - '[')
        // says x > 'Z'; no lane carries into the next since every lane is below 0x80.
        const std::uint64_t atLeastA = (x & kLow15) + 0x7FBF7FBF7FBF7FBFull;
        const std::uint64_t pastZ = (x & kLow15) + 0x7FA57FA57FA57FA5ull;
        const std::uint64_t capital = atLeastA & ~pastZ & kTop;
        x += capital >> 10; // 0x8000 >> 10 = 32
        std::memcpy(dst + i, &x, sizeof x);
    }
    for (; i < n; ++i)
        dst[i] = RegexLowerUnit(src[i]);
}

} // namespace mero
