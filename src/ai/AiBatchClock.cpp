/*
 * Runs the batch clock on a monotonic elapsed timer started at construction and an event-loop
 * QTimer whose timeouts call the stored tick callback.
 */
#include "ai/AiBatchClock.h"

namespace mero {

SystemBatchClock::SystemBatchClock(QObject* parent) : QObject(parent) {
    elapsed_.start();
    timer_.setObjectName(QStringLiteral("tmrAiBatch"));
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (tick_) tick_();
    });
}

void SystemBatchClock::StartTicks(int intervalMs, std::function<void()> tick) {
    tick_ = std::move(tick);
    timer_.start(intervalMs);
}

void SystemBatchClock::StopTicks() {
    timer_.stop();
}

} // namespace mero
