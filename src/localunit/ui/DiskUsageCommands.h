#pragma once

namespace mero {

class MainHost;

// Joins the deletion of downloaded scans to the main window: "Miejsce na dysku i usuwanie
// skanów..." (the window frmDiskUsage) and "Usuń skany..." in the "Skany" menu, and
// "Usuń plik z dysku.." in the scan's pop-up menu. After a deletion the scan list and the
// current scan are shown again, now as missing. Call before frmMain::Load.
void AttachDiskUsage(MainHost& window);

} // namespace mero
