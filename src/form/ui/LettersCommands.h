#pragma once

namespace mero {

class MainHost;

// Joins the palette "Znaki specjalne" to the main window: "Znaki specjalne..." shows the one
// palette of the window (made at the first use, raised when already open) beside the window.
void AttachLetters(MainHost& w);

} // namespace mero
