#include "viewer/ScanView.h"

#include "model/Notifier.h"
#include "model/modLog.h"
#include "viewer/AreaReduce.h"
#include "viewer/JpegRows.h"
#include "viewer/ScanImage.h"
#include "viewer/ScanNavigation.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace mero {

namespace {

constexpr int kFullRedrawDelayMs = 30;
// Below this size a full decode is quick enough that a first rough picture would only flicker.
constexpr qint64 kEarlyPreviewPixels = 4'000'000;

void DrawSourceInto(QImage& surface, const QImage& image, const SourceRect& src, double scale, bool smooth);

// Where a draw of the source rectangle puts what, when some of it is in the image (`visible`):
// the part of the image inside the rectangle (`clip`) and where on the surface it goes
// (`stretched`). When the rectangle is made smaller in both directions (`shrinks`), also the
// whole pixels of the image it shrinks (`part`) and the surface's pixels they fill (`target`,
// empty when too small to show).
struct Placement {
    bool visible = false;
    bool shrinks = false;
    QRectF clip;
    QRectF stretched;
    QRect part;
    QRect target;
};
Placement PlaceSource(QSize surface, QSize image, const SourceRect& src, double scale);

bool IsJpeg(const QString& path) {
    const QString l = path.toLower();
    return l.endsWith(QLatin1String(".jpg")) || l.endsWith(QLatin1String(".jpeg"));
}

} // namespace

ScanView::ScanView(QObject* parent) : QObject(parent) {
    fullTimer_.setSingleShot(true);
    fullTimer_.setInterval(kFullRedrawDelayMs);
    connect(&fullTimer_, &QTimer::timeout, this, &ScanView::OnFullTimer);
    leftButtonDown = [] { return bool(QGuiApplication::mouseButtons() & Qt::LeftButton); };
    fx_.scan = [this]() -> const QImage* { return scanLoaded_ && !buffer_.isNull() ? &buffer_ : nullptr; };
    RaiseImageAllocationLimit();
    SetViewportSize(QSize(1, 1));
}

ScanView::~ScanView() = default;

void ScanView::SetViewportSize(QSize size) {
    size = size.expandedTo(QSize(1, 1));
    if (surface_.size() == size) return;
    surface_ = QImage(size, QImage::Format_RGB32);
    surface_.fill(Qt::black);
    // A window shown for the first time gets its size only now, after the layout asked for the
    // placeholder: without a scan, draw the cross again so the viewer never stays plain black.
    if (!scanLoaded_) DrawNoScan(noScanText_);
}

ViewGeometry ScanView::Geometry() const {
    ViewGeometry g;
    g.wi = buffer_.width();
    g.hi = buffer_.height();
    g.wv = surface_.width();
    g.hv = surface_.height();
    g.zoom = zoom_;
    g.cx = cx_;
    g.cy = cy_;
    return g;
}

void ScanView::StoreGeometry(const ViewGeometry& g) {
    zoom_ = g.zoom;
    cx_ = g.cx;
    cy_ = g.cy;
}

void ScanView::SetView(double zoom, double cx, double cy) {
    zoom_ = zoom;
    cx_ = cx;
    cy_ = cy;
}

void ScanView::Reset() {
    fullTimer_.stop();
    fx_.StopTimers();
    scanLoaded_ = false;
    cx_ = 0.5;
    cy_ = 0.5;
}

SourceRect ScanView::CurrentSourceRect() const {
    return CurrentSource(Geometry());
}

void ScanView::SetPrefetch(bool on) {
    prefetchOn_ = on;
    if (!on) prefetch_.Clear();
}

ViewGeometry ScanView::FirstGeometryOf(QSize full) const {
    ViewGeometry g = Geometry();
    g.wi = full.width();
    g.hi = full.height();
    if (g.zoom == 0) g.zoom = double(g.hv) / g.hi;
    return g;
}

