#include "platform/EndSignals.h"

#include <QMetaObject>
#include <atomic>
#include <csignal>
#include <windows.h>

namespace mero {

namespace {

// The console's Ctrl+C, Ctrl+Break and close run on a thread of their own; the end is queued
// to the object's thread. A windowed program's logout and shutdown come as the session's end,
// which Qt turns into the application's commit-data request.
std::atomic<EndSignals*> gTarget{nullptr};
std::function<void(int)>* gDeliver = nullptr;

BOOL WINAPI OnConsoleEnd(DWORD type) {
    EndSignals* target = gTarget.load();
    if (!target) return FALSE;
    const int signal = type == CTRL_C_EVENT ? SIGINT : SIGTERM;
    QMetaObject::invokeMethod(
        target,
        [signal] {
            if (gDeliver) (*gDeliver)(signal);
        },
        Qt::QueuedConnection);
    return TRUE;
}

} // namespace

struct EndSignals::Impl {
    bool installed = false;
};

EndSignals::EndSignals(std::function<void(int)> onEnd, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()), onEnd_(std::move(onEnd)) {
    if (gTarget.load()) return;
    gTarget = this;
    gDeliver = &onEnd_;
    impl_->installed = SetConsoleCtrlHandler(OnConsoleEnd, TRUE) != 0;
    if (!impl_->installed) {
        gTarget = nullptr;
        gDeliver = nullptr;
    }
}

EndSignals::~EndSignals() {
    if (!impl_->installed) return;
    SetConsoleCtrlHandler(OnConsoleEnd, FALSE);
    gTarget = nullptr;
    gDeliver = nullptr;
}

bool EndSignals::active() const {
    return impl_->installed;
}

void EndSignals::deliver(int signal) {
    if (onEnd_) onEnd_(signal);
}

} // namespace mero
