// Decoding JPEG scans row by row and shrinking them into the view as the rows come.
#include "viewer/AreaReduce.h"
#include "viewer/JpegRows.h"
#include "viewer/ScanImage.h"

#include "TestEnv.h"
#include "ViewerTestUtil.h"

#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <jpeglib.h>

using namespace mero;
using namespace mero::test;

namespace {

// What the standard picture loader makes of a file, in the viewer's pixel format.
QImage StandardLoad(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// A CMYK JPEG, which the standard loader reads in a way of its own.
bool WriteCmykJpeg(const QString& path, int w, int h) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * 4, 40);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}

// The exact average of the source area each output pixel covers, in floating point.
QImage ReferenceReduce(const QImage& src, QRect part, QSize out) {
    QImage result(out, QImage::Format_RGB32);
    const double sx = double(part.width()) / out.width(), sy = double(part.height()) / out.height();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            double sum[3] = {0, 0, 0}, area = 0;
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            for (int py = int(y0); py < std::min(part.height(), int(std::ceil(y1))); ++py)
                for (int px = int(x0); px < std::min(part.width(), int(std::ceil(x1))); ++px) {
                    const double a = (std::min<double>(x1, px + 1) - std::max<double>(x0, px)) *
                                     (std::min<double>(y1, py + 1) - std::max<double>(y0, py));
                    const QRgb p = src.pixel(part.left() + px, part.top() + py);
                    sum[0] += a * qRed(p), sum[1] += a * qGreen(p), sum[2] += a * qBlue(p);
                    area += a;
                }
            result.setPixel(x, y,
                            qRgb(int(std::lround(sum[0] / area)), int(std::lround(sum[1] / area)),
                                 int(std::lround(sum[2] / area))));
        }
    return result;
}

int LargestDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

QImage Noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, rng.generate() | 0xff000000u);
    return img;
}

} // namespace

// Colour and grey scans come out as the standard loader gives them, pixel for pixel, into the
// buffer handed in when it fits, with the rows told as they are done.
TEST(JpegRows, DecodesAsTheStandardLoaderDoesTellingTheRows) {
    TempProgramFolder dir;
    const QImage page = MakeScanImage(333, 517);
    ASSERT_TRUE(SaveScan(dir.file("colour.jpg"), page));
    ASSERT_TRUE(SaveScan(dir.file("grey.jpeg"), page.convertToFormat(QImage::Format_Grayscale8)));
    for (const char* name : {"colour.jpg", "grey.jpeg"}) {
        const QString path = dir.file(QLatin1String(name));
        QImage into(333, 517, QImage::Format_RGB32);
        const uchar* memory = into.constBits();
        QList<int> told;
        ASSERT_TRUE(DecodeJpegRows(path, into, [&](int rows) { told.append(rows); })) << name;
        EXPECT_EQ(into.constBits(), memory) << name;
        EXPECT_EQ(into, StandardLoad(path)) << name;
        EXPECT_EQ(LoadScanPicture(path), StandardLoad(path)) << name;
        ASSERT_GE(told.size(), 3) << name;
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << name;
        EXPECT_EQ(told.last(), 517) << name;
    }
    // A buffer of another size, or one shared elsewhere, is not written into.
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::white);
    const QImage shared = other;
    ASSERT_TRUE(DecodeJpegRows(dir.file("colour.jpg"), other, nullptr));
    EXPECT_EQ(other.size(), QSize(333, 517));
    EXPECT_EQ(shared.pixel(0, 0), qRgb(255, 255, 255));
}

// What this reader does not take is left to the standard loader, which decides as it always did.
TEST(JpegRows, OtherFilesAreLeftToTheStandardLoader) {
    TempProgramFolder dir;
    ASSERT_TRUE(SaveScan(dir.file("whole.jpg"), MakeScanImage(200, 300)));
    const QByteArray whole = ReadAll(dir.file("whole.jpg"));
    WriteAll(dir.file("cut.jpg"), whole.left(whole.size() / 2));
    ASSERT_TRUE(SaveScan(dir.file("png.jpg"), MakeScanImage(20, 30)));
    ASSERT_TRUE(QFile::rename(dir.file("png.jpg"), dir.file("png.png")));
    ASSERT_TRUE(MakeScanImage(20, 30).save(dir.file("png.jpg"), "PNG"));
    ASSERT_TRUE(WriteCmykJpeg(dir.file("cmyk.jpg"), 40, 30));
    WriteAll(dir.file("empty.jpg"), QByteArray());
    for (const char* name : {"cut.jpg", "png.jpg", "cmyk.jpg", "empty.jpg", "missing.jpg"}) {
        QImage into;
        EXPECT_FALSE(DecodeJpegRows(dir.file(QLatin1String(name)), into, nullptr)) << name;
        // The buffer handed in comes back, whether it was decoded into (the cut file's size) or not.
        for (const QSize size : {QSize(5, 5), QSize(200, 300)}) {
            QImage reuse(size, QImage::Format_RGB32), reduced;
            const uchar* memory = reuse.constBits();
            EXPECT_TRUE(DecodeJpegAndReduce(dir.file(QLatin1String(name)), &reuse, QRect(0, 0, 20, 20),
                                            QSize(4, 4), reduced)
                            .isNull())
                << name;
            EXPECT_TRUE(reduced.isNull()) << name;
            EXPECT_EQ(reuse.constBits(), memory) << name;
            EXPECT_EQ(reuse.size(), size) << name;
        }
    }
    // The standard loader still shows the cut file's first half, and the CMYK file.
    EXPECT_FALSE(LoadScanPicture(dir.file("cut.jpg")).isNull());
    EXPECT_EQ(LoadScanPicture(dir.file("cmyk.jpg")).size(), QSize(40, 30));
}

