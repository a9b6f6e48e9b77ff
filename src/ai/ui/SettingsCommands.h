#pragma once

namespace mero {

class MainHost;

// Joins the settings dialog to the main window: "Opcje" in the "Plik" menu stores the form into
// the current entry, then shows "Ustawienia" modally; applied AI settings refresh the window's
// AI items at once. Call before frmMain::Load.
void AttachSettings(MainHost& window);

} // namespace mero
