/*
 * Shows the wait pointer while the object lives, only under a QGuiApplication; Release or the
 * destructor restores it once.
 */
#include "model/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace mero {

WaitCursor::WaitCursor() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    shown_ = true;
}

WaitCursor::~WaitCursor() {
    Release();
}

void WaitCursor::Release() {
    // The flag keeps the destructor from restoring a second time after an early Release.
    if (!shown_) return;
    shown_ = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace mero