// Every output pixel is the average of the area it covers, fractions of pixels included (within
// the rounding of the weights to 1/256), for whole and fractional ratios and parts anywhere in
// the image; one colour stays exactly that colour.
TEST(AreaReduce, EachPixelAveragesTheAreaItCovers) {
    const QImage noise = Noise(301, 203);
    struct Case {
        QRect part;
        QSize out;
    };
    const Case cases[] = {
        {QRect(0, 0, 301, 203), QSize(100, 67)}, {QRect(0, 0, 300, 200), QSize(100, 50)},
        {QRect(17, 9, 200, 150), QSize(61, 43)}, {QRect(0, 0, 301, 203), QSize(1, 1)},
        {QRect(5, 5, 40, 190), QSize(40, 19)},   {QRect(100, 0, 201, 203), QSize(200, 202)},
    };
    for (const Case& c : cases) {
        const QImage got = AreaReducer::Reduce(noise, c.part, c.out);
        ASSERT_EQ(got.size(), c.out);
        EXPECT_LE(LargestDifference(got, ReferenceReduce(noise, c.part, c.out)), 3)
            << c.part.width() << "x" << c.part.height() << " to " << c.out.width() << "x" << c.out.height();
    }
    QImage plain(997, 1301, QImage::Format_RGB32);
    plain.fill(qRgb(201, 17, 94));
    const QImage shrunk = AreaReducer::Reduce(plain, plain.rect(), QSize(131, 177));
    for (int y = 0; y < shrunk.height(); ++y)
        for (int x = 0; x < shrunk.width(); ++x)
            ASSERT_EQ(shrunk.pixel(x, y), qRgb(201, 17, 94)) << x << "," << y;
}

// Rows fed as a decoder finishes them, in steps of any size, give what the whole image gives
// at once; and the decoder's own shrinking is that too.
TEST(AreaReduce, RowsFedAsTheyComeGiveTheSameAsAllAtOnce) {
    const QImage noise = Noise(640, 480);
    const QRect part(13, 7, 600, 450);
    const QSize out(97, 71);
    AreaReducer reducer(part, out);
    int rows = 0;
    for (const int step : {1, 5, 64, 3, 200, 17, 1000}) {
        EXPECT_FALSE(reducer.Finished());
        rows = std::min(480, rows + step);
        reducer.Advance(noise, rows);
    }
    ASSERT_TRUE(reducer.Finished());
    EXPECT_EQ(reducer.Result(), AreaReducer::Reduce(noise, part, out));

    TempProgramFolder dir;
    ASSERT_TRUE(SaveScan(dir.file("page.jpg"), MakeScanImage(640, 480)));
    QImage reduced;
    const QImage decoded = DecodeJpegAndReduce(dir.file("page.jpg"), nullptr, part, out, reduced);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded, StandardLoad(dir.file("page.jpg")));
    EXPECT_EQ(reduced, AreaReducer::Reduce(decoded, part, out));
}

// The scan loader decodes a JPEG straight into the buffer it is given, and a decode given up
// stops at once and leaves that buffer for the next one.
TEST(JpegRows, ScansAreDecodedIntoTheGivenBufferAndAGivenUpDecodeLeavesIt) {
    TempProgramFolder dir;
    const QString path = dir.file("page.jpg");
    ASSERT_TRUE(SaveScan(path, MakeScanImage(640, 480)));
    QImage buffer(640, 480, QImage::Format_RGB32);
    const uchar* memory = buffer.constBits();
    std::atomic<bool> abandon{true};
    EXPECT_TRUE(LoadScanPicture(path, &buffer, &abandon).isNull());
    EXPECT_EQ(buffer.constBits(), memory);
    abandon = false;
    const QImage decoded = LoadScanPicture(path, &buffer, &abandon);
    EXPECT_EQ(decoded.constBits(), memory);
    EXPECT_EQ(decoded, StandardLoad(path));
}