SourceRect ScanView::FirstViewOf(QSize full) const {
    ViewGeometry g = FirstGeometryOf(full);
    return PaintPicStep(g, g.wv / 2.0, g.hv / 2.0, 0);
}

QImage ScanView::DecodeShown(const QString& path, QImage& reuse, QSize full) {
    // A JPEG scan shown smaller than it is: while it is decoded, the second core shrinks the
    // rows already decoded into the view, so the view is ready a moment after the last row
    // instead of a whole shrinking pass later.
    if (IsJpeg(path) && full.isValid()) {
        const SourceRect src = FirstViewOf(full);
        const Placement place = PlaceSource(surface_.size(), full, src, 1.0);
        if (place.shrinks && !place.target.isEmpty()) {
            QImage shrunk;
            QImage img = DecodeJpegAndReduce(path, &reuse, place.part, place.target.size(), shrunk);
            if (!img.isNull() && img.size() == full) {
                if (!shrunk.isNull()) {
                    QImage frame(surface_.size(), QImage::Format_RGB32);
                    frame.fill(Qt::black);
                    QPainter p(&frame);
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.drawImage(place.target.topLeft(), shrunk);
                    p.end();
                    preparedFrame_ = std::move(frame);
                    preparedSource_ = src;
                }
                return img;
            }
        }
    }
    return LoadScanPicture(path, &reuse);
}

bool ScanView::ShowEarlyPicture(const IndexEntry& e, const QString& path, QSize full) {
    const QString thumbPath = ThumbnailPath(path, ThumbnailFolderOf(e));
    if (!QFileInfo::exists(thumbPath)) return false;
    const QImage thumb(thumbPath);
    if (thumb.isNull()) return false;
    DrawFrom(thumb, FirstViewOf(full), double(thumb.width()) / full.width(), true);
    Q_EMIT surfaceChanged(true);
    return true;
}

QImage ScanView::LoadSingle(const IndexEntry& e, const QString& path, bool allowEarly) {
    QImage leaving;
    leaving.swap(buffer_);
    const QString leftPath = std::exchange(bufferPath_, QString());
    const bool keepLeft = prefetchOn_ && !leftPath.isEmpty() && leftPath != path;
    preparedFrame_ = QImage();
    if (prefetchOn_) {
        QImage ready = prefetch_.Take(path, &preparedFrame_);
        preparedSource_ = preparedFor_.take(path);
        if (!ready.isNull()) {
            if (keepLeft) prefetch_.Keep(leftPath, std::move(leaving));
            keptPath_ = keepLeft ? leftPath : QString();
            return ready;
        }
    }
    const QSize full = QImageReader(path).size();
    // The scan left is kept for a step back; the decode reuses a buffer no longer needed.
    QImage reuse;
    if (keepLeft) {
        reuse = prefetch_.Recycle(full, leftPath);
        prefetch_.Keep(leftPath, std::move(leaving));
        keptPath_ = leftPath;
    } else {
        reuse = std::move(leaving);
        keptPath_.clear();
    }
    // A turned scan is drawn turned: no view of it can be made while it is decoded.
    if (!allowEarly) return LoadScanPicture(path, &reuse);
    if (!earlyPreview_ || !IsJpeg(path)) return DecodeShown(path, reuse, full);
    if (!full.isValid() || qint64(full.width()) * full.height() < kEarlyPreviewPixels)
        return DecodeShown(path, reuse, full);

    // The thumbnail the scan list cached is on screen at once, and the one decode that follows
    // has the processor to itself.
    try {
        if (ShowEarlyPicture(e, path, full)) return DecodeShown(path, reuse, full);
    } catch (...) {
        // The first picture is only a courtesy; the full decode decides.
    }

    // Without a thumbnail the full decode runs beside this thread, which meanwhile decodes the
    // scan at reduced scale and puts it on screen.
    QImage result;
    std::thread worker([&result, &reuse, path] {
        try {
            result = LoadScanPicture(path, &reuse);
        } catch (...) {
            result = QImage();
        }
    });
    try {
        const SourceRect src = FirstViewOf(full);
        const double zoom = FirstGeometryOf(full).zoom;
        int denom = 8;
        while (denom > 2 && zoom > 1.0 / denom)
            denom /= 2;
        QImageReader reduced(path);
        reduced.setAutoTransform(false);
        reduced.setScaledSize(QSize(std::max(1, full.width() / denom), std::max(1, full.height() / denom)));
        QImage early;
        if (reduced.read(&early)) {
            DrawFrom(early, src, double(early.width()) / full.width(), false);
            Q_EMIT surfaceChanged(true);
        }
    } catch (...) {
        // The first picture is only a courtesy; the full decode decides.
    }
    worker.join();
    return result;
}

