#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace mero {

// The progress strip of the catalogue window and the export window: a caption centred on a
// white field, and a bar from the left edge over the done fraction that shows the caption in
// reverse colours.

// The whole part of 100 * fraction + 0.5.
int ProgressPercent(double fraction);
// text + percentage + "%" when the text is not empty and withPercent; "Postęp " + percentage
// + "%" when the text is empty; the text alone otherwise.
QString ProgressStripCaption(double fraction, const QString& text, bool withPercent);
// Draws the strip into `box`: dark blue when enabled, else grey. A fraction of 0 or less draws
// no bar; a fraction above 1 fills the whole box.
void DrawProgressStrip(QPainter& painter, const QRect& box, bool enabled, double fraction,
                       const QString& text, bool withPercent);

} // namespace mero
