/*
 * Draws the program icon with QPainter into a transparent square image of any size; every
 * coordinate is on a 64 by 64 grid that the painter scales to the requested size. The page with
 * its folded corner, the five text lines and the magnifying glass are drawn in that order, so each
 * later shape paints over the earlier ones.
 */
#include "app/AppIconImage.h"

#include <QPainter>
#include <QPainterPath>

namespace mero {

QImage DrawAppIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: size 16 scales by 0.25, so the page's 2-unit outline becomes half a pixel, while
    // size 256 scales by 4.
    p.scale(size / 64.0, size / 64.0);

    // The page: parchment with a folded corner.
    QPainterPath page;
    page.moveTo(10, 4);
    page.lineTo(42, 4);
    page.lineTo(54, 16);
    page.lineTo(54, 60);
    page.lineTo(10, 60);
    page.closeSubpath();
    p.setPen(QPen(QColor(110, 80, 40), 2));
    p.setBrush(QColor(245, 232, 200));
    p.drawPath(page);
    p.setBrush(QColor(220, 200, 160));
    // Drawn after the page, so the darker fold covers that corner and keeps the outline pen.
    p.drawPolygon(QPolygonF({QPointF(42, 4), QPointF(42, 16), QPointF(54, 16)}));

    // Handwritten lines of a record.
    p.setPen(QPen(QColor(90, 70, 50), 2.2, Qt::SolidLine, Qt::RoundCap));
    // Lines sit 7 units apart from y 22 to 50; the odd ones end at 40 and the even ones at 46.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(16, 22 + i * 7), QPointF(i % 2 ? 40 : 46, 22 + i * 7));

    // The magnifying glass.
    p.setPen(QPen(QColor(30, 60, 110), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(45, 49), QPointF(58, 62));
    p.setPen(QPen(QColor(30, 60, 110), 3.5));
    p.setBrush(QColor(170, 210, 240, 150));
    // The lens is semi-transparent (alpha 150) so the lines show through it. The handle starts
    // about 12.7 units from the lens centre, under the 3.5-wide ring drawn after it, so the joint
    // is hidden.
    p.drawEllipse(QPointF(36, 40), 12, 12);
    p.end();
    return img;
}

} // namespace mero