void ScanView::PrefetchNext(const EntryTable& table, int index) {
    if (!prefetchOn_ || bufferPath_.isEmpty()) return;
    const IndexEntry& e = table.at(index);
    auto sameUnit = [&](const IndexEntry& o) { return o.wpisnum == 1 && o.unit_key == e.unit_key; };
    int row = -1;
    for (int i = 0; i < table.size() && row < 0; ++i) {
        const IndexEntry& o = table.at(i);
        if (sameUnit(o) && o.picnum == e.picnum && o.picid == e.picid) row = i;
    }
    if (row < 0) return;
    // Onward in the direction the user goes: back after a step back, else forward.
    const int step = lastScanRow_ >= 0 && row < lastScanRow_ ? -1 : 1;
    lastScanRow_ = row;
    for (int i = row + step; i >= 0 && i < table.size(); i += step) {
        const IndexEntry& o = table.at(i);
        if (!sameUnit(o)) continue;
        // A scan joined with its neighbour is shown as a pair, decoded when shown; so is the
        // scan before the shown one when it is joined with it.
        if (o.merge == 1) return;
        const QString path = ScanRelPath(o);
        if (!FileExists(path)) return;
        // The worker also draws the view that showing the scan would draw now, the same zoom
        // and centre on a page of its size, so that the step shows it without a pass of its own.
        const QSize size = QImageReader(path).size();
        if (!size.isValid()) return;
        const SourceRect src = FirstViewOf(size);
        const QSize surfaceSize = surface_.size();
        if (preparedFor_.size() > ScanPrefetch::kMaxHeld) preparedFor_.clear();
        preparedFor_.insert(path, src);
        prefetch_.Request(path, keptPath_, [src, size, surfaceSize](const QImage& scan) {
            if (scan.size() != size) return QImage();
            QImage frame(surfaceSize, QImage::Format_RGB32);
            DrawSourceInto(frame, scan, src, 1.0, true);
            return frame;
        });
        return;
    }
}

