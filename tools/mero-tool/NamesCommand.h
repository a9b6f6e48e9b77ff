#pragma once

#include <QString>

namespace mero {

inline constexpr const char* kNamesUsage =
    "  mero-tool names FORM [SLOWNIK]  print the name group(s) holding FORM (exit 3: none)\n";

// Prints every form of each group that holds the form: form, language, sex and, for a Latin
// case or a Cyrillic spelling, what it is; groups apart by an empty line. With a dictionary
// file, its user groups count too. 0 found, 3 no group holds the form, 1 unreadable file.
int NamesCommand(const QString& form, const QString& dictFile);

} // namespace mero
