#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace mero {

// Placement of the data form: docked at the bottom, top, left or right of the main window, or
// in a window of its own, enlarged from 100 % to 200 %. Docked left or right (and in its own
// window when asked) the form is re-flowed into a narrow vertical layout computed from the
// designed horizontal one. Positions are layout units of 1/1440 inch unless pixels are named.

enum DataPlacement { PlaceBottom = 0, PlaceTop = 1, PlaceLeft = 2, PlaceRight = 3, PlaceWindow = 4 };

// The kinds of control the layout tells apart.
enum class CtlKind { Label, TextBox, ComboBox, Button, CheckBox, Picture, ScrollBar, Frame };

// Picture boxes, scroll bars and frames carry no font of their own.
bool KindHasFont(CtlKind kind);

// The vertical layout: its width, the width of a re-flowed set frame and the margin in it.
inline constexpr int kVerticalFormWidth = 4800;
inline constexpr int kFlowWidth = 4680;
inline constexpr int kFlowMargin = 60;
// The designed horizontal form.
inline constexpr int kHorizontalFormWidth = 12200;
inline constexpr int kHorizontalFormHeightPx = 140;
// Controls are never narrower than this.
inline constexpr int kMinCtlWidth = 60;

// A placement outside 0..4 is the bottom; a last docked place outside 0..3 is the bottom.
int ValidPlacement(int n);
int ValidDockedPlacement(int n);
// Left and right always lay the form out vertically; its own window only with the flag.
bool IsVerticalLayout(int placement, bool verticalInWindow);
// A factor of 0 or less is 1.
double ValidFactor(double factor);
// The factor of a size item of the "Wielkość formularza" menu: 1 + 0.25 × i.
double SizeFactorOfItem(int item);
// The size item ticked for a factor (within 0.01), or -1.
int SizeItemOfFactor(double factor);
// "Wielkosc": the factor in percent, rounded to a whole number.
int SizePercent(double factor);

// A font name for a factor: a designed "MS Sans Serif" (any case) becomes "Microsoft Sans
// Serif" when the form is enlarged; other names stay.
QString ScaledFontName(const QString& recorded, double factor);

// Layout units at factor 1 to screen pixels at `factor`.
int ScaledPixels(double units, double factor);
// The pixel rectangle of one control placed at (left, top, width, height) units at factor 1:
// the width is at least 60, then all four values are multiplied by the factor.
QRect PlaceCtlRect(int left, int top, int width, int height, double factor);

// The size the form needs, in pixels: vertical, H (the vertical layout's height, units at
// factor 1) × factor + 8 high and 4800 × factor + 6 wide; horizontal, 140 × factor pixels
// high and 12200 × factor wide.
// The horizontal form may be wider than designed (`horizontalWidthUnits`, see WidenToMinimum).
QSize DataFormPixelSize(bool vertical, int verticalHeightUnits, double factor,
                        int horizontalWidthUnits = kHorizontalFormWidth);

// One control of a set frame for the re-flow: its kind, designed rectangle and the narrowest
// width that still shows what it holds (units at factor 1; 0 = no lower bound).
struct FlowCtl {
    CtlKind kind = CtlKind::Label;
    QRect rect;
    int minWidth = 0;
};

// A set frame re-flowed to `width`: the rectangle (units at factor 1, on the frame) of each
// control in the order given, and the frame's flowed height. The controls are the visible ones
// lying directly in the frame. No control is made narrower than its minimum width: a line whose
// controls do not fit at their minimum goes on under the first, and a caption standing above a
// box (a column caption of the wide form) stays above that box.
struct FlowResult {
    QList<QRect> placed;
    int height = 0;
};
FlowResult ReflowSetFrame(const QList<FlowCtl>& controls, int width = kFlowWidth);

// The designed horizontal form with no control narrower than its minimum: a control that lacks
// width widens by what it lacks and everything right of its right edge moves along, in every row
// of the container, so columns stay aligned; controls of other rows that reach over that place
// widen with it. Gives the rectangles (units at factor 1) and the container's widened width.
struct WidenResult {
    QList<QRect> placed;
    int width = 0;
};
WidenResult WidenToMinimum(const QList<FlowCtl>& controls, int width);

// Reading order: two controls whose tops differ by at most 150 are on one row and compare by
// left, otherwise by top. Gives the indexes of `rects` in that order.
QList<int> ReadingOrder(const QList<QRect>& rects);

// The header of the vertical form, units at factor 1 as (left, top, width); the heights are
// the recorded ones. `typeListHeight` is the type list's height in units at factor 1.
struct VerticalHeader {
    QRect typeLabel, typeList;
    QRect yearLabel, yearBox, noData, langLabel, langList;
    QRect noteCaption, noteBack, note, noteNext;
    int setsTop = 0; // where the set frames start
};
VerticalHeader ComputeVerticalHeader(int typeListHeight);
// The set frames lie at (60, setsTop, 4680, their flowed height); H = setsTop + E + 90 with E
// the largest flowed height.
int VerticalFormHeight(int setsTop, int largestSetHeight);
inline constexpr int kSetsLeft = 60;

// Keeping a window inside the work area: the outer rectangle `outer` is moved so that its right
// and bottom edges do not pass the area's, then its left and top are raised to the area's.
QPoint KeepInsideWorkArea(const QRect& outer, const QRect& workArea);
// Where the separate window opens: the saved position, or when either saved value is negative,
// 40 pixels right of the main window's left and (form height + 80) above its bottom.
QPoint SeparateWindowPosition(int savedX, int savedY, const QRect& mainWindow, int formHeight);

} // namespace mero
