#pragma once

#include <QString>
#include <functional>

namespace mero {

// Nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double Nearest(double v);

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 5.0;

// The part of the image buffer shown in the viewport, in buffer pixels (whole numbers; it may
// reach outside the buffer).
struct SourceRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const SourceRect&) const = default;
};

// What decides the view: the buffer's size, the viewport's size, the zoom (viewport pixels per
// image pixel) and the image point at the viewport's centre as fractions of the buffer.
struct ViewGeometry {
    int wi = 0;
    int hi = 0;
    int wv = 0;
    int hv = 0;
    double zoom = 0;
    double cx = 0.5;
    double cy = 0.5;
};

// Zooms by `steps` tenths about the viewport point (px, py), keeping the image point under it
// where the zoom limits allow; updates zoom and centre and gives the rectangle to draw.
SourceRect PaintPicStep(ViewGeometry& g, double px, double py, int steps);

// The rectangle shown when the view is shifted by (dx, dy) viewport pixels; with commit the
// shift becomes the new centre.
SourceRect MovePicStep(ViewGeometry& g, double dx, double dy, bool commit);

// The rectangle of the view as it stands.
inline SourceRect CurrentSource(ViewGeometry g) {
    return MovePicStep(g, 0, 0, false);
}

// Zoom that shows the whole buffer ("Dopasuj"); no limits, so a huge scan may go below 0.1.
double FitZoom(int wi, int hi, int wv, int hv);

// Size of a w x h image fitted into the 48 x 64 thumbnail cell (integer division, each at least 1).
struct ThumbSize {
    int width = 0;
    int height = 0;
    bool operator==(const ThumbSize&) const = default;
};
ThumbSize FitThumbnail(int w, int h);

// "wpis" for 1, "wpisy" for counts ending in 2, 3, 4 but not 12, 13, 14, "wpisów" otherwise.
QString EntriesWord(int count);

// "Opracowane: done z total (p%)", empty without rows.
QString ProgressLabelText(int done, int total);

// The status bar's position text: "Skan n z m" while a row is selected, followed by the time of
// the last save; empty when there is neither.
QString StatusPositionText(int rowCount, int selectedRow, const QString& savedAt);

// Shortens `text` with a trailing "…" until it fits `maxWidth` as measured by `width`.
QString ShortenToWidth(const QString& text, double maxWidth,
                       const std::function<double(const QString&)>& width);

// Quarter turns clockwise stored for a scan after turning it by `turn` (+1 right, -1 left).
inline int AddQuarterTurns(int stored, int turn) {
    return ((turn + stored) % 4 + 4) % 4;
}

} // namespace mero
