/*
 * Lets a long drawing pass learn whether the user wants attention without running that input in
 * the middle of the pass. One application-wide event filter, made on first use, holds the shared
 * state: scopes raise and lower its depth, UserInputPending turns peeking on while the loop reads
 * the queue, and the filter keeps clones of swallowed input until the outermost scope posts them
 * again in arrival order.
 */
#include "viewer/UserInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace mero {

namespace {

// Reads the window system's queue while a pass runs and keeps the input it finds for later.
class InputHold : public QObject {
public:
    using QObject::QObject;
    // Number of open InputHoldScope objects; the queue is only read while it is above zero.
    int depth = 0;
    bool peeking = false;
    // Set once a held event is more than a pointer or hover move; moves alone are held but do not
    // count as input to give way to.
    bool seen = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!peeking || !IsInput(event->type())) return false;
        // Once one event is held every later one must be too, or they would overtake it.
        held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::HoverMove) seen = true;
        return true;
    }

    void Release() {
        auto events = std::move(held);
        held.clear();
        seen = false;
        // A receiver destroyed meanwhile leaves its QPointer null, so that event is skipped and
        // its clone is freed with the vector.
        for (auto& [receiver, ev] : events)
            if (receiver) QCoreApplication::postEvent(receiver, ev.release());
    }

    static bool IsInput(QEvent::Type t) {
        switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

InputHold* Hold() {
    static QPointer<InputHold> hold;
    // Made only once an application exists and parented to it, so the QPointer turns null again
    // when the application is gone.
    if (!hold && QCoreApplication::instance()) {
        hold = new InputHold(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(hold);
    }
    return hold;
}

} // namespace

bool UserInputPending() {
    if (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) return true;
    InputHold* h = Hold();
    if (!h || h->depth == 0) return false;
    // An event already held answers yes without reading the queue again.
    if (h->seen) return true;
    h->peeking = true;
    // Timers and sockets wait: they would start other work in the middle of this pass.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    h->peeking = false;
    // The buttons are asked again because the events just read may have pressed one.
    return h->seen || (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton));
}

InputHoldScope::InputHoldScope() {
    if (InputHold* h = Hold()) ++h->depth;
}

InputHoldScope::~InputHoldScope() {
    InputHold* h = Hold();
    if (!h || h->depth == 0) return;
    // Only the outermost scope releases the held events; a destructor finding depth zero does
    // nothing.
    if (--h->depth == 0) h->Release();
}

} // namespace mero
