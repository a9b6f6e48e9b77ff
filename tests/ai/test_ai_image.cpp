// The image sent to Gemini: the visible part of the viewer's buffer, a whole scan file, the
// 3072-pixel limit and the crop record.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/AiImage.h"
#include "viewer/ScanView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Left half red, right half blue, so the part sent can be told by its colour.
QImage TwoColours(int w, int h) {
    // Painting the right half from w / 2 with width w - w / 2 leaves no column unpainted when w is
    // odd.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

// An empty or broken buffer decodes to a null image, whose size is 0x0.
QImage Decode(const QByteArray& jpeg) {
    return QImage::fromData(jpeg, "JPEG");
}

} // namespace

// With the 1000x800 buffer, zoom 1 and a 400x300 viewport at 0.5, 0.5 give 400x300 pixels: width
// 0.4, left 0.5 - 0.2 = 0.3, height 0.375, top 0.3125. At 0.05 with zoom 2, the 200-pixel part
// starts 50 pixels before the edge, so left is held at 0 and width shrinks to 150 / 1000 = 0.15.
// At zoom 25, 400 / 25 = 16 pixels, the smallest part that still succeeds.
TEST(AiImage, VisiblePartAndCropRecord) {
    const QImage buffer = TwoColours(1000, 800);
    const struct {
        const char* what;
        double zoom, cx, cy;
        QSize viewport;
        AiCrop crop;
        QSize jpegSize;
    } cases[] = {
        {"middle", 1, 0.5, 0.5, {400, 300}, {0.3, 0.3125, 0.4, 0.375, 2}, {400, 300}},
        {"zoomed in twice", 2, 0.5, 0.5, {400, 300}, {0.4, 0.40625, 0.2, 0.1875, 2}, {200, 150}},
        {"viewport larger than the scan", 0.5, 0.5, 0.5, {1000, 1000}, {0, 0, 1, 1, 2}, {1000, 800}},
        {"left edge raised to 0", 2, 0.05, 0.5, {400, 400}, {0, 0.375, 0.15, 0.25, 2}, {150, 200}},
        {"right and bottom edge", 1, 0.95, 0.95, {400, 400}, {0.75, 0.7, 0.25, 0.3, 2}, {250, 240}},
        {"sixteen pixels", 25, 0.5, 0.5, {400, 400}, {0.492, 0.49, 0.016, 0.02, 2}, {16, 16}},
    };
    for (const auto& c : cases) {
        QByteArray jpeg;
        AiCrop crop;
        ASSERT_TRUE(CropVisiblePart(buffer, c.zoom, c.cx, c.cy, c.viewport, 2, jpeg, crop)) << c.what;
        EXPECT_NEAR(crop.left, c.crop.left, 1e-9) << c.what;
        EXPECT_NEAR(crop.top, c.crop.top, 1e-9) << c.what;
        EXPECT_NEAR(crop.width, c.crop.width, 1e-9) << c.what;
        EXPECT_NEAR(crop.height, c.crop.height, 1e-9) << c.what;
        EXPECT_EQ(crop.rotation, 2);
        // FF D8 FF is the start-of-image marker every JPEG begins with.
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF")) << c.what;
        EXPECT_EQ(Decode(jpeg).size(), c.jpegSize) << c.what;
    }
    // The part on the right shows only the right half's colour.
    QByteArray jpeg;
    AiCrop crop;
    // The centre at 800 px with a 200-pixel viewport takes columns 700 to 900, all in the blue
    // half. The limits of 40 and 215 leave room for JPEG colour error.
    ASSERT_TRUE(CropVisiblePart(buffer, 1, 0.8, 0.5, QSize(200, 200), 0, jpeg, crop));
    const QImage right = Decode(jpeg);
    EXPECT_LT(qRed(right.pixel(5, 100)), 40);
    EXPECT_GT(qBlue(right.pixel(5, 100)), 215);
}

