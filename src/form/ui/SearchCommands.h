#pragma once

namespace mero {

class MainHost;

// Joins the window "Szukaj" to the main window: "Szukaj..." stores the form into the current
// entry, then shows the one search window of the main window (made at the first use, its
// results kept while it is closed).
void AttachSearch(MainHost& w);

} // namespace mero
