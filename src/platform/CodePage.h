#pragma once

#include <QByteArray>
#include <QString>

namespace mero {

// The system ANSI code page is taken to be Windows-1250 (Central European).
// Characters the code page cannot hold become '?', as the platform's conversion does.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);

} // namespace mero
