#pragma once

#include <QString>

namespace mero {

// Lower case, then "ą ć ę ł ń ó ś ź ż" as "a c e l n o s z z": the form in which searches compare
// texts, so that letter case and the Polish letters do not matter.
QString FoldForSearch(const QString& text);

} // namespace mero