bool ScanView::ShowScan(const EntryTable& table, int index) {
    if (index < 0) {
        scanLoaded_ = false;
        prefetch_.Clear();
        bufferPath_.clear();
        keptPath_.clear();
        lastScanRow_ = -1;
        DrawNoScan(QString());
        return false;
    }
    int p = index;
    int step = 2;
    try {
        const IndexEntry& e = table.at(index);
        // Another unit: nothing decoded for the last one is of use.
        if (prefetch_.Unit() != e.unit_key) {
            prefetch_.SetUnit(e.unit_key);
            bufferPath_.clear();
            keptPath_.clear();
            lastScanRow_ = -1;
        }
        if (e.merge == 1 && e.picnum != -1) {
            p = -1;
            for (int i = 0; i < table.size(); ++i) {
                const IndexEntry& o = table.at(i);
                if (o.wpisnum == 1 && o.arch == e.arch && o.zespol == e.zespol && o.seria == e.seria &&
                    o.jedn == e.jedn && o.picid == e.picid && o.picnum == e.picnum) {
                    p = i;
                    break;
                }
            }
            if (p < 0) {
                Notify(QStringLiteral("Błąd! ") + QString::number(table.size()) + QStringLiteral("\r\n") +
                           QStringLiteral("Nie znaleziono podstawowego skanu. ") + QString::number(index),
                       QStringLiteral("MERO"), Notifier::Icon::Critical);
                return false;
            }
        }
        if (e.merge == 1) {
            step = 3;
            if (p + 1 >= table.size()) throw MeroError(9, QStringLiteral("Indeks poza zakresem"), step);
            const QString first = ScanRelPath(e);
            const QString second = ScanRelPath(table.at(p + 1));
            if (!FileExists(first) || !FileExists(second)) {
                scanLoaded_ = false;
                DrawNoScan(e.scan_file);
                return false;
            }
            // Each scan is decoded straight into its half of the joined buffer, which a pair
            // shown before leaves for reuse; a buffer of another size goes before the new one
            // is made, so two buffers of this size never live side by side.
            if (!bufferPath_.isEmpty() && prefetchOn_) prefetch_.Keep(bufferPath_, std::move(buffer_));
            bufferPath_.clear();
            keptPath_.clear();
            const PairDecode pair = DecodePairInto(first, second, buffer_);
            if (pair == PairDecode::Unreadable)
                throw MeroError(481, QStringLiteral("Nieprawidłowy obraz"), step);
            if (pair == PairDecode::NoMemory) throw MeroError(7, QStringLiteral("Brak pamięci"), step);
        } else {
            step = 4;
            const QString path = ScanRelPath(e);
            if (!FileExists(path)) {
                scanLoaded_ = false;
                DrawNoScan(e.scan_file);
                return false;
            }
            const bool rotated = rotations_.contains(ScanAbsPath(e).toLower());
            QImage img = LoadSingle(e, path, !rotated);
            if (img.isNull()) throw MeroError(481, QStringLiteral("Nieprawidłowy obraz"), step);
            buffer_ = std::move(img);
            if (!rotated) bufferPath_ = path;
        }
        scanLoaded_ = true;
        step = 5;
        fx_.ResetFxCaches();
        const int turns = rotations_.value(ScanAbsPath(e).toLower(), 0);
        if (turns != 0) {
            // The frame drawn ahead shows the scan unturned.
            preparedFrame_ = QImage();
            QImage r = RotatePicture(buffer_, turns);
            if (!r.isNull()) buffer_ = std::move(r);
        }
        step = 6;
        if (zoom_ == 0) zoom_ = double(surface_.height()) / buffer_.height();
        step = 7;
        PaintPic(surface_.width() / 2.0, surface_.height() / 2.0, 0, false);
        // While the user reads and types, the next scan is decoded beside.
        if (e.merge != 1) PrefetchNext(table, index);
        return true;
    } catch (...) {
        const MeroError err = CurrentError();
        scanLoaded_ = false;
        bufferPath_.clear();
        DrawNoScan(QString());
        Notify(QStringLiteral("Błąd odczytu pliku") + QStringLiteral("\r\n") +
                   QString::number(err.location ? err.location : step) + QStringLiteral(" ") +
                   QString::number(p),
               QStringLiteral("MERO"), Notifier::Icon::Critical);
        return false;
    }
}

void ScanView::PaintPic(double px, double py, int steps, bool quick) {
    try {
        if (buffer_.isNull()) return;
        ViewGeometry g = Geometry();
        const SourceRect src = PaintPicStep(g, px, py, steps);
        StoreGeometry(g);
        DrawView(src, steps != 0 || quick);
    } catch (...) {
        ShowRoutineError(QStringLiteral("PaintPic"), CurrentError());
    }
}

void ScanView::MovePic(double dx, double dy, bool commit) {
    try {
        if (buffer_.isNull()) return;
        ViewGeometry g = Geometry();
        const SourceRect src = MovePicStep(g, dx, dy, commit);
        StoreGeometry(g);
        DrawView(src, true);
    } catch (...) {
        ShowRoutineError(QStringLiteral("MovePic"), CurrentError());
    }
}

