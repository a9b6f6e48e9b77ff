/*
 * Lower-cases the text, then maps each Polish letter to the letter at the same position in the
 * plain alphabet.
 */
#include "model/SearchFold.h"

namespace mero {

QString FoldForSearch(const QString& text) {
    static const QString from = QStringLiteral("ąćęłńóśźż");
    static const QString to = QStringLiteral("acelnoszz");
    QString out = text.toLower();
    for (QChar& c : out) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0) c = to.at(i);
    }
    return out;
}

} // namespace mero
