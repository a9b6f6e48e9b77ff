#pragma once

namespace mero {

class frmMain;

// Joins the palette "Znaki specjalne" to the main window: "Znaki specjalne..." shows the one
// palette of the window (made at the first use, raised when already open) beside the window.
void AttachLetters(frmMain& w);

} // namespace mero
