#pragma once

#include "dict/modDict.h"

namespace mero {

class MainHost;

// Joins the completion dictionaries, the typing aids of the data form and the window's
// keyboard to the main window: the dictionaries load at start-up and the language list follows
// them, opening units takes the first unit's language, and the shortcuts drive the form and
// the viewer. The dictionaries live as long as the window.
void AttachTypingAids(MainHost& w);

// The window's dictionaries (for the dictionary editor); AttachTypingAids must have run.
DictStore& MainDictionaries(MainHost& w);

} // namespace mero
