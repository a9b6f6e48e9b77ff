#pragma once

#include <QtGlobal>

namespace mero {

// Case conversion of single UTF-16 code units for the pattern matcher. Each unit maps to exactly
// one unit, so a converted copy of a text keeps every position of the original (a whole-string
// conversion may turn one letter into two, "ß" into "SS", and shift every match after it).
char16_t RegexLowerUnit(char16_t c);
char16_t RegexUpperUnit(char16_t c);

// Writes the lower-case form of n units of src to dst.
void RegexLowerCopy(const char16_t* src, qsizetype n, char16_t* dst);

} // namespace mero
