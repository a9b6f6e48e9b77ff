#pragma once

#include "net/Login.h"

#include <functional>

namespace mero {

class frmMain;

// Opens the window that needs the server (frmSelect for "select", frmExport for "export").
using ServerWindowOpener = std::function<void(LoginTarget)>;

// Joins the login to the main window: a password stored in clear by an earlier version is
// protected at start, and "Z serwera..." and "Eksport indeksów..." store the form into the
// current entry, ask for the login when nobody is logged in, then open their window through
// `showTarget` (nothing opens while it is empty). Call before frmMain::Load.
void ConnectServerMenus(frmMain& window, ServerWindowOpener showTarget);

} // namespace mero
