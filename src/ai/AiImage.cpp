/*
 * Turns either the viewer's visible area or a whole scan file into a JPEG for Gemini, together
 * with an AiCrop that records where that image lies on the scan. Both paths shrink the image
 * through AiScaledSize and encode it through EncodeJpeg. PrepareVisibleImage takes zoom, centre
 * and viewport from the view and warns the user when it fails. PrepareScanFileImage reports
 * failure only through its result. Base64Line turns the bytes into one-line Base64.
 */
#include "ai/AiImage.h"

#include "model/Notifier.h"
#include "viewer/ScanImage.h"
#include "viewer/ScanView.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace mero {

namespace {

// Writes through a QBuffer straight into `jpeg`. Any failure, including a writer that produced no
// bytes, returns false with `jpeg` empty.
bool EncodeJpeg(const QImage& image, QByteArray& jpeg) {
    jpeg.clear();
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kAiJpegQuality);
    if (!writer.write(image)) {
        jpeg.clear();
        return false;
    }
    return !jpeg.isEmpty();
}

} // namespace

// Example: 6000x4000 gives f = 3072/6000 = 0.512, so the result is 3072x2048. The max(1, …) keeps
// a very thin side from rounding to 0.
QSize AiScaledSize(QSize size) {
    const int longer = std::max(size.width(), size.height());
    if (longer <= kAiMaxSide) return size;
    const double f = double(kAiMaxSide) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * f))),
                 std::max(1, int(std::lround(size.height() * f))));
}

bool CropVisiblePart(const QImage& buffer, double zoom, double cx, double cy, QSize viewport, int rotation,
                     QByteArray& jpeg, AiCrop& crop) {
    jpeg.clear();
    const double w = buffer.width();
    const double h = buffer.height();
    if (w < 1 || h < 1 || !(zoom > 0)) return false;
    // Half the viewport measured in image pixels. Example: a 1000x800 viewport at zoom 0.5 spans
    // 1000 by 800 image pixels either side of the centre.
    const double halfW = viewport.width() / zoom / 2;
    const double halfH = viewport.height() / zoom / 2;
    // The edges are clamped to the buffer, so near a border the part shrinks instead of shifting.
    // Example: a 4000x3000 buffer centred at 0.5/0.5 with the halves above gives left 1000, top
    // 700, width 2000, height 1600.
    const double left = std::max(0.0, cx * w - halfW);
    const double top = std::max(0.0, cy * h - halfH);
    const double width = std::min(w, cx * w + halfW) - left;
    const double height = std::min(h, cy * h + halfH) - top;
    // The negated tests also reject NaN sizes.
    if (!(width >= 16) || !(height >= 16)) return false;
    // The fractions come from the unrounded edges, so boxes are mapped back to where the view
    // really was. The rotation is stored only here; the pixels are not rotated.
    crop = AiCrop{left / w, top / h, width / w, height / h, rotation};
    // Whole pixels, kept inside the buffer where rounding would step past its edge.
    const QRect rect = QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(width)),
                             int(std::lround(height)))
                           .intersected(buffer.rect());
    if (rect.isEmpty()) return false;
    const QSize size = AiScaledSize(rect.size());
    QImage part = buffer.copy(rect);
    if (size != rect.size()) part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return EncodeJpeg(part, jpeg);
}

bool PrepareVisibleImage(const ScanView& view, int rotation, QByteArray& jpeg, AiCrop& crop) {
    const bool ok =
        view.ScanLoaded() && CropVisiblePart(view.Buffer(), view.Zoom(), view.CenterX(), view.CenterY(),
                                             view.ViewportSize(), rotation, jpeg, crop);
    if (!ok)
        Notify(QStringLiteral("Nie udało się przygotować obrazu skanu."), QStringLiteral("Odczyt przez AI"),
               Notifier::Icon::Warning);
    return ok;
}

bool PrepareScanFileImage(const QString& path, QByteArray& jpeg, AiCrop& crop) {
    jpeg.clear();
    RaiseImageAllocationLimit();
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) return false;
    // Converting to RGB888 gives the encoder 24-bit colour whatever the file's format was.
    image = image.convertToFormat(QImage::Format_RGB888);
    const QSize size = AiScaledSize(image.size());
    if (size != image.size()) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!EncodeJpeg(image, jpeg)) return false;
    // The default crop covers the whole image with no rotation.
    crop = AiCrop{};
    return true;
}

QByteArray Base64Line(const QByteArray& bytes) {
    QByteArray out = bytes.toBase64();
    // Strips any CR, LF or NUL, so the text stays on one line.
    out.removeIf([](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return out;
}

} // namespace mero
