#pragma once

namespace mero {

class frmMain;

// Joins the self-update to the main window: "Sprawdź aktualizacje..." checks, asks and installs,
// and a restart chosen after the swap becomes the window's pending restart as the window
// closes; the leftovers of an earlier swap are removed at start and by tmrUpdate. Call before
// frmMain::Load.
void ConnectUpdateMenu(frmMain& window);

} // namespace mero
