/*
 * Case-insensitive ASCII substring search by Horspool's method, over a constant folding table that
 * lowers only A-Z and leaves every other byte as it is.
 */
#include "net/AsciiSearch.h"

#include <array>
#include <cstdint>

namespace mero {

namespace {

constexpr std::array<std::uint8_t, 256> MakeFoldTable() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = std::uint8_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return t;
}
constexpr std::array<std::uint8_t, 256> kFold = MakeFoldTable();

} // namespace

bool ContainsAsciiNoCase(QByteArrayView haystack, QByteArrayView needle) {
    const qsizetype m = needle.size();
    const qsizetype n = haystack.size();
    if (m == 0) return true;
    if (m > n) return false;
    const auto* h = reinterpret_cast<const std::uint8_t*>(haystack.data());
    const auto* p = reinterpret_cast<const std::uint8_t*>(needle.data());
    // Horspool: how far the window may move when its last byte (folded) is b.
    std::array<qsizetype, 256> skip;
    // Bytes absent from the needle's first m-1 bytes let the window jump its full length.
    skip.fill(m);
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const std::uint8_t c = kFold[p[i]];
        // Later positions overwrite earlier ones, so a byte keeps the move from its rightmost
        // place before the last; for "abca" the moves are a 3, b 2, c 1, every other byte 4.
        skip[c] = m - 1 - i;
        // Both cases of a letter lead to the same move.
        if (c >= 'a' && c <= 'z') skip[std::size_t(c - ('a' - 'A'))] = m - 1 - i;
    }
    const std::uint8_t last = kFold[p[m - 1]];
    for (qsizetype at = 0; at + m <= n;) {
        const std::uint8_t b = kFold[h[at + m - 1]];
        if (b == last) {
            qsizetype k = m - 2;
            while (k >= 0 && kFold[h[at + k]] == kFold[p[k]])
                --k;
            if (k < 0) return true;
        }
        // Indexed by the raw byte, which works because both cases were filled; every move is at
        // least 1, so the loop always ends.
        at += skip[h[at + m - 1]];
    }
    return false;
}

} // namespace mero
