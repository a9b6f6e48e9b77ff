/*
 * Turns SIGTERM, SIGINT and SIGHUP into calls of the onEnd callback on the Qt event loop through a
 * self-pipe: OnEndSignal writes the signal's number as one byte into the pipe, and a
 * QSocketNotifier on the read end drains it and passes each byte to deliver. gWriteFd also marks
 * that an instance is installed, so only one instance at a time takes the signals. The destructor
 * puts back the earlier handlers and closes the pipe.
 */
#include "platform/EndSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace mero {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the self-pipe. A signal handler may only call async-signal-safe functions:
// it writes the signal's number into the pipe, and the event loop reads it.
volatile sig_atomic_t gWriteFd = -1;

extern "C" void OnEndSignal(int signal) {
    // Saved and restored because write may set errno under the code the signal interrupted.
    const int saved = errno;
    const int fd = gWriteFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // The write end is non-blocking: with the pipe full the byte is dropped instead of the
        // handler hanging.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

struct EndSignals::Impl {
    int fds[2] = {-1, -1};
    // previous[i] keeps the earlier disposition of kSignals[i] for the destructor.
    struct sigaction previous[std::size(kSignals)] = {};
    QSocketNotifier* notifier = nullptr;
    bool installed = false;
};

EndSignals::EndSignals(std::function<void(int)> onEnd, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()), onEnd_(std::move(onEnd)) {
    if (gWriteFd >= 0) return; // one at a time
    if (::pipe2(impl_->fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    gWriteFd = impl_->fds[1];
    impl_->notifier = new QSocketNotifier(impl_->fds[0], QSocketNotifier::Read, this);
    connect(impl_->notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // Reads until the pipe is empty, as one activation may cover several signals; the
        // non-blocking end makes the last read fail instead of waiting.
        while (::read(impl_->fds[0], &byte, 1) == 1)
            deliver(byte);
    });
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction sa = {};
        sa.sa_handler = OnEndSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &sa, &impl_->previous[i]);
    }
    impl_->installed = true;
}

EndSignals::~EndSignals() {
    if (!impl_->installed) return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &impl_->previous[i], nullptr);
    gWriteFd = -1;
    delete impl_->notifier;
    ::close(impl_->fds[0]);
    ::close(impl_->fds[1]);
}

bool EndSignals::active() const {
    return impl_->installed;
}

void EndSignals::deliver(int signal) {
    if (onEnd_) onEnd_(signal);
}

} // namespace mero
