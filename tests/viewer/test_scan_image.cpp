// Loading, turning and joining scans, and their thumbnails, on images made here.
#include "viewer/ScanImage.h"

#include "TestEnv.h"
#include "ViewerTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

// The cases only accept jpg, jpeg, bmp and gif, in any letter case, and only as the extension of
// the last name in the path: "a.jpg/x.tiff" is rejected for its "tiff", and a bare "jpg" with no
// dot before it is rejected too.
TEST(ScanImage, StandardPictureExtensions) {
    const struct {
        const char* path;
        bool standard;
    } cases[] = {{"a/scan0001.jpg", true}, {"B.JPEG", true}, {"x.bmp", true}, {"x.Gif", true},
                 {"x.tif", false},         {"x.png", false}, {"jpg", false},  {"a.jpg/x.tiff", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsStandardPictureFile(QString::fromUtf8(c.path)), c.standard) << c.path;
}

// Each format is written and read back from the same source. The load must always give 32-bit RGB
// at the source's 120 x 160 with the red corner intact, whatever the format on disk stored.
TEST(ScanImage, LoadsEveryFormatAs32BitRgb) {
    TempProgramFolder dir;
    const QImage src = MakeScanImage(120, 160);
    for (const char* name : {"a.jpg", "a.png", "a.bmp", "a.tif"}) {
        ASSERT_TRUE(SaveScan(dir.file(QLatin1String(name)), src)) << name;
        const QImage img = LoadScanPicture(dir.file(QLatin1String(name)));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.format(), QImage::Format_RGB32) << name;
        EXPECT_EQ(img.size(), QSize(120, 160));
        EXPECT_TRUE(CloseTo(img.pixel(3, 3), Qt::red)) << name;
    }
    // A grayscale JPEG is stored with one channel, so this checks that the loader still widens it
    // to RGB32.
    QImage gray = src.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_TRUE(SaveScan(dir.file("g.jpg"), gray));
    EXPECT_EQ(LoadScanPicture(dir.file("g.jpg")).format(), QImage::Format_RGB32);
    // The bytes start like a JPEG but hold no picture, so the load must fail during decoding and
    // not only on a missing file.
    WriteAll(dir.file("broken.jpg"), QByteArray("\xFF\xD8\xFF not really a JPEG"));
    EXPECT_TRUE(LoadScanPicture(dir.file("broken.jpg")).isNull());
    EXPECT_TRUE(LoadScanPicture(dir.file("missing.jpg")).isNull());
}

// Passing a previous image of the same size lets the loader decode into its memory, and the equal
// bits pointer proves it. Once `keep` shares that memory, decoding into it would change `keep`, so
// the loader must take fresh memory.
TEST(ScanImage, DecodesIntoTheReusedBufferOfTheSameSize) {
    TempProgramFolder dir;
    ASSERT_TRUE(SaveScan(dir.file("1.jpg"), MakeScanImage(400, 300, 1)));
    ASSERT_TRUE(SaveScan(dir.file("2.jpg"), MakeScanImage(400, 300, 2)));
    QImage first = LoadScanPicture(dir.file("1.jpg"));
    // The address is taken before the second load so it can be compared after `first` has been
    // handed over.
    const uchar* memory = first.constBits();
    QImage second = LoadScanPicture(dir.file("2.jpg"), &first);
    EXPECT_EQ(second.constBits(), memory);
    EXPECT_EQ(second.size(), QSize(400, 300));
    // A buffer still shared elsewhere is left alone.
    QImage keep = second;
    QImage third = LoadScanPicture(dir.file("1.jpg"), &second);
    EXPECT_NE(third.constBits(), keep.constBits());
    EXPECT_FALSE(keep.isNull());
}

// Turns count modulo four, so 5 acts as 1, -1 as 3 and -2 as 2. An odd count swaps 80 x 120 to 120
// x 80. The top-left pixel, compared with no tolerance, shows which source corner each turn brings
// there.
TEST(ScanImage, RotationsTurnAboutTheImage) {
    const QImage src = MakeScanImage(80, 120);
    const struct {
        int turns;
        QSize size;
        QColor topLeft;
    } cases[] = {{1, {120, 80}, Qt::blue},   {2, {80, 120}, Qt::yellow}, {3, {120, 80}, Qt::green},
                 {-1, {120, 80}, Qt::green}, {5, {120, 80}, Qt::blue},   {-2, {80, 120}, Qt::yellow}};
    for (const auto& c : cases) {
        const QImage r = RotatePicture(src, c.turns);
        EXPECT_EQ(r.size(), c.size) << c.turns;
        EXPECT_EQ(r.format(), QImage::Format_RGB32);
        EXPECT_TRUE(CloseTo(r.pixel(2, 2), c.topLeft, 0)) << c.turns;
    }
    // A count of no net turn, 0 or 4, gives a null image rather than a copy, as does a null
    // source.
    EXPECT_TRUE(RotatePicture(src, 0).isNull());
    EXPECT_TRUE(RotatePicture(src, 4).isNull());
    EXPECT_TRUE(RotatePicture(QImage(), 1).isNull());
}

