#pragma once

#include <QByteArrayView>

namespace mero {

// Whether `haystack` holds `needle` with ASCII letters compared without regard to case; every
// other byte (digits, punctuation, bytes of 128 and above) must match exactly. One pass over the
// bytes that skips ahead by up to the needle's length, with no folded copy of the haystack.
bool ContainsAsciiNoCase(QByteArrayView haystack, QByteArrayView needle);

} // namespace mero
