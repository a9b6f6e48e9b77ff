#pragma once

#include <QString>

namespace mero {

// The start log line "=== Start MERO " + AppVer + " ===".
QString StartLogLine();

// Creates "Dane", "Skany" and "Kopia" in the current directory when missing, and removes what
// a killed save left there.
void MakeDataFolders();

} // namespace mero
