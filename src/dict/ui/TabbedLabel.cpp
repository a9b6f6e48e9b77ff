/*
 * Draws a label's TAB-separated captions at the same pixel stops as a list drawn by
 * DrawTabbedText, shifted right by an offset so each caption sits above its column.
 */
#include "dict/ui/TabbedLabel.h"

#include "dict/ui/TabStopDelegate.h"

#include <QPainter>

namespace mero {

void TabbedLabel::setColumns(int offset, const QList<int>& stops) {
    offset_ = offset;
    stops_ = stops;
    update();
}

// Replaces QLabel's own drawing entirely, so the label's alignment and wrapping settings have no
// effect here.
void TabbedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
    QRect r = contentsRect();
    r.setLeft(r.left() + offset_);
    DrawTabbedText(painter, r, text(), stops_);
}

} // namespace mero
