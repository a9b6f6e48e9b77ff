/*
 * Hosts the data form in a frameless, resizable scroll area: the form fills the viewport, and
 * SetFormSize sets its minimum size, so a smaller viewport scrolls.
 */
#include "form/ui/DataFormHost.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

namespace mero {

DataFormHost::DataFormHost(QWidget* form, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("scrDataForm"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setWidget(form);
    form->show();
    // On any focus change to a control inside the form, scrolls that control into view with an
    // 8-pixel margin.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now)) ensureWidgetVisible(now, 8, 8);
    });
}

void DataFormHost::SetFormSize(QSize size) {
    if (QWidget* form = widget()) form->setMinimumSize(size);
}

int DataFormHost::ScrollBarExtent() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

} // namespace mero