void ScanView::ZoomStep(int steps) {
    if (!scanLoaded_) return;
    PaintPic(surface_.width() / 2.0, surface_.height() / 2.0, steps, false);
}

void ScanView::FitToViewport() {
    if (!scanLoaded_) return;
    zoom_ = FitZoom(buffer_.width(), buffer_.height(), surface_.width(), surface_.height());
    cx_ = 0.5;
    cy_ = 0.5;
    DrawView(CurrentSourceRect(), false);
}

void ScanView::CenterScan() {
    if (!scanLoaded_) return;
    cx_ = 0.5;
    cy_ = 0.5;
    zoom_ = double(surface_.height()) / buffer_.height();
    PaintPic(surface_.width() / 2.0, surface_.height() / 2.0, 0, false);
}

void ScanView::RotateScan(const QString& scanKey, int turn) {
    if (!scanLoaded_) return;
    const int stored = AddQuarterTurns(rotations_.value(scanKey, 0), turn);
    if (stored == 0)
        rotations_.remove(scanKey);
    else
        rotations_.insert(scanKey, stored);
    QImage r = RotatePicture(buffer_, turn);
    if (!r.isNull()) buffer_ = std::move(r);
    // Turned pixels are not the decoded scan: they are not kept when the view moves on.
    bufferPath_.clear();
    zoom_ = double(surface_.height()) / buffer_.height();
    cx_ = 0.5;
    cy_ = 0.5;
    fx_.ResetFxCaches();
    DrawView(CurrentSourceRect(), false);
}

void ScanView::DrawFrom(const QImage& image, const SourceRect& src, double scale, bool smooth) {
    DrawSourceInto(surface_, image, src, scale, smooth);
}

bool ScanView::PreparedFits(const SourceRect& src) {
    const bool fits =
        !preparedFrame_.isNull() && preparedFrame_.size() == surface_.size() && src == preparedSource_;
    if (!fits) preparedFrame_ = QImage();
    return fits;
}

namespace {

Placement PlaceSource(QSize surface, QSize image, const SourceRect& src, double scale) {
    Placement place;
    if (src.width <= 0 || src.height <= 0 || image.isEmpty()) return place;
    // Source rectangle in the given image (the buffer itself, or a reduced copy of it).
    const double sl = src.left * scale, st = src.top * scale;
    const double sw = src.width * scale, sh = src.height * scale;
    const double fx = surface.width() / sw, fy = surface.height() / sh;
    // Only the part of the source inside the image is drawn; the rest of the viewport stays black.
    const double cl = std::max(0.0, sl), ct = std::max(0.0, st);
    const double cr = std::min(double(image.width()), sl + sw), cb = std::min(double(image.height()), st + sh);
    if (cr <= cl || cb <= ct) return place;
    place.visible = true;
    place.clip = QRectF(cl, ct, cr - cl, cb - ct);
    place.stretched = QRectF((cl - sl) * fx, (ct - st) * fy, (cr - cl) * fx, (cb - ct) * fy);
    if (fx >= 1.0 || fy >= 1.0) return place;
    place.shrinks = true;
    const int il = int(std::floor(cl)), it = int(std::floor(ct));
    place.part = QRect(il, it, std::max(1, int(std::ceil(cr)) - il), std::max(1, int(std::ceil(cb)) - it));
    place.target = place.stretched.toAlignedRect().intersected(QRect(QPoint(0, 0), surface));
    return place;
}

// The source rectangle of `image` (the buffer itself, or a reduced copy of it at `scale`)
// stretched over the whole surface; black where the rectangle leaves the image.
void DrawSourceInto(QImage& surface_, const QImage& image, const SourceRect& src, double scale, bool smooth) {
    surface_.fill(Qt::black);
    if (image.isNull()) return;
    const Placement place = PlaceSource(surface_.size(), image.size(), src, scale);
    if (!place.visible) return;
    if (smooth && place.shrinks) {
        if (place.target.isEmpty()) return;
        // Reducing: average the source pixels (as halftone stretching does) rather than sample.
        // The same averaging as the view drawn while a scan is decoded, so that a redraw
        // shows the very same pixels.
        const QImage scaled = AreaReducer::Reduce(
            image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32),
            place.part, place.target.size());
        QPainter p(&surface_);
        p.drawImage(place.target.topLeft(), scaled);
        return;
    }
    QPainter p(&surface_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.drawImage(place.stretched, image, place.clip);
}

} // namespace

