#pragma once

#include <QString>

namespace mero {

// Trims the space character only, at both ends. Tabs and line breaks stay: in the program's
// files a tab separates fields, and a typed one must survive to be handled where it belongs.
QString TrimSpaces(const QString& s);

} // namespace mero
