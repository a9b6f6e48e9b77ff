/*
 * Ends the process for start-up timing. An event filter owned by the main window waits for the
 * window's first paint. On the next turn of the event loop it runs the release callback, flushes
 * every C stream and leaves with std::_Exit(0), skipping destructors and atexit handlers.
 */
#include "app/ui/ExitAfterShow.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace mero {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> release)
        : QObject(&window), release_(std::move(release)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            // seen_ keeps later paints from queuing a second exit.
            seen_ = true;
            // After the paint has reached the screen: the next turn of the event loop.
            QTimer::singleShot(0, [this] {
                if (release_) release_();
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> release_;
    bool seen_ = false;
};

} // namespace

bool ExitAfterShowRequested() {
    // Only the exact value "1" turns it on.
    return qEnvironmentVariable("MERO_EXIT_AFTER_SHOW") == QLatin1String("1");
}

void EndAfterFirstPaint(QWidget& window, std::function<void()> release) {
    window.installEventFilter(new FirstPaintWatch(window, std::move(release)));
}

} // namespace mero
