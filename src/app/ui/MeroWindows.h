#pragma once

#include "app/ui/frmMain.h"
#include "localunit/UnitsFromDisk.h"

namespace mero {

// The main window with every part of the program joined to it, as a run of the program has it:
// units from disk, the scan download, the server windows (catalogue and export), the update
// check and the dictionary editor. The caller loads and shows the window.
class MeroWindows {
public:
    MeroWindows();
    MeroWindows(const MeroWindows&) = delete;
    MeroWindows& operator=(const MeroWindows&) = delete;

    frmMain& main() { return window_; }

private:
    frmMain window_;
    UnitsFromDisk unitsFromDisk_;
};

} // namespace mero
