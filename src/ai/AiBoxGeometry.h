#pragma once

#include "viewer/ViewMath.h"

#include <QRect>
#include <QString>

namespace mero {

// Where a stored region box (see AiBoxStore.h) lies in the viewer, whose buffer holds the scan
// turned by the view's rotation.

// The centre of a box already turned by the view's rotation, as fractions of the buffer, and
// whether it lies farther from the view centre (cx, cy) than 0.9 of half the visible width or
// height (fractions of the buffer too). False for a text that is no box.
bool AiBoxOutOfView(const QString& turnedBox, double cx, double cy, double visibleWidth, double visibleHeight,
                    double& boxX, double& boxY, bool& far);

// The rectangle of a turned box on a target showing the source rectangle `src` of a buffer of
// bufferWidth x bufferHeight pixels stretched over targetWidth x targetHeight: each side
// converted and rounded, then 4 pixels added around (the right side is x + width, the bottom
// y + height). False when there is nothing to draw (no
// box, or a source without width or height).
bool AiBoxTargetRect(const QString& turnedBox, int bufferWidth, int bufferHeight, int targetWidth,
                     int targetHeight, const SourceRect& src, QRect& rect);

} // namespace mero
