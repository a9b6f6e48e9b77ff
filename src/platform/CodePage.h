#pragma once

#include <QByteArray>
#include <QString>

namespace mero {

// The system ANSI code page is taken to be Windows-1250 (Central European).
// Characters the code page cannot hold become '?', as the platform's conversion does.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
// As ToAnsi, but a character the code page lacks becomes its best-fit substitute where there
// is one: a letter with a mark the code page does not have becomes its base letter ("ñ" to
// "n", "ø" to "o", "Å" to "A"); '?' only where nothing fits (Cyrillic, Greek, ideographs).
QByteArray ToAnsiBestFit(const QString& text);

} // namespace mero
