#pragma once

#include "shell/ui/MainHost.h"

namespace mero {

// The main window as the program runs it: the host with the scan viewer and the data form in
// it, and the parts that work on them joined (the enhancement, reading with AI, the form's link
// to the viewer, typing aids, letters, search, the form's docking, the background reading).
class frmMain : public MainHost {
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
};

} // namespace mero