// The joined width is 100 + 60 = 160 and the height is the taller 200. The second scan starts at x
// = 100 with its top at y = 0, so (101, 1) is its red corner and (99, 1) is the first scan's green
// top-right corner.
TEST(ScanImage, JoinedScansStandSideBySideAtTheTop) {
    const QImage a = MakeScanImage(100, 150, 1);
    const QImage b = MakeScanImage(60, 200, 2);
    const QImage j = ComposeSideBySide(a, b);
    EXPECT_EQ(j.size(), QSize(160, 200));
    EXPECT_TRUE(CloseTo(j.pixel(1, 1), Qt::red, 0));
    EXPECT_TRUE(CloseTo(j.pixel(101, 1), Qt::red, 0));
    EXPECT_TRUE(CloseTo(j.pixel(99, 1), Qt::green, 0));
    // Below the lower scan the ground is black.
    EXPECT_TRUE(CloseTo(j.pixel(50, 180), Qt::black, 0));
    EXPECT_TRUE(CloseTo(j.pixel(101, 199), Qt::blue, 0));
}

// The thumbnail name is the full scan file name with ".jpg" added, letter case kept. With no
// folder given, it goes to "miniatury" beside the scan.
TEST(ScanImage, ThumbnailPaths) {
    EXPECT_EQ(
        ThumbnailPath(QStringLiteral("/p/Skany/u/scan0001.jpg"), QStringLiteral("/p/Skany/u/miniatury")),
        QStringLiteral("/p/Skany/u/miniatury/scan0001.jpg.jpg"));
    EXPECT_EQ(ThumbnailPath(QStringLiteral("/d/skany/IMG_1.TIF"), QString()),
              QStringLiteral("/d/skany/miniatury/IMG_1.TIF.jpg"));
}

// Each scan is scaled to fit 48 x 64, enlarged when small. Worked sizes: 1600 x 1200 gives 48 x
// 1200 * 48 / 1600 = 36; 100 x 600 gives 100 * 64 / 600 = 10.67, shown as 10; 20 x 30 grows to 42
// x 64.
TEST(ScanImage, ThumbnailsFitTheCellAndAreCached) {
    TempProgramFolder dir;
    const struct {
        const char* name;
        int w, h;
        QSize thumb;
    } cases[] = {{"tall.jpg", 1200, 1600, {48, 64}},
                 {"wide.jpg", 1600, 1200, {48, 36}},
                 {"narrow.png", 100, 600, {10, 64}},
                 {"small.bmp", 20, 30, {42, 64}}};
    for (const auto& c : cases) {
        const QString scan = dir.file(QStringLiteral("Skany/u/") + QLatin1String(c.name));
        ASSERT_TRUE(SaveScan(scan, MakeScanImage(c.w, c.h)));
        const QString folder = dir.file(QStringLiteral("Skany/u/miniatury"));
        const QImage t = LoadOrMakeThumbnail(scan, folder);
        EXPECT_EQ(t.size(), c.thumb) << c.name;
        const QString cached = folder + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".jpg");
        ASSERT_TRUE(QFileInfo::exists(cached)) << c.name;
        // The cached file is a JPEG even for PNG and BMP scans.
        EXPECT_EQ(QImageReader(cached).format(), QByteArray("jpeg"));
        EXPECT_EQ(QImage(cached).size(), c.thumb);
        // The red corner survives the reduction.
        EXPECT_TRUE(CloseTo(t.pixel(0, 0), Qt::red, 90)) << c.name;
    }
    // A cached file is used as it is, even when the scan has changed since.
    const QString scan = dir.file("Skany/u/tall.jpg");
    // The marker is plain blue and unlike any thumbnail of the scan, so reading blue back proves
    // the cached file was taken without remaking it.
    QImage marker(48, 64, QImage::Format_RGB32);
    marker.fill(Qt::blue);
    ASSERT_TRUE(SaveScan(dir.file("Skany/u/miniatury/tall.jpg.jpg"), marker));
    EXPECT_TRUE(CloseTo(LoadOrMakeThumbnail(scan, dir.file("Skany/u/miniatury")).pixel(24, 32), Qt::blue));
    // Unreadable scans give nothing, and leave no cache file behind.
    WriteAll(dir.file("Skany/u/bad.jpg"), QByteArray("garbage"));
    EXPECT_TRUE(LoadOrMakeThumbnail(dir.file("Skany/u/bad.jpg"), dir.file("Skany/u/miniatury")).isNull());
    EXPECT_FALSE(QFileInfo::exists(dir.file("Skany/u/miniatury/bad.jpg.jpg")));
}

TEST(ScanImage, LargeScansAndTheirPairLoad) {
    // 6000 x 8000 is 192 MB as 32-bit pixels, above Qt's default limit of 128 MB per image.
    TempProgramFolder dir;
    // The 400 x 400 red block survives JPEG quality 70, so pixel (10, 10) can still be checked as
    // red.
    QImage big(6000, 8000, QImage::Format_RGB32);
    big.fill(QColor(230, 225, 210));
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            big.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(SaveScan(dir.file("big.jpg"), big, 70));
    // Dropping the source frees its 192 MB before the load, so the two never both occupy memory.
    big = QImage();
    const QImage a = LoadScanPicture(dir.file("big.jpg"));
    ASSERT_EQ(a.size(), QSize(6000, 8000));
    EXPECT_TRUE(CloseTo(a.pixel(10, 10), Qt::red));
    // The path overload loads both files through the given function. Two 6000-wide copies make
    // 12000, and (6010, 10) falls in the second copy's red block.
    const QImage j = ComposeSideBySide(dir.file("big.jpg"), dir.file("big.jpg"),
                                       [](const QString& p) { return LoadScanPicture(p); });
    EXPECT_EQ(j.size(), QSize(12000, 8000));
    EXPECT_TRUE(CloseTo(j.pixel(6010, 10), Qt::red));
    const QImage t = MakeThumbnail(dir.file("big.jpg"));
    EXPECT_EQ(t.size(), QSize(48, 64));
}
