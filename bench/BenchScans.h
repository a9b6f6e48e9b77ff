#pragma once
// Scans and a bare libjpeg decoder shared by the image benchmarks.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace mero::bench {

// A page the size of an archive scan: yellowed paper with grain, ruled columns and rows of
// handwriting-like strokes, saved as JPEG quality 85 (several megabytes, like the real ones).
inline bool MakeArchiveScan(const QString& path, int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int grain = int(rng.bounded(24u)) - 12;
            const int shade = ((x / 300 + y / 400) % 2) * 6;
            line[x] = qRgb(std::clamp(222 + grain - shade, 0, 255), std::clamp(208 + grain - shade, 0, 255),
                           std::clamp(170 + grain - shade, 0, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 60), 4));
    for (int x = w / 12; x < w; x += w / 6)
        p.drawLine(x, h / 20, x, h - h / 20);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(h / 90);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(QColor(40, 30, 25));
    const QString words[] = {
        QStringLiteral("Kowalski"),           QStringLiteral("Jan syn Piotra"),   QStringLiteral("1887"),
        QStringLiteral("Maryanna z Nowaków"), QStringLiteral("parafia Św. Jana"), QStringLiteral("lat 34")};
    for (int y = h / 15; y < h - h / 20; y += h / 60)
        for (int x = w / 12 + 20; x < w - w / 8; x += w / 6)
            p.drawText(x + int(rng.bounded(40u)), y, words[rng.bounded(6u)]);
    p.end();
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, "jpg");
    writer.setQuality(85);
    return writer.write(img);
}

// libjpeg-turbo's own decode of a file at 1/denom scale straight to 32-bit pixels (the layout of
// QImage::Format_RGB32) into `out`, which is reused when it has the right size.
inline bool LibjpegDecode(const QString& path, int denom, std::vector<unsigned char>& out,
                          int* width = nullptr, int* height = nullptr) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) return false;
    jpeg_decompress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    c.scale_num = 1;
    c.scale_denom = static_cast<unsigned int>(denom);
    c.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&c);
    const size_t stride = size_t(c.output_width) * 4;
    out.resize(stride * c.output_height);
    while (c.output_scanline < c.output_height) {
        unsigned char* row = out.data() + stride * c.output_scanline;
        jpeg_read_scanlines(&c, &row, 1);
    }
    if (width) *width = int(c.output_width);
    if (height) *height = int(c.output_height);
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    return true;
}

} // namespace mero::bench
