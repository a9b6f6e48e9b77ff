/*
 * Maps a box text, with y1 x1 y2 x2 as fractions of the turned buffer, to viewer geometry. One
 * function tests whether the box centre lies outside most of the visible area. The other converts
 * the box to a padded pixel rectangle on the drawing target.
 */
#include "ai/AiBoxGeometry.h"

#include "ai/AiAnswer.h"

#include <cmath>

namespace mero {

bool AiBoxOutOfView(const QString& turnedBox, double cx, double cy, double visibleWidth, double visibleHeight,
                    double& boxX, double& boxY, bool& far) {
    double y1, x1, y2, x2;
    if (!ParseBoxText(turnedBox, y1, x1, y2, x2)) return false;
    boxX = (x1 + x2) / 2;
    boxY = (y1 + y2) / 2;
    // Example: with cx 0.5 and visibleWidth 0.4, the box counts as far once its centre lies beyond
    // 0.5 ± 0.18.
    far = std::abs(boxX - cx) > 0.9 * visibleWidth / 2 || std::abs(boxY - cy) > 0.9 * visibleHeight / 2;
    return true;
}

bool AiBoxTargetRect(const QString& turnedBox, int bufferWidth, int bufferHeight, int targetWidth,
                     int targetHeight, const SourceRect& src, QRect& rect) {
    if (!(src.width > 0) || !(src.height > 0)) return false;
    double y1, x1, y2, x2;
    if (!ParseBoxText(turnedBox, y1, x1, y2, x2)) return false;
    auto tx = [&](double x) {
        // Fraction times buffer size gives buffer pixels, shifted by the source origin and scaled
        // from source width to target width.
        return std::nearbyint((x * bufferWidth - src.left) * targetWidth / src.width);
    };
    auto ty = [&](double y) {
        return std::nearbyint((y * bufferHeight - src.top) * targetHeight / src.height);
    };
    const double left = tx(x1) - 4, right = tx(x2) + 4;
    const double top = ty(y1) - 4, bottom = ty(y2) + 4;
    // Far outside any screen: nothing of it would be seen.
    constexpr double kLimit = 1e8;
    // Keeps the int conversions below within range.
    if (std::abs(left) > kLimit || std::abs(right) > kLimit || std::abs(top) > kLimit ||
        std::abs(bottom) > kLimit)
        return false;
    rect = QRect(int(left), int(top), int(right - left), int(bottom - top));
    return true;
}

} // namespace mero
