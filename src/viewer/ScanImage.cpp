#include "viewer/ScanImage.h"

#include "viewer/JpegRows.h"
#include "viewer/ViewMath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace mero {

void RaiseImageAllocationLimit() {
    if (QImageReader::allocationLimit() < kImageAllocationLimitMB)
        QImageReader::setAllocationLimit(kImageAllocationLimitMB);
}

bool IsStandardPictureFile(const QString& path) {
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = path.mid(dot + 1).toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("bmp") ||
           ext == QLatin1String("gif");
}

namespace {

bool IsJpegName(const QString& path) {
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

// A scan file read for a decode that may be given up: once told, it reports its end, and the
// decoder finishes at once with what it has.
class AbandonableFile : public QFile {
public:
    AbandonableFile(const QString& path, const std::atomic<bool>* abandon) : QFile(path), abandon_(abandon) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (abandon_ && abandon_->load(std::memory_order_relaxed)) {
            t_givenUp = true;
            return 0;
        }
        return QFile::readData(data, maxSize);
    }

public:
    // Set on the decoding thread when its file was cut short on purpose: the decoder's
    // complaint about the missing end is then no news.
    static thread_local bool t_givenUp;

private:
    const std::atomic<bool>* abandon_;
};
thread_local bool AbandonableFile::t_givenUp = false;

QtMessageHandler g_nextHandler = nullptr;

void QuietAboutGivenUpDecodes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (AbandonableFile::t_givenUp && context.category &&
        std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0)
        return;
    if (g_nextHandler) g_nextHandler(type, context, text);
}

} // namespace

QImage LoadScanPicture(const QString& path, QImage* reuse, const std::atomic<bool>* abandon) {
    RaiseImageAllocationLimit();
    // A JPEG scan is decoded by libjpeg straight into the 32-bit pixels the view draws, into the
    // buffer given for reuse: no conversion pass and no fresh pages after the decode. Files it
    // does not take (CMYK, damaged or cut short, not JPEG at all) go to the standard loader.
    if (IsJpegName(path)) {
        QImage spare;
        QImage& into = reuse ? *reuse : spare;
        if (DecodeJpegRows(path, into, nullptr, abandon)) return std::exchange(into, QImage());
        if (abandon && abandon->load(std::memory_order_relaxed)) return QImage();
    }
    std::unique_ptr<AbandonableFile> file;
    if (abandon) {
        static std::once_flag installed;
        std::call_once(installed, [] { g_nextHandler = qInstallMessageHandler(QuietAboutGivenUpDecodes); });
        AbandonableFile::t_givenUp = false;
        file = std::make_unique<AbandonableFile>(path, abandon);
        if (!file->open(QIODevice::ReadOnly)) return QImage();
    }
    QImageReader reader;
    if (file) {
        reader.setDevice(file.get());
        // The format as the file name tells it, as a reader given the path would take it.
        reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
        reader.setDecideFormatFromContent(true);
    } else {
        reader.setFileName(path);
    }
    // The standard loader ignores orientation tags; so does this one, for the same pictures.
    reader.setAutoTransform(false);
    QImage img;
    if (reuse && !reuse->isNull() && reuse->isDetached() && reader.size() == reuse->size() &&
        reuse->format() == QImage::Format_RGB32) {
        img.swap(*reuse);
    }
    if (!reader.read(&img)) return QImage();
    if (img.format() != QImage::Format_RGB32) {
        if (img.hasAlphaChannel()) {
            // Transparent parts show on white, as a picture loader without alpha would give.
            QImage opaque(img.size(), QImage::Format_RGB32);
            opaque.fill(Qt::white);
            QPainter p(&opaque);
            p.drawImage(0, 0, img);
            p.end();
            return opaque;
        }
        img.convertTo(QImage::Format_RGB32);
    }
    return img;
}

QImage RotatePicture(const QImage& src, int turns) {
    const int t = ((turns % 4) + 4) % 4;
    if (t == 0 || src.isNull()) return QImage();
    QTransform tr;
    tr.rotate(90.0 * t);
    QImage out = src.transformed(tr, Qt::FastTransformation);
    if (out.format() != QImage::Format_RGB32) {
        QImage opaque(out.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter p(&opaque);
        p.drawImage(0, 0, out);
        p.end();
        return opaque;
    }
    return out;
}

QImage ComposeSideBySide(const QImage& first, const QImage& second) {
    QImage out(first.width() + second.width(), std::max(first.height(), second.height()),
               QImage::Format_RGB32);
    if (out.isNull()) return out;
    out.fill(Qt::black);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, first);
    p.drawImage(first.width(), 0, second);
    p.end();
    return out;
}

