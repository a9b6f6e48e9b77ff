#pragma once

#include <QString>

namespace mero {

// Keeps the settings store in the given file (INI format, the same sections and keys) instead
// of the user's own store, from the next read or write on; an empty path goes back to the
// user's store. The demo mode runs on a store of its own so that nothing it sets reaches the
// user's settings.
void UseSettingsFile(const QString& iniFile);

} // namespace mero
