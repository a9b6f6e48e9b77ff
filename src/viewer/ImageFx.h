#pragma once

#include "viewer/modImageFx.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>

namespace mero {

// The enhancement side of the viewer's drawing: the settings in force, the automatic levels of
// the shown scan, the reduced and already enhanced preview that quick drawing stretches, and the
// preview timer. Every pass gives way to user input and is redone by the timers.
class ImageFx : public QObject {
    Q_OBJECT
public:
    explicit ImageFx(QObject* parent = nullptr);

    FxSettings& Settings() { return settings_; }
    const FxSettings& Settings() const { return settings_; }
    bool Active() const { return FxActive(settings_); }
    const FxLevels& Levels() const { return levels_; }

    // The buffer of the shown scan; null when none is loaded.
    std::function<const QImage*()> scan;
    // Asked between the pieces of every pass; defaults to UserInputPending.
    InputProbe userInputPending;

    // Full mode: the automatic levels from the whole buffer, then the enhancement of the
    // smoothly drawn surface with sharpening. False when input interrupted it.
    bool EnhanceView(QImage& surface, const QImage& buffer);
    // Computes the levels when automatic levels are on and not yet known for this scan.
    void ComputeLevels(const QImage& buffer);
    // True while a pass runs; a draw asked for meanwhile must not start another.
    bool Busy() const { return busy_ > 0; }

    bool PreviewReady() const { return previewReady_; }
    const QImage& Preview() const { return preview_; }
    double PreviewScale() const { return previewScale_; }
    bool PreviewTimerPending() const { return previewTimer_.isActive(); }
    void StartPreviewTimer();
    void StopTimers();
    // The preview timer's tick: nothing without a scan or with a preview; waits while the user
    // acts; else builds the preview.
    void OnPreviewTimer();
    // The whole buffer reduced to at most 1600 pixels on its longer side, with brightness,
    // contrast and levels (no sharpening). An interrupted build leaves no preview and starts the
    // timer again.
    void BuildPreview();

    // Drop the preview; drop the preview and the automatic levels.
    void ResetPreview();
    void ResetFxCaches();

private:
    bool Pending();

    FxSettings settings_;
    FxLevels levels_;
    FxWork work_;
    QImage preview_;
    double previewScale_ = 1;
    bool previewReady_ = false;
    QTimer previewTimer_;
    int busy_ = 0;
    // Counts cache drops; a pass that saw it change while it ran throws its result away.
    quint64 epoch_ = 0;
};

} // namespace mero