QImage ComposeSideBySide(const QString& first, const QString& second,
                         const std::function<QImage(const QString&)>& load) {
    QSize a = QImageReader(first).size();
    QSize b = QImageReader(second).size();
    if (!a.isValid() || !b.isValid()) {
        // Sizes unknown before decoding: the plain way.
        const QImage prim = load(first);
        const QImage sec = load(second);
        return ComposeSideBySide(prim, sec);
    }
    QImage out(a.width() + b.width(), std::max(a.height(), b.height()), QImage::Format_RGB32);
    if (out.isNull()) return out;
    out.fill(Qt::black);
    const QString paths[2] = {first, second};
    const QSize sizes[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const QImage img = load(paths[i]);
        if (img.isNull()) return QImage();
        if (img.size() != sizes[i]) {
            // The header told another size than the pixels have: join the decoded images as they are.
            out = QImage();
            const QImage prim = i == 0 ? img : load(first);
            const QImage sec = i == 1 ? img : load(second);
            return ComposeSideBySide(prim, sec);
        }
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(i == 0 ? 0 : a.width(), 0, img);
        p.end();
    }
    return out;
}

PairDecode DecodePairInto(const QString& first, const QString& second, QImage& joined) {
    const QSize a = QImageReader(first).size();
    const QSize b = QImageReader(second).size();
    const QSize pair(a.width() + b.width(), std::max(a.height(), b.height()));
    auto plainWay = [&] {
        // Sizes unknown before decoding, or a header that told another size than the pixels
        // have: both decoded whole, then joined.
        joined = QImage();
        const QImage prim = LoadScanPicture(first);
        if (prim.isNull()) return PairDecode::Unreadable;
        const QImage sec = LoadScanPicture(second);
        if (sec.isNull()) return PairDecode::Unreadable;
        joined = ComposeSideBySide(prim, sec);
        return joined.isNull() ? PairDecode::NoMemory : PairDecode::Done;
    };
    if (!a.isValid() || !b.isValid() || a.isEmpty() || b.isEmpty()) return plainWay();
    if (joined.size() != pair || joined.format() != QImage::Format_RGB32 || !joined.isDetached()) {
        joined = QImage();
        joined = QImage(pair, QImage::Format_RGB32);
        if (joined.isNull()) return PairDecode::NoMemory;
    }
    // Black only where neither scan lies: below the shorter one.
    const QSize sizes[2] = {a, b};
    const int lefts[2] = {0, a.width()};
    for (int i = 0; i < 2; ++i)
        for (int y = sizes[i].height(); y < pair.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(joined.scanLine(y)) + lefts[i], sizes[i].width(),
                        qRgb(0, 0, 0));
    const QString paths[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        // The scan's place in the joined buffer, as an image of its own over the same memory.
        QImage place(joined.bits() + qsizetype(lefts[i]) * 4, sizes[i].width(), sizes[i].height(),
                     joined.bytesPerLine(), QImage::Format_RGB32);
        const uchar* where = place.constBits();
        const QImage img = LoadScanPicture(paths[i], &place);
        if (img.isNull()) {
            joined = QImage();
            return PairDecode::Unreadable;
        }
        if (img.constBits() == where) continue;
        // Decoded elsewhere (another pixel format, or a header that told another size).
        if (img.size() != sizes[i]) return plainWay();
        QPainter p(&joined);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(lefts[i], 0, img);
    }
    return PairDecode::Done;
}

QString ThumbnailPath(const QString& scanPath, const QString& thumbFolder) {
    const QFileInfo fi(scanPath);
    QString folder = thumbFolder;
    if (folder.isEmpty()) folder = fi.path() + QStringLiteral("/miniatury");
    return folder + QLatin1Char('/') + fi.fileName() + QStringLiteral(".jpg");
}

QImage MakeThumbnail(const QString& scanPath) {
    RaiseImageAllocationLimit();
    QImageReader reader(scanPath);
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    QImage img;
    if (full.isValid() && full.width() > 0 && full.height() > 0) {
        const ThumbSize t = FitThumbnail(full.width(), full.height());
        // The JPEG reader picks the DCT scale nearest above this size and smooths the rest.
        reader.setScaledSize(QSize(t.width, t.height));
        reader.setQuality(100);
        if (!reader.read(&img)) return QImage();
        if (img.size() != QSize(t.width, t.height))
            img = img.scaled(t.width, t.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        // Formats that cannot tell their size up front are decoded whole.
        QImage whole;
        if (!reader.read(&whole) || whole.width() <= 0 || whole.height() <= 0) return QImage();
        const ThumbSize t = FitThumbnail(whole.width(), whole.height());
        img = whole.scaled(t.width, t.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (img.isNull()) return img;
    if (img.hasAlphaChannel()) {
        QImage opaque(img.size(), QImage::Format_RGB888);
        opaque.fill(Qt::white);
        QPainter p(&opaque);
        p.drawImage(0, 0, img);
        p.end();
        return opaque;
    }
    return img.convertToFormat(QImage::Format_RGB888);
}

QImage LoadOrMakeThumbnail(const QString& scanPath, const QString& thumbFolder) {
    const QString cached = ThumbnailPath(scanPath, thumbFolder);
    if (QFileInfo::exists(cached)) {
        QImage img(cached);
        if (!img.isNull()) return img;
    }
    QImage img = MakeThumbnail(scanPath);
    if (img.isNull()) return img;
    QDir().mkpath(QFileInfo(cached).path());
    QImageWriter writer(cached, "jpg");
    writer.write(img);
    return img;
}

} // namespace mero
