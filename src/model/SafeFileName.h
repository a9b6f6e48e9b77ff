#pragma once

#include <QString>

namespace mero {

// Backslash, slash, colon, asterisk, question mark, double quote, < > and | become "-";
// nothing else changes. Every file or folder name made from a unit's codes passes through
// here (through MakeUnitKey), so that a signature such as "III/12" names a file, not a path.
QString SanitizeFileName(const QString& text);

// The longest name a file system commonly allows for one file (255 bytes on Linux, 255 UTF-16
// units on Windows), and what a unit's longest file adds to its key: the dated version
// "Kopia/wersje/<key>_yyyyMMdd_HHmm.json" (the ".mero" and ".tmp" names are shorter).
inline constexpr int kMaxFileNameBytes = 255;
inline constexpr int kUnitFileNameExtra = 19;
// Whether every file named after this unit key can be made.
bool UnitKeyFitsFileName(const QString& key);

} // namespace mero
