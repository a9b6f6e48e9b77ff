#include "form/ui/DataWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>

namespace mero {

DataWindow::DataWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MERO_FormularzDanych"));
    setWindowTitle(QStringLiteral("Formularz danych"));
    setCursor(Qt::ArrowCursor);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // The child that has the focus is the one to give it back to when the window is left and
    // activated again (also where the platform does not tell the window it was left).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && isAncestorOf(now)) remembered_ = now;
    });
}

void DataWindow::closeEvent(QCloseEvent* event) {
    // The window never closes by itself; the form goes back to the main window instead.
    event->ignore();
    try {
        if (onCloseRequest) onCloseRequest();
    } catch (...) {
    }
}

bool DataWindow::RestoreFocus() {
    QWidget* w = remembered_;
    if (!w || !isAncestorOf(w) || !w->isVisible() || !w->isEnabled()) return false;
    w->setFocus(Qt::ActiveWindowFocusReason);
    return true;
}

void DataWindow::changeEvent(QEvent* event) {
    try {
        if (event->type() == QEvent::ActivationChange) {
            if (isActiveWindow()) {
                RestoreFocus();
            } else {
                QWidget* f = focusWidget();
                if (f && isAncestorOf(f)) remembered_ = f;
            }
        }
    } catch (...) {
    }
    QWidget::changeEvent(event);
}

void DataWindow::focusInEvent(QFocusEvent* event) {
    try {
        if (RestoreFocus()) return;
    } catch (...) {
    }
    QWidget::focusInEvent(event);
}

} // namespace mero
