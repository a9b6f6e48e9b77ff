#pragma once

namespace mero {

class MainHost;

// Joins the window "Sprawdź indeks" to the main window: "Sprawdź indeks..." (menu Narzędzia)
// stores the form into the current entry, then checks the open units and shows the window's
// list (one window for the main window, checked anew at each opening).
void AttachChecks(MainHost& w);

} // namespace mero
