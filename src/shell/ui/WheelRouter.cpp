/*
 * Takes wheel turns away from chosen widgets: it filters every event of the application and hands
 * each wheel event over a widget that routed accepts to handle, consuming it.
 */
#include "shell/ui/WheelRouter.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace mero {

WheelRouter::WheelRouter(std::function<bool(QWidget*)> routed, std::function<void(QWheelEvent*)> handle,
                         QObject* parent)
    : QObject(parent), routed_(std::move(routed)), handle_(std::move(handle)) {
    qApp->installEventFilter(this);
}

WheelRouter::~WheelRouter() {
    qApp->removeEventFilter(this);
}

bool WheelRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // Without a routed test, nothing is taken.
    if (!routed_ || !routed_(w)) return false;
    if (handle_) handle_(static_cast<QWheelEvent*>(event));
    return true;
}

} // namespace mero
