#pragma once

#include <thread>

namespace mero {

// Work that the first paint of the main window needs and that does not depend on the window:
// the font database (the system's font configuration), the list of image format plugins
// (the menu bar's icons are images) and the built-in completion lists. Done on a second thread while the main thread reads the
// settings and builds the window; the first use on the main thread waits for it where needed.
class StartupWarmup {
public:
    StartupWarmup();
    ~StartupWarmup();
    StartupWarmup(const StartupWarmup&) = delete;
    StartupWarmup& operator=(const StartupWarmup&) = delete;
    // Waits for the work to end (at the latest in the destructor).
    void Finish();

private:
    std::thread worker_;
};

} // namespace mero
