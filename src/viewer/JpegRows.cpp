#include "viewer/JpegRows.h"

#include "viewer/AreaReduce.h"
#include "viewer/ScanImage.h"

#include <QFile>

#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include <jpeglib.h>

namespace mero {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the decoding function. Warnings (a file cut short, damaged data) only mark the decode, which
// then leaves the file to the standard loader, so that such files look as they always did.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool warned = false;
};

void OnJpegError(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr c, int level) {
    if (level < 0) reinterpret_cast<JpegErrors*>(c->err)->warned = true;
}

// The pixel layout of RGB32 in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

// Nothing in here may own memory or run destructors between a setjmp and its longjmp.
bool ReadHeader(jpeg_decompress_struct& c, JpegErrors& errors, const uchar* data, size_t size) {
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) return false;
    if (c.jpeg_color_space != JCS_GRAYSCALE && c.jpeg_color_space != JCS_YCbCr &&
        c.jpeg_color_space != JCS_RGB)
        return false;
    c.out_color_space = kRgb32Space;
    return true;
}

bool ReadRows(jpeg_decompress_struct& c, JpegErrors& errors, uchar* bits, qsizetype bytesPerLine,
              const std::function<void(int)>& rowsDone, const std::atomic<bool>* abandon) {
    if (setjmp(errors.jump)) return false;
    jpeg_start_decompress(&c);
    constexpr JDIMENSION kRowsPerStep = 16;
    JSAMPROW rows[kRowsPerStep];
    // Told every 64 rows or so (a call may give any number of rows up to the step).
    JDIMENSION nextTold = 64;
    while (c.output_scanline < c.output_height) {
        if (abandon && abandon->load(std::memory_order_relaxed)) return false;
        const JDIMENSION at = c.output_scanline;
        const JDIMENSION n = std::min<JDIMENSION>(kRowsPerStep, c.output_height - at);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = bits + qsizetype(at + i) * bytesPerLine;
        if (jpeg_read_scanlines(&c, rows, n) == 0) return false;
        if (rowsDone && (c.output_scanline >= nextTold || c.output_scanline == c.output_height)) {
            nextTold = c.output_scanline + 64;
            rowsDone(int(c.output_scanline));
        }
    }
    jpeg_finish_decompress(&c);
    return true;
}

// A JPEG file open for decoding, its header read.
class OpenJpeg {
public:
    OpenJpeg() {
        c_.err = jpeg_std_error(&errors_.mgr);
        errors_.mgr.error_exit = OnJpegError;
        errors_.mgr.emit_message = OnJpegMessage;
        jpeg_create_decompress(&c_);
    }
    ~OpenJpeg() { jpeg_destroy_decompress(&c_); }
    OpenJpeg(const OpenJpeg&) = delete;
    OpenJpeg& operator=(const OpenJpeg&) = delete;

    // False for a file this reader does not take.
    bool Open(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        // Read whole rather than mapped: a mapped file cut short by another program while it is
        // decoded would end the program.
        bytes_ = file.readAll();
        if (bytes_.isEmpty() || file.error() != QFileDevice::NoError) return false;
        const auto* data = reinterpret_cast<const uchar*>(bytes_.constData());
        if (!ReadHeader(c_, errors_, data, size_t(bytes_.size()))) return false;
        size_ = QSize(int(c_.image_width), int(c_.image_height));
        return !size_.isEmpty() &&
               qint64(size_.width()) * size_.height() * 4 <= qint64(kImageAllocationLimitMB) * 1024 * 1024;
    }
    QSize Size() const { return size_; }
    // Decodes into `target`, an image of Size() in RGB32; false on an error or a warning.
    bool Decode(QImage& target, const std::function<void(int)>& rowsDone,
                const std::atomic<bool>* abandon = nullptr) {
        return ReadRows(c_, errors_, target.bits(), target.bytesPerLine(), rowsDone, abandon) &&
               !errors_.warned;
    }

private:
    QByteArray bytes_;
    jpeg_decompress_struct c_;
    JpegErrors errors_;
    QSize size_;
};

// The image to decode into: `reuse` itself when it is an unshared RGB32 image of that size.
QImage Target(QSize size, QImage* reuse, bool& reused) {
    reused = reuse && !reuse->isNull() && reuse->size() == size && reuse->format() == QImage::Format_RGB32 &&
             reuse->isDetached();
    if (!reused) return QImage(size, QImage::Format_RGB32);
    QImage target;
    target.swap(*reuse);
    return target;
}

} // namespace

bool DecodeJpegRows(const QString& path, QImage& into, const std::function<void(int rowsDone)>& rowsDone,
                    const std::atomic<bool>* abandon) {
    OpenJpeg jpeg;
    if (!jpeg.Open(path)) return false;
    bool reused = false;
    QImage target = Target(jpeg.Size(), &into, reused);
    if (target.isNull()) return false;
    const bool ok = jpeg.Decode(target, rowsDone, abandon);
    if (ok || reused) into.swap(target);
    return ok;
}

QImage DecodeJpegAndReduce(const QString& path, QImage* reuse, QRect part, QSize reducedSize,
                           QImage& reduced) {
    reduced = QImage();
    OpenJpeg jpeg;
    if (!jpeg.Open(path)) return QImage();
    bool reused = false;
    // Neither thread replaces the image while the other works on it.
    QImage img = Target(jpeg.Size(), reuse, reused);
    if (img.isNull()) return QImage();
    std::mutex lock;
    std::condition_variable told;
    int ready = 0;
    bool ended = false, decoded = false;
    QImage shrunk;
    // The shrinking follows the rows as they come; it reads rows the decoder has finished with.
    std::thread shrinker([&] {
        try {
            AreaReducer reducer(part, reducedSize);
            int seen = 0;
            for (;;) {
                {
                    std::unique_lock<std::mutex> hold(lock);
                    told.wait(hold, [&] { return ready > seen || ended; });
                    if (ended && !decoded) return;
                    seen = ready;
                }
                reducer.Advance(img, seen);
                if (reducer.Finished()) break;
            }
            shrunk = reducer.Result();
        } catch (...) {
            // Without the shrunk picture the view is drawn the usual way.
        }
    });
    bool ok = false;
    try {
        ok = jpeg.Decode(img, [&](int rows) {
            {
                std::lock_guard<std::mutex> hold(lock);
                ready = rows;
            }
            told.notify_one();
        });
    } catch (...) {
        ok = false;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        ended = true;
        decoded = ok;
        if (ok) ready = img.height();
    }
    told.notify_one();
    shrinker.join();
    if (!ok) {
        if (reused) reuse->swap(img);
        return QImage();
    }
    reduced = std::move(shrunk);
    return img;
}

} // namespace mero