void ScanView::DrawOverlay(const SourceRect& src) {
    if (!overlay) return;
    QPainter p(&surface_);
    overlay(p, surface_.size(), src);
}

void ScanView::DrawQuick(const SourceRect& src) {
    if (fx_.PreviewReady()) {
        // The reduced copy, already enhanced: the rectangle in its scale, rounded.
        const double k = fx_.PreviewScale();
        const SourceRect ps{Nearest(src.left * k), Nearest(src.top * k), Nearest(src.width * k),
                            Nearest(src.height * k)};
        DrawFrom(fx_.Preview(), ps, 1.0, false);
    } else {
        DrawFrom(buffer_, src, 1.0, false);
        if (!fx_.PreviewTimerPending() && scanLoaded_) fx_.StartPreviewTimer();
    }
    DrawOverlay(src);
    fullTimer_.start();
    Q_EMIT surfaceChanged(false);
}

void ScanView::DrawView(const SourceRect& src, bool quick) {
    const quint64 draw = ++drawCount_;
    // A draw asked for while a pass gives way to input is a quick one; its timer brings the
    // full one.
    if (!quick && !fx_.Busy()) {
        fullTimer_.stop();
        fx_.StopTimers();
        if (PreparedFits(src))
            surface_ = std::exchange(preparedFrame_, QImage());
        else
            DrawFrom(buffer_, src, 1.0, true);
        const bool finished = fx_.EnhanceView(surface_, buffer_);
        if (draw != drawCount_) return;
        if (finished) {
            if (!fx_.PreviewReady() && scanLoaded_) fx_.StartPreviewTimer();
            DrawOverlay(src);
            Q_EMIT surfaceChanged(false);
            return;
        }
    }
    DrawQuick(src);
}

void ScanView::StopDrawing() {
    fullTimer_.stop();
    fx_.StopTimers();
    fx_.ResetFxCaches();
}

void ScanView::RedrawView() {
    if (!scanLoaded_) return;
    DrawView(CurrentSourceRect(), false);
}

void ScanView::RedrawViewQuick() {
    if (!scanLoaded_) return;
    DrawView(CurrentSourceRect(), true);
}

void ScanView::OnFullTimer() {
    if (leftButtonDown && leftButtonDown()) {
        fullTimer_.start();
        return;
    }
    RedrawView();
}

void ScanView::DrawNoScan(const QString& text) {
    noScanText_ = text;
    fullTimer_.stop();
    surface_.fill(Qt::black);
    QPainter p(&surface_);
    const int w = surface_.width(), h = surface_.height();
    p.setPen(QPen(QColor(255, 0, 0)));
    p.drawLine(0, 0, w - 1, h - 1);
    p.drawLine(w - 1, 0, 0, h - 1);
    if (!text.isEmpty()) {
        QFont f = p.font();
        f.setPointSize(14);
        f.setItalic(true);
        p.setFont(f);
        const QFontMetrics fm(f);
        const int x = (w - fm.horizontalAdvance(text)) / 2;
        // Baseline so that the text's bottom sits on the middle line.
        const int y = h / 2 - fm.descent();
        p.setPen(QColor(0, 0, 0));
        p.drawText(x, y, text);
        p.setPen(QColor(255, 0, 0));
        p.drawText(x - 1, y - 1, text);
    }
    p.end();
    Q_EMIT surfaceChanged(false);
}

} // namespace mero
