#pragma once

#include "form/modDataWin.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace mero {

class DataForm;

// A text box shows at least this many average characters of its font.
inline constexpr int kBoxMinChars = 12;
// A number box (an age such as "231,33" months) at least this many.
inline constexpr int kNumberMinChars = 7;

// One control of the data form as it was designed: recorded once, before the form is first
// placed, from the rectangle each control keeps (`meroDesignRect`).
struct DataLayoutRecord {
    QPointer<QWidget> control;
    CtlKind kind = CtlKind::Label;
    QRect rect; // layout units
    bool visible = false;
    // Its container is neither the form nor a set frame (the person grids' inner parts).
    bool nested = false;
    double fontSize = 0; // 0 for picture boxes, scroll bars and frames
    QString fontName;
};

// The designed geometry of the data form and its scaled, horizontal or vertical, layout.
class DataFormLayout {
public:
    // The kind of a control of the form.
    static CtlKind KindOf(const QWidget* w);

    bool Recorded() const { return recorded_; }
    // Records every control of the form, those of the hidden field sets as if their set showed.
    void Record(DataForm& form);
    const QList<DataLayoutRecord>& Records() const { return records_; }
    const DataLayoutRecord* Find(const QWidget* w) const;

    // Scales the fonts and lays the form out for the placement and factor; gives the size the
    // form needs in pixels. Errors are reported as "frmMain.ApplyDataLayout" and leave the
    // previous size (an empty one when nothing was laid out yet).
    QSize ApplyDataLayout(DataForm& form, int placement, bool verticalInWindow, double factor);
    // Moves one control, scaled by the factor in force (units at factor 1; a negative height
    // is the recorded one; combo boxes take the height of their font).
    void PlaceCtl(QWidget* control, int left, int top, int width, int height);
    // Every recorded control back at its designed rectangle.
    void RestoreHorizontal();
    // The designed horizontal form, widened where a control needs more than it was given (see
    // WidenToMinimum); gives the form's width in units at factor 1.
    int HorizontalLayout(DataForm& form);

    // The narrowest `control` may be at the factor in force and still show what it holds, in
    // units at factor 1: a text box twelve average characters of its font (a number box, the
    // year and the ages, seven or its designed width), a list its longest item, a check box its
    // caption.
    int MinWidthUnits(const QWidget* control) const;
    // Text boxes for a few digits only: the year and the ages.
    static bool IsNumberBox(const QWidget* control);

    double Factor() const { return factor_; }
    // The height of the last vertical layout, units at factor 1.
    int VerticalHeight() const { return verticalHeight_; }

private:
    void ApplyFonts();
    int VerticalLayout(DataForm& form);
    void FollowRowZero(DataForm& form);

    QList<DataLayoutRecord> records_;
    bool recorded_ = false;
    double factor_ = 1.0;
    int verticalHeight_ = 0;
    QSize lastSize_;
};

} // namespace mero
