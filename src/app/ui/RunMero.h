#pragma once

class QApplication;

namespace mero {

// From the process start to the end of the event loop: icon, data folder, single instance,
// the main window. Gives the exit code.
int RunMero(QApplication& app);

} // namespace mero
