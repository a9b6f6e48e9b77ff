#pragma once

#include "model/EntryTable.h"
#include "viewer/ImageFx.h"
#include "viewer/ScanPrefetch.h"
#include "viewer/ViewMath.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>

class QPainter;

namespace mero {

// The scan viewer without its window: the image buffer of the shown scan (or of two joined
// scans), the zoom and centre, the rotations of the scans, and the drawing of the visible part
// into a surface of the viewport's size, which the viewport widget puts on screen.
class ScanView : public QObject {
    Q_OBJECT
public:
    explicit ScanView(QObject* parent = nullptr);
    ~ScanView() override;

    // The viewport's drawing area; the surface follows it. Nothing is redrawn here.
    void SetViewportSize(QSize size);
    QSize ViewportSize() const { return surface_.size(); }
    const QImage& Surface() const { return surface_; }

    const QImage& Buffer() const { return buffer_; }
    bool ScanLoaded() const { return scanLoaded_; }
    double Zoom() const { return zoom_; }
    double CenterX() const { return cx_; }
    double CenterY() const { return cy_; }
    void SetView(double zoom, double cx, double cy);
    // No scan, the centre of the image; the zoom is kept (0 until a first scan sets it).
    void Reset();
    // The rectangle of the buffer shown at the moment.
    SourceRect CurrentSourceRect() const;

    // Shows the scan of table[index]; a negative index clears the viewer. Gives false when the
    // scan could not be shown (placeholder drawn, message given where one is due).
    bool ShowScan(const EntryTable& table, int index);
    void PaintPic(double px, double py, int steps, bool quick);
    void MovePic(double dx, double dy, bool commit);
    void DrawNoScan(const QString& text);

    // "+" and "–": one tenth about the viewport's centre.
    void ZoomStep(int steps);
    // "Dopasuj": the whole buffer in the viewport, below the usual limit if it must.
    void FitToViewport();
    // "Centruj": the centre of the scan, its height filling the viewport.
    void CenterScan();
    // Turns the shown scan (whose key is its absolute path in lower case) by `turn` quarter
    // turns clockwise and remembers the rotation for the rest of the run.
    void RotateScan(const QString& scanKey, int turn);
    int RotationOf(const QString& scanKey) const { return rotations_.value(scanKey, 0); }
    const QHash<QString, int>& ScanRotations() const { return rotations_; }

    // The one entry point of all drawing: the source rectangle stretched over the whole
    // viewport, fast in quick mode (a smooth pass follows 30 ms after the last one), smooth in
    // full mode.
    void DrawView(const SourceRect& src, bool quick);
    void RedrawView();
    void RedrawViewQuick();
    bool FullRedrawPending() const { return fullTimer_.isActive(); }

    // The enhancement of what is drawn: its settings, levels, preview and preview timer.
    ImageFx& Fx() { return fx_; }
    const ImageFx& Fx() const { return fx_; }
    // Both drawing timers stopped and the enhancement caches dropped (closing).
    void StopDrawing();

    // The AI regions, drawn on top of every view.
    std::function<void(QPainter&, QSize viewport, const SourceRect& src)> overlay;
    // Whether the left button is down; the smooth pass waits until it is up.
    std::function<bool()> leftButtonDown;

    // Large JPEG scans put a first picture on screen before the full decode ends: the scan's
    // cached thumbnail scaled up, or without one a reduced-scale decode beside the full one.
    void SetEarlyPreview(bool on) { earlyPreview_ = on; }

    // The scans held decoded beside the shown one (the one left, the next one decoded ahead);
    // off, every scan is decoded when shown.
    void SetPrefetch(bool on);
    ScanPrefetch& Prefetch() { return prefetch_; }

Q_SIGNALS:
    // The surface changed; with `now` it must reach the screen before the call returns.
    void surfaceChanged(bool now);

private:
    ViewGeometry Geometry() const;
    void StoreGeometry(const ViewGeometry& g);
    QImage LoadSingle(const IndexEntry& e, const QString& path, bool allowEarly);
    bool ShowEarlyPicture(const IndexEntry& e, const QString& path, QSize full);
    // The view's geometry, and the source rectangle it shows, when a scan of this size is shown
    // now (at the kept zoom, or fitted to the view's height).
    ViewGeometry FirstGeometryOf(QSize full) const;
    SourceRect FirstViewOf(QSize full) const;
    // Decodes the scan to be shown; a JPEG scan shown reduced comes with its view drawn ahead
    // (preparedFrame_).
    QImage DecodeShown(const QString& path, QImage& reuse, QSize full);
    void PrefetchNext(const EntryTable& table, int index);
    void DrawFrom(const QImage& image, const SourceRect& src, double scale, bool smooth);
    // Whether the frame drawn ahead shows exactly `src` at the surface's size (else it goes).
    bool PreparedFits(const SourceRect& src);
    void OnFullTimer();
    void DrawQuick(const SourceRect& src);
    void DrawOverlay(const SourceRect& src);

    QImage buffer_;
    QImage surface_;
    bool scanLoaded_ = false;
    // What the placeholder last said; a resize without a scan draws it again at the new size.
    QString noScanText_;
    double zoom_ = 0;
    double cx_ = 0.5;
    double cy_ = 0.5;
    QHash<QString, int> rotations_;
    QTimer fullTimer_;
    bool earlyPreview_ = false;
    ScanPrefetch prefetch_;
    bool prefetchOn_ = true;
    // The scan whose decoded, unturned pixels the buffer holds alone; empty for a joined pair,
    // a turned scan or no scan. Only such a buffer is kept when the view moves on.
    QString bufferPath_;
    // Where the last single scan stood in its unit, to tell the direction of travel.
    int lastScanRow_ = -1;
    // The scan left last and kept for a step back: room for the next one is made elsewhere.
    QString keptPath_;
    // The view of a scan decoded ahead, drawn by the worker for the rectangle showing it would
    // show then; the first full draw of the scan takes it when the rectangle is still the same.
    QImage preparedFrame_;
    SourceRect preparedSource_;
    QHash<QString, SourceRect> preparedFor_;
    ImageFx fx_;
    // Counts draws; a full pass that finds it changed after giving way leaves the newer view.
    quint64 drawCount_ = 0;
};

} // namespace mero
