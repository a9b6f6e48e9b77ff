/*
 * Moves two indexes inward past spaces and returns what lies between them; an all-space text gives
 * empty text.
 */
#include "model/TextTrim.h"

namespace mero {

QString TrimSpaces(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

} // namespace mero
