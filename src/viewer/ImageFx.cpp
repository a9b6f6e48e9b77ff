/*
 * Runs the viewer's enhancement passes: EnhanceView enhances a drawn surface in place, and the
 * single-shot preview timer leads to BuildPreview, which shrinks the whole scan once and enhances
 * the result. Each pass counts itself in busy_ while it runs and gives up early when Pending
 * reports user input. ResetPreview and ResetFxCaches raise epoch_, so a preview finished after a
 * reset is thrown away. Automatic levels are computed once and kept until ResetFxCaches clears
 * them.
 */
#include "viewer/ImageFx.h"

#include "viewer/UserInput.h"

#include <algorithm>

namespace mero {

namespace {

constexpr int kPreviewDelayMs = 30;
constexpr int kPreviewLongSide = 1600;

// Raises the counter for one scope; the destructor lowers it on every return path, early ones
// included.
struct BusyCount {
    explicit BusyCount(int& n) : n_(n) { ++n_; }
    ~BusyCount() { --n_; }
    int& n_;
};

} // namespace

ImageFx::ImageFx(QObject* parent) : QObject(parent) {
    previewTimer_.setSingleShot(true);
    previewTimer_.setInterval(kPreviewDelayMs);
    connect(&previewTimer_, &QTimer::timeout, this, &ImageFx::OnPreviewTimer);
    userInputPending = [] { return UserInputPending(); };
}

bool ImageFx::Pending() {
    return userInputPending && userInputPending();
}

void ImageFx::ComputeLevels(const QImage& buffer) {
    if (!settings_.autoLevels || levels_.computed) return;
    levels_ = ComputeAutoLevels(buffer);
}

bool ImageFx::EnhanceView(QImage& surface, const QImage& buffer) {
    if (!Active()) return true;
    BusyCount busy(busy_);
    InputHoldScope hold;
    ComputeLevels(buffer);
    return ApplyFx(
        surface, settings_, levels_, true, [this] { return Pending(); }, work_);
}

void ImageFx::StartPreviewTimer() {
    previewTimer_.start();
}

void ImageFx::StopTimers() {
    previewTimer_.stop();
}

void ImageFx::OnPreviewTimer() {
    const QImage* buffer = scan ? scan() : nullptr;
    // While another pass runs the tick ends here and does not restart the timer.
    if (!buffer || previewReady_ || busy_ > 0) return;
    if (Pending()) {
        previewTimer_.start();
        return;
    }
    BuildPreview();
}

void ImageFx::BuildPreview() {
    const QImage* buffer = scan ? scan() : nullptr;
    if (!buffer) return;
    const int w = buffer->width(), h = buffer->height();
    if (w <= 1 || h <= 1) return;
    BusyCount busy(busy_);
    // Read before the work, so that a reset during it is noticed afterwards.
    const quint64 epoch = epoch_;
    // Capped at 1: a 6000 x 8000 scan gives 0.2 and a 1200 x 1600 preview, while a smaller scan
    // keeps its size.
    previewScale_ = std::min(1.0, double(kPreviewLongSide) / std::max(w, h));
    const QSize size(std::max(1, RoundHalfEven(w * previewScale_)),
                     std::max(1, RoundHalfEven(h * previewScale_)));
    QImage preview = buffer->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (preview.isNull()) return; // no memory: quick drawing keeps using the full buffer
    if (preview.format() != QImage::Format_RGB32) preview = preview.convertToFormat(QImage::Format_RGB32);
    if (Active()) {
        InputHoldScope hold;
        ComputeLevels(*buffer);
        FxWork work;
        const bool finished = ApplyFx(
            preview, settings_, levels_, false, [this] { return Pending(); }, work);
        if (epoch != epoch_) return; // the scan or the settings changed meanwhile
        if (!finished) {
            preview_ = QImage();
            previewReady_ = false;
            previewTimer_.start();
            return;
        }
    }
    // Also covers the path where no enhancement is active.
    if (epoch != epoch_) return;
    preview_ = std::move(preview);
    previewReady_ = true;
}

void ImageFx::ResetPreview() {
    ++epoch_;
    preview_ = QImage();
    previewReady_ = false;
}

void ImageFx::ResetFxCaches() {
    ResetPreview();
    levels_ = FxLevels();
}

} // namespace mero
