#pragma once

#include <QRect>
#include <cmath>

namespace mero {

// The data form is designed in layout units of 1/1440 inch and drawn on a logical screen of
// 96 dots per inch (Qt scales logical pixels on denser screens), so 15 units make a pixel.
inline constexpr double kLayoutUnitsPerInch = 1440.0;
inline constexpr double kLogicalDpi = 96.0;

inline int UnitsToPixels(double units) {
    return int(std::lround(units * kLogicalDpi / kLayoutUnitsPerInch));
}
inline double PixelsToUnits(int pixels) {
    return pixels * kLayoutUnitsPerInch / kLogicalDpi;
}
// The edges are converted, not the sizes, so that controls that touch in layout units touch in
// pixels too, at any scale.
inline QRect UnitsToPixels(const QRect& units) {
    const int x = UnitsToPixels(units.left()), y = UnitsToPixels(units.top());
    return QRect(x, y, UnitsToPixels(units.left() + units.width()) - x,
                 UnitsToPixels(units.top() + units.height()) - y);
}

} // namespace mero
