#include "InputWatch.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace demo {

void EndWhenInputCloses(httplib::Server& server) {
    std::thread([&server] {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0 && errno != EINTR) break;
        }
        // A stop before the server listens would be lost: wait until it does.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.stop();
    }).detach();
}

} // namespace demo
