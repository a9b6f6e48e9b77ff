#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace mero {

// The system's requests to end the program (on Linux SIGTERM at a logout or shutdown, SIGINT
// from Ctrl+C, SIGHUP when the terminal goes) reach `onEnd` inside the event loop, where the
// program can close as it does by itself: the typed entry stored, the units saved, the lock
// released. Without this the default action kills the process and all of that is lost.
// One object at a time; the previous handling comes back when it is destroyed.
class EndSignals : public QObject {
public:
    explicit EndSignals(std::function<void(int signal)> onEnd, QObject* parent = nullptr);
    ~EndSignals() override;

    // Whether the handlers are in place.
    bool active() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::function<void(int)> onEnd_;
    void deliver(int signal);
};

} // namespace mero
