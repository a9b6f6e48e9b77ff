#pragma once

#include <QRect>
#include <QWidget>

namespace mero {

// The data form is drawn from designed rectangles in layout units; each control keeps its
// rectangle in this property so that the placement of the whole form can record it and put
// the control back.
inline constexpr const char* kDesignRectProperty = "meroDesignRect";

// Puts a control at its designed rectangle (layout units) and records that rectangle.
void PlaceDesigned(QWidget* w, const QRect& units);
// The recorded rectangle; an empty one when the control was not designed.
QRect DesignedRect(const QWidget* w);

} // namespace mero
