#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace mero {

class ScanView;

// Where the image sent to Gemini lies on the scan: left, top, width and height as fractions of
// the viewer's buffer, and the view's rotation in quarter turns clockwise. Region boxes of the
// answer are mapped back onto the scan through it.
struct AiCrop {
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;
    int rotation = 0;
    bool operator==(const AiCrop&) const = default;
};

// The longer side of an image sent is at most this many pixels.
inline constexpr int kAiMaxSide = 3072;
inline constexpr int kAiJpegQuality = 90;

// The size scaled so that its longer side is at most 3072 pixels (each side rounded, at least 1);
// unchanged when it fits.
QSize AiScaledSize(QSize size);

// The visible part of a buffer shown with `zoom` (viewport pixels per image pixel) around the
// centre (cx, cy) (fractions of the image) in a viewport of `viewport` pixels, as JPEG. False
// for an empty buffer, a zoom not above 0, or a visible part narrower or lower than 16 pixels.
bool CropVisiblePart(const QImage& buffer, double zoom, double cx, double cy, QSize viewport, int rotation,
                     QByteArray& jpeg, AiCrop& crop);

// The single read's image: the visible part of the viewer's scan. A failure shows the warning
// "Nie udało się przygotować obrazu skanu." ("Odczyt przez AI").
bool PrepareVisibleImage(const ScanView& view, int rotation, QByteArray& jpeg, AiCrop& crop);

// The batch's image: the whole scan file, scaled in 24-bit colour; the crop is the whole image.
bool PrepareScanFileImage(const QString& path, QByteArray& jpeg, AiCrop& crop);

// Standard Base64 with padding, on one line.
QByteArray Base64Line(const QByteArray& bytes);

} // namespace mero
