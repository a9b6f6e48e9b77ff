#pragma once

namespace mero {

class frmMain;

// Joins the scan download to the main window: the download loop that LoadPics runs after
// opening units from the portal, "Wstrzymaj pobieranie" and "Wznów pobierane" in the "Skany"
// menu, the closing step that stops a running download, and the viewer's "Kopiuj link do
// schowka" items. Call before frmMain::Load.
void AttachScanDownload(frmMain& window);

} // namespace mero
