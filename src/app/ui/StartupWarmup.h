#pragma once

#include <QImage>

#include <future>
#include <thread>
#include <vector>

namespace mero {

// Work that the first paint of the main window needs and that does not depend on the window,
// done on a second thread while the main thread reads the settings and builds the window, in
// the order the main thread comes to need it: the font database (the system's font
// configuration) for the first widget, the pictures of the program's icon, the built-in
// completion lists for the window's loading, and last the image format plugins, which only the
// first scan needs (the window reads no picture before its first paint). The first use on the
// main thread waits for the work where needed.
class StartupWarmup {
public:
    StartupWarmup();
    ~StartupWarmup();
    StartupWarmup(const StartupWarmup&) = delete;
    StartupWarmup& operator=(const StartupWarmup&) = delete;
    // The icon's pictures (see DrawAppIconImages), drawn first of all.
    std::shared_future<std::vector<QImage>> AppIconImages() const { return icon_; }
    // Waits for the work to end (at the latest in the destructor).
    void Finish();

private:
    std::shared_future<std::vector<QImage>> icon_;
    std::thread worker_;
};

} // namespace mero
