#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace mero {

// Where the background reading takes its time from: a tick count that only grows, and the
// periodic calls that drive it. The program uses the system's; tests move time themselves.
class AiBatchClock {
public:
    virtual ~AiBatchClock() = default;
    // Milliseconds since some fixed moment.
    virtual qint64 Now() const = 0;
    // Calls `tick` every `intervalMs` on the user-interface thread until StopTicks.
    virtual void StartTicks(int intervalMs, std::function<void()> tick) = 0;
    virtual void StopTicks() = 0;
    virtual bool Ticking() const = 0;
};

// The program's clock: a monotonic count and a timer of the event loop.
class SystemBatchClock : public QObject, public AiBatchClock {
    Q_OBJECT
public:
    explicit SystemBatchClock(QObject* parent = nullptr);

    qint64 Now() const override { return elapsed_.elapsed(); }
    void StartTicks(int intervalMs, std::function<void()> tick) override;
    void StopTicks() override;
    bool Ticking() const override { return timer_.isActive(); }

private:
    QElapsedTimer elapsed_;
    QTimer timer_;
    std::function<void()> tick_;
};

} // namespace mero
