#pragma once

#include <QString>

namespace mero {

// Backslash, slash, colon, asterisk, question mark, double quote, < > and | become "-";
// nothing else changes. Every file or folder name made from a unit's codes passes through
// here (through MakeUnitKey), so that a signature such as "III/12" names a file, not a path.
QString SanitizeFileName(const QString& text);

} // namespace mero
