/*
 * Stores a control's designed rectangle in a property and places the control in pixels; reading
 * returns that stored rectangle.
 */
#include "form/ui/DesignedGeometry.h"

#include "form/LayoutUnits.h"

#include <QVariant>

namespace mero {

void PlaceDesigned(QWidget* w, const QRect& units) {
    w->setProperty(kDesignRectProperty, units);
    w->setGeometry(UnitsToPixels(units));
}

QRect DesignedRect(const QWidget* w) {
    return w->property(kDesignRectProperty).toRect();
}

} // namespace mero