TEST(AiImage, NothingToSend) {
    const QImage buffer = TwoColours(1000, 800);
    const struct {
        const char* what;
        QImage image;
        double zoom;
        QSize viewport;
    } cases[] = {
        {"no buffer", QImage(), 1, {400, 300}},
        {"zoom 0", buffer, 0, {400, 300}},
        {"negative zoom", buffer, -1, {400, 300}},
        {"fifteen pixels wide", buffer, 400.0 / 15, {400, 4000}},
        {"fifteen pixels high", buffer, 400.0 / 15, {4000, 400}},
        {"empty viewport", buffer, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        // Both outputs are filled beforehand: a failure must empty the JPEG but leave the old crop
        // record untouched.
        QByteArray jpeg("old");
        AiCrop crop{0.1, 0.2, 0.3, 0.4, 1};
        EXPECT_FALSE(CropVisiblePart(c.image, c.zoom, 0.5, 0.5, c.viewport, 0, jpeg, crop)) << c.what;
        EXPECT_TRUE(jpeg.isEmpty());
        EXPECT_EQ(crop, (AiCrop{0.1, 0.2, 0.3, 0.4, 1})) << c.what; // the last image's record stays
    }
    // The viewer without a scan: the warning, nothing prepared.
    RecordingNotifier notes;
    ScanView view;
    QByteArray jpeg;
    AiCrop crop;
    // A ScanView with no scan cannot give an image, so the warning goes out through the notifier,
    // which RecordingNotifier catches.
    EXPECT_FALSE(PrepareVisibleImage(view, 0, jpeg, crop));
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls.at(0).text, QStringLiteral("Nie udało się przygotować obrazu skanu."));
    EXPECT_EQ(notes.calls.at(0).title, QStringLiteral("Odczyt przez AI"));
    EXPECT_EQ(notes.calls.at(0).icon, Notifier::Icon::Warning);
}

TEST(AiImage, LongerSideAtMost3072) {
    const struct {
        QSize in, out;
    } cases[] = {{{3072, 100}, {3072, 100}},  {{3073, 1000}, {3072, 1000}}, {{4000, 1000}, {3072, 768}},
                 {{1000, 6144}, {500, 3072}}, {{20000, 3}, {3072, 1}},      {{1, 1}, {1, 1}}};
    // The longer side is brought to 3072 and the other side keeps the ratio: 4000x1000 becomes
    // 3072x768. For 20000x3 the short side, 0.46 pixel, comes out as 1. Sizes within the limit
    // stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(AiScaledSize(c.in), c.out) << c.in.width() << "x" << c.in.height();

    QByteArray jpeg;
    AiCrop crop;
    // At zoom 0.1 the 800x600 viewport covers 8000x6000 buffer pixels, more than the scan, so the
    // whole 4000x1000 scan is taken and then scaled down to 3072x768.
    ASSERT_TRUE(CropVisiblePart(TwoColours(4000, 1000), 0.1, 0.5, 0.5, QSize(800, 600), 1, jpeg, crop));
    const QImage sent = Decode(jpeg);
    EXPECT_EQ(sent.size(), QSize(3072, 768));
    // Smooth scaling keeps the two halves apart.
    EXPECT_GT(qRed(sent.pixel(100, 300)), 215);
    // Columns 100 and 2900 lie well inside the red and blue halves on either side of column 1536.
    EXPECT_GT(qBlue(sent.pixel(2900, 300)), 215);
}

TEST(AiImage, WholeScanFile) {
    TempProgramFolder folder;
    ASSERT_TRUE(TwoColours(2000, 4000).save(QStringLiteral("tall.png")));
    ASSERT_TRUE(TwoColours(100, 50).save(QStringLiteral("small.jpg"), "JPEG", 95));
    ASSERT_TRUE(WriteAll(QStringLiteral("broken.jpg"), QByteArray("not an image")));
    QByteArray jpeg;
    // A non-default record is set so the check below shows that a whole file resets it to
    // AiCrop().
    AiCrop crop{0.5, 0.5, 0.1, 0.1, 3};
    ASSERT_TRUE(PrepareScanFileImage(QStringLiteral("tall.png"), jpeg, crop));
    EXPECT_EQ(crop, AiCrop());
    const QImage sent = Decode(jpeg);
    // 2000x4000 is scaled to 1536x3072, while the 100x50 file is sent at its own size.
    EXPECT_EQ(sent.size(), QSize(1536, 3072));
    EXPECT_GT(qRed(sent.pixel(100, 1500)), 215);
    ASSERT_TRUE(PrepareScanFileImage(QStringLiteral("small.jpg"), jpeg, crop));
    EXPECT_EQ(Decode(jpeg).size(), QSize(100, 50));
    EXPECT_FALSE(PrepareScanFileImage(QStringLiteral("broken.jpg"), jpeg, crop));
    EXPECT_FALSE(PrepareScanFileImage(QStringLiteral("missing.jpg"), jpeg, crop));
    // The failed read of the missing file leaves no JPEG bytes behind.
    EXPECT_TRUE(jpeg.isEmpty());
}

TEST(AiImage, Base64OnOneLine) {
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += char(i * 7);
    // The 5000 bytes give a long encoding, and it must match toBase64 with no line breaks. "ab"
    // checks the "=" padding.
    const QByteArray line = Base64Line(bytes);
    EXPECT_EQ(line, bytes.toBase64());
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_EQ(QByteArray::fromBase64(line), bytes);
    EXPECT_EQ(Base64Line(QByteArray("ab")), QByteArray("YWI="));
}
