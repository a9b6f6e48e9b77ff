#pragma once

#include <QString>

class QWidget;

namespace mero::test {

// Empties the program's settings store.
void ClearSettings();
// The file that holds the settings store.
QString SettingsFilePath();
// Types the text into the widget key by key, Polish and other letters included (QTest's own
// keyClicks takes Latin-1 only).
void TypeText(QWidget* widget, const QString& text);

} // namespace mero::test
