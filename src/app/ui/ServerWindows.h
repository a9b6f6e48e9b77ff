#pragma once

#include "app/ui/ServerMenus.h"

namespace mero {

class frmMain;

// The windows that the server menu items open once somebody is logged in: "Z serwera..."
// opens the catalogue, "Eksport indeksów..." opens frmExport modally over the main window. Pass the result to
// ConnectServerMenus.
ServerWindowOpener ServerWindows(frmMain& window);

} // namespace mero
