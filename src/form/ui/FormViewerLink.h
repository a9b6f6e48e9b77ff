#pragma once

#include "model/EntryTable.h"
#include "model/LoadPics.h"

namespace mero {

class DataForm;
class Viewer;

// Joins the data form and the viewer of the main window: switching the scan stores the form
// into the entry being left and shows the new one; stepping between entries redraws the scan,
// joined or single; a save refreshes the scan list's marks; the year hint goes to the status
// bar. Opening a table fills the scan list, which shows the first scan and binds the form.
void LinkFormAndViewer(DataForm& form, Viewer& viewer, IndexState& state, LoadPicsSteps& steps);

} // namespace mero
