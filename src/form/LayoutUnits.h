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
inline QRect UnitsToPixels(const QRect& units) {
    return QRect(UnitsToPixels(units.left()), UnitsToPixels(units.top()), UnitsToPixels(units.width()),
                 UnitsToPixels(units.height()));
}

} // namespace mero
