/*
 * Paints the progress strip into an off-screen RGB32 image and copies it on paint. Show stores the
 * fraction, text and percent flag, builds the caption and redraws at once. Resize, enable and font
 * changes redraw from the stored values.
 */
#include "net/ui/ProgressStrip.h"

#include "net/ProgressStrip.h"

#include <QEvent>
#include <QPainter>

namespace mero {

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    setFont(f);
    // The rendered image covers the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ProgressStrip::sizeHint() const {
    return {200, fontMetrics().height() + 6};
}

void ProgressStrip::Show(double fraction, const QString& text, bool withPercent) {
    fraction_ = fraction;
    text_ = text;
    withPercent_ = withPercent;
    caption_ = ProgressStripCaption(fraction, text, withPercent);
    Render();
    update();
}

void ProgressStrip::Render() {
    // Before layout the size may be empty; the hint (200 wide, font height plus 6 tall) keeps the
    // image drawable.
    const QSize s = size().isEmpty() ? sizeHint() : size();
    image_ = QImage(s, QImage::Format_RGB32);
    image_.fill(Qt::white);
    QPainter p(&image_);
    p.setFont(font());
    DrawProgressStrip(p, image_.rect(), isEnabled(), fraction_, text_, withPercent_);
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    // Redraws when the stored image no longer matches the widget's size.
    if (image_.size() != size()) Render();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void ProgressStrip::resizeEvent(QResizeEvent*) {
    Render();
}

void ProgressStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        Render();
        update();
    }
    QWidget::changeEvent(event);
}

void DrawProgressStrip(ProgressStrip* box, double fraction, const QString& text, bool withPercent) {
    if (!box) return;
    box->Show(fraction, text, withPercent);
}

} // namespace mero
