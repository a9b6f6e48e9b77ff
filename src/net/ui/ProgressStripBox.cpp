/*
 * A strip widget that keeps only the last fraction, text and percent flag and draws through the
 * core's DrawProgressStrip straight in paintEvent, with no stored image.
 */
#include "net/ui/ProgressStripBox.h"

#include "net/ProgressStrip.h"

#include <QEvent>
#include <QPainter>

namespace mero {

ProgressStripBox::ProgressStripBox(QWidget* parent) : QWidget(parent) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    setFont(f);
}

void ProgressStripBox::DrawProgressStrip(double fraction, const QString& text, bool withPercent) {
    fraction_ = fraction;
    text_ = text;
    withPercent_ = withPercent;
    // Until the first call the box paints plain white and caption() gives an empty text.
    drawn_ = true;
    repaint();
}

QString ProgressStripBox::caption() const {
    return drawn_ ? ProgressStripCaption(fraction_, text_, withPercent_) : QString();
}

void ProgressStripBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!drawn_) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    mero::DrawProgressStrip(p, rect(), isEnabled(), fraction_, text_, withPercent_);
}

void ProgressStripBox::changeEvent(QEvent* event) {
    // The drawing depends on isEnabled, so an enable change needs a repaint.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

} // namespace mero
