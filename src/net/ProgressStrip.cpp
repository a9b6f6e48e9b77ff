#include "net/ProgressStrip.h"

#include <QPainter>
#include <cmath>

namespace mero {

int ProgressPercent(double fraction) {
    return int(std::floor(100 * fraction + 0.5));
}

QString ProgressStripCaption(double fraction, const QString& text, bool withPercent) {
    const QString percent = QString::number(ProgressPercent(fraction)) + QLatin1Char('%');
    if (text.isEmpty()) return QStringLiteral("Postęp ") + percent;
    return withPercent ? text + percent : text;
}

void DrawProgressStrip(QPainter& painter, const QRect& box, bool enabled, double fraction,
                       const QString& text, bool withPercent) {
    const QColor fore = enabled ? QColor(0, 0, 128) : QColor(119, 119, 119);
    painter.save();
    painter.fillRect(box, Qt::white);
    painter.setPen(fore);
    painter.drawText(box, Qt::AlignCenter, ProgressStripCaption(fraction, text, withPercent));
    if (fraction > 0) {
        // A box in the fore colour drawn "not xor" over the strip: white becomes the fore colour
        // and the caption's fore colour becomes white.
        const int width = int(std::lround(std::min(fraction, 1.0) * box.width()));
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.fillRect(QRect(box.left(), box.top(), width, box.height()), fore);
    }
    painter.restore();
}

} // namespace mero
