#pragma once

#include "app/ui/ServerMenus.h"

namespace mero {

class frmMain;

// Joins the scan download to the main window: the download loop that LoadPics runs after
// opening units from the portal, "Wstrzymaj pobieranie" and "Wznów pobierane" in the "Skany"
// menu, the closing step that stops a running download, and the viewer's "Kopiuj link do
// schowka" items. Call before frmMain::Load.
void AttachScanDownload(frmMain& window);

// Opens the catalogue window (made on first use, kept for the run so that its lists stay as
// they were) for "Z serwera..."; the opener that ConnectServerMenus takes.
ServerWindowOpener CatalogueOpener(frmMain& window);

} // namespace mero
