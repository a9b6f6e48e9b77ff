#pragma once

#include "DialogDriver.h"

#include <QString>

class QWidget;

namespace mero::test {

// Empties the program's settings store.
void ClearSettings();
// The file that holds the settings store.
QString SettingsFilePath();

} // namespace mero::test
