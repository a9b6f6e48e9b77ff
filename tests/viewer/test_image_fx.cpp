// The enhancement's pixel work: tone table, automatic levels, sharpening, the passes that give
// way to input, and the settings in the "Obraz" section.
#include "viewer/modImageFx.h"

#include "TestEnv.h"
#include "platform/SettingsStore.h"
#include "viewer/UserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// A 32-bit image whose fourth byte is free, so that "not touched" can be seen.
QImage Pixels(int w, int h, std::initializer_list<quint32> values) {
    // values must hold at least w × h words in row order, written raw as 32-bit words, alpha byte
    // included.
    QImage img(w, h, QImage::Format_ARGB32);
    auto it = values.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<quint32*>(img.scanLine(y))[x] = *it++;
    return img;
}

quint32 Px(const QImage& img, int x, int y) {
    return reinterpret_cast<const quint32*>(img.constScanLine(y))[x];
}

// Columns with x < w / 2 get left, the rest right: for w = 9 that is 4 columns of left and 5 of
// right.
QImage Gray(int w, int h, int left, int right) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = x < w / 2 ? left : right;
            img.setPixel(x, y, qRgb(g, g, g));
        }
    return img;
}

// Seeded random words fill all four bytes, so runs can be repeated and the fourth byte varies from
// pixel to pixel.
QImage Noise(int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_ARGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<quint32*>(img.scanLine(y))[x] = rng.generate();
    return img;
}

// Runs `body` once on one thread and once split over two, and restores the setting.
template <class Body> void BothThreadings(Body body) {
    // An ASSERT failing inside body returns only from the lambda, so the setting is still
    // restored.
    const bool was = FxThreads();
    for (bool two : {false, true}) {
        SetFxThreads(two);
        body(two);
    }
    SetFxThreads(was);
}

} // namespace

TEST(ToneTable, ContrastMinus100MakesEveryValueMidGreyPlusBrightness) {
    struct Case {
        int brightness;
        int expected;
    } cases[] = {{0, 128}, {50, 192}, {-30, 90}, {100, 255}, {-100, 0}, {25, 160}};
    // The expected values fit 128 + 1.28 × brightness, rounded and clamped: 50 gives 192, −30
    // gives 89.6 and so 90, and 100 gives 256 clamped to 255.
    for (const Case& c : cases) {
        FxSettings s;
        s.contrast = -100;
        s.brightness = c.brightness;
        const ToneTable t = MakeToneTable(s, FxLevels{});
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(t[size_t(i)], c.expected) << "brightness " << c.brightness << " value " << i;
    }
}

TEST(ToneTable, RoundsHalvesToEvenAndClamps) {
    FxSettings s;
    s.contrast = -50; // c = 0.25: (i - 128) / 4 + 128
    ToneTable t = MakeToneTable(s, FxLevels{});
    EXPECT_EQ(t[130], 128); // 128.5
    EXPECT_EQ(t[134], 130); // 129.5
    EXPECT_EQ(t[126], 128); // 127.5
    EXPECT_EQ(t[122], 126); // 126.5
    EXPECT_EQ(t[0], 96);
    s.contrast = 100; // c = 4
    t = MakeToneTable(s, FxLevels{});
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    // (130 − 128) × 4 + 128 = 136; 0 and 255 land outside the range and are clamped.
    EXPECT_EQ(t[130], 136);
    // Default settings give the identity table.
    EXPECT_EQ(MakeToneTable(FxSettings{}, FxLevels{})[77], 77);
}

TEST(ToneTable, StretchesTheLevelsOnlyWhenAutomaticAndKnown) {
    const FxLevels levels{50, 200, true};
    FxSettings s;
    s.autoLevels = true;
    ToneTable t = MakeToneTable(s, levels);
    EXPECT_EQ(t[50], 0);
    EXPECT_EQ(t[20], 0);
    EXPECT_EQ(t[200], 255);
    // The stretch maps 50..200 onto 0..255: 125 gives 75 × 255 / 150 = 127.5, which rounds to 128.
    EXPECT_EQ(t[125], 128); // 127.5
    // 50 × 255 / 150 = 85 exactly.
    EXPECT_EQ(t[100], 85);
    // Not yet computed, or automatic levels off: no stretch.
    EXPECT_EQ(MakeToneTable(s, FxLevels{50, 200, false})[100], 100);
    s.autoLevels = false;
    EXPECT_EQ(MakeToneTable(s, levels)[100], 100);
}

TEST(AutoLevels, CentralSampleTails) {
    struct Case {
        const char* what;
        QImage image;
        int low, high;
    } cases[] = {
        {"two halves", Gray(400, 300, 60, 180), 60, 180},
        // Levels closer than 16 are no stretch at all.
        {"nearly uniform", Gray(400, 300, 120, 130), 0, 255},
        {"uniform", Gray(50, 50, 90, 90), 0, 255},
        {"under 10 pixels wide", Gray(9, 300, 10, 240), 0, 255},
    };
    // computed is set even when no stretch results, and 0 and 255 then leave the tone table
    // unchanged.
    for (const Case& c : cases) {
        const FxLevels l = ComputeAutoLevels(c.image);
        EXPECT_TRUE(l.computed) << c.what;
        EXPECT_EQ(l.low, c.low) << c.what;
        EXPECT_EQ(l.high, c.high) << c.what;
    }
    // Only the part from 20 % to 80 % counts: a black frame around mid grey halves is ignored.
    QImage framed = Gray(500, 500, 70, 160);
    // The frame covers everything below 90 and from 410 up on each axis, wholly outside the
    // sampled band from 100 to 400 of the 500 px.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            if (x < 90 || x >= 410 || y < 90 || y >= 410) framed.setPixel(x, y, qRgb(0, 0, 0));
    const FxLevels f = ComputeAutoLevels(framed);
    EXPECT_EQ(f.low, 70);
    EXPECT_EQ(f.high, 160);
    // Luminance weighs red 3, green 6, blue 1.
    QImage colour(100, 100, QImage::Format_RGB32);
    colour.fill(qRgb(100, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x)
            colour.setPixel(x, y, qRgb(0, 100, 0));
    // Left half 100 × 3 / 10 = 30, right half 100 × 6 / 10 = 60.
    const FxLevels cl = ComputeAutoLevels(colour);
    EXPECT_EQ(cl.low, 30);
    EXPECT_EQ(cl.high, 60);
}

TEST(Sharpen, KnownPixelsAtEachStrength) {
    // 3 x 3: the centre pixel's blue, green and red each meet other neighbours; the fourth byte
    // of every pixel is 0x12. Border pixels are copied.
    const quint32 a = 0x12000000;
    const QImage src = Pixels(3, 3,
                              {a | 0x010203, a | 0x503C3C, a | 0x040506, // up:    r 80  g 60 b 60
                               a | 0x3C3C3C, a | 0x643232,
                               a | 0x46C83D, // left 60 | centre r 100 g 50 b 50 | right r 70 g 200 b 61
                               a | 0x070809, a | 0x5A3C3C, a | 0x0A0B0C}); // down:  r 90  g 60 b 60
    struct Case {
        int strength;
        int r, g, b;
    } cases[] = {
        // red 4·100 − 300 = 100; green 200 − 380 = −180; blue 200 − 241 = −41 (−20 at 1, not −21)
        {1, 150, 0, 30},
        {2, 200, 0, 9},
        {3, 250, 0, 0},
    };
    // The rule is p + strength × (4p − neighbours) / 2, with the division truncating toward zero:
    // blue at strength 2 is 50 + (−82) / 2 = 9, and at 3 it is 50 − 61, clamped to 0.
    for (const Case& c : cases)
        BothThreadings([&](bool two) {
            QImage dst;
            ASSERT_TRUE(SharpenImage(src, dst, c.strength, {}));
            const quint32 p = Px(dst, 1, 1);
            EXPECT_EQ(int((p >> 16) & 0xFF), c.r) << c.strength << two;
            EXPECT_EQ(int((p >> 8) & 0xFF), c.g) << c.strength;
            EXPECT_EQ(int(p & 0xFF), c.b) << c.strength;
            // The fourth byte of the centre is kept, not set to opaque.
            EXPECT_EQ(p >> 24, 0x12u);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                    if (x != 1 || y != 1) {
                        EXPECT_EQ(Px(dst, x, y), Px(src, x, y)) << x << "," << y;
                    }
        });
    // Clamping above: a bright centre among dark neighbours.
    QImage bright(3, 3, QImage::Format_RGB32);
    // The centre gives 200 + (800 − 80) / 2 = 560 for every channel, clamped to 255.
    bright.fill(qRgb(20, 20, 20));
    bright.setPixel(1, 1, qRgb(200, 200, 200));
    QImage out;
    ASSERT_TRUE(SharpenImage(bright, out, 1, {}));
    EXPECT_EQ(out.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(Sharpen, TwoThreadsGiveTheSinglePassPixels) {
    const QImage src = Noise(701, 537, 7);
    for (int s = 1; s <= 3; ++s) {
        QImage one, two;
        SetFxThreads(false);
        ASSERT_TRUE(SharpenImage(src, one, s, {}));
        SetFxThreads(true);
        ASSERT_TRUE(SharpenImage(src, two, s, {}));
        EXPECT_EQ(one, two) << s;
        // Every inner byte follows the rule (checked along one row, against the plain formula).
        const int y = 300;
        // Columns 1 to 699 are the inner ones of row 300; columns 0 and 700 are border and copied.
        for (int x = 1; x < 700; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                auto at = [&](int xx, int yy) { return int((Px(src, xx, yy) >> (8 * ch)) & 0xFF); };
                const int p = at(x, y);
                // The same formula as in the known-pixel cases, applied to each of the three lower
                // bytes.
                const int v = std::clamp(
                    p + (s * (4 * p - at(x - 1, y) - at(x + 1, y) - at(x, y - 1) - at(x, y + 1))) / 2, 0,
                    255);
                ASSERT_EQ(int((Px(one, x, y) >> (8 * ch)) & 0xFF), v) << x << " " << ch;
            }
    }
    // Leaves two threads on for the tests after this one.
    SetFxThreads(true);
}

TEST(ToneTable, PassIsTheSameOnTwoThreadsAndKeepsTheFourthByte) {
    const QImage src = Noise(1003, 611, 3);
    FxSettings s;
    s.brightness = 17;
    s.contrast = 35;
    const ToneTable t = MakeToneTable(s, FxLevels{});
    QImage one, two;
    SetFxThreads(false);
    ASSERT_TRUE(ApplyToneTable(src, one, t, {}));
    SetFxThreads(true);
    ASSERT_TRUE(ApplyToneTable(src, two, t, {}));
    EXPECT_EQ(one, two);
    // Every 97th pixel of row 400 is checked: the fourth byte is unchanged, and red and blue come
    // from the table.
    for (int x = 0; x < 1003; x += 97) {
        const quint32 p = Px(src, x, 400), q = Px(one, x, 400);
        EXPECT_EQ(q >> 24, p >> 24);
        EXPECT_EQ((q >> 16) & 0xFF, t[(p >> 16) & 0xFF]);
        EXPECT_EQ(q & 0xFF, t[p & 0xFF]);
    }
}

TEST(ToneSharpen, RowByRowIsTheTonePassThenTheSharpening) {
    struct Case {
        int w, h;
    } sizes[] = {{3, 3}, {5, 4}, {701, 537}, {1920, 83}};
    FxSettings s;
    s.brightness = -22;
    s.contrast = 45;
    const ToneTable t = MakeToneTable(s, FxLevels{});
    for (const Case& c : sizes) {
        // The sizes include the smallest with one inner pixel, uneven sizes, and a short, wide
        // image.
        const QImage src = Noise(c.w, c.h, quint32(c.w * 7 + c.h));
        for (int strength = 1; strength <= 3; ++strength)
            BothThreadings([&](bool two) {
                QImage toned, expected, fused;
                ASSERT_TRUE(ApplyToneTable(src, toned, t, {}));
                ASSERT_TRUE(SharpenImage(toned, expected, strength, {}));
                // The fused pass has to match tone-then-sharpen exactly, on both threadings and at
                // every strength.
                ASSERT_TRUE(ToneSharpenImage(src, fused, t, strength, {}));
                EXPECT_EQ(fused, expected) << c.w << "x" << c.h << " s" << strength << " threads " << two;
            });
    }
}

TEST(ApplyFx, NothingToDoWithAllAdjustmentsZero) {
    FxSettings s;
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(FxActive(s));
    // A disabled setting is inactive whatever its adjustments are.
    s.enabled = false;
    s.brightness = 40;
    EXPECT_FALSE(FxActive(s));
    struct Case {
        int b, c, sh;
        bool autoOn;
    } on[] = {{1, 0, 0, false}, {0, -1, 0, false}, {0, 0, 1, false}, {0, 0, 0, true}};
    for (const Case& c : on) {
        FxSettings a;
        a.brightness = c.b;
        a.contrast = c.c;
        a.sharpen = c.sh;
        a.autoLevels = c.autoOn;
        EXPECT_TRUE(FxActive(a));
    }
    const QImage before = Noise(64, 48, 11);
    QImage surface = before;
    FxWork work;
    // The true allows sharpening and {} gives no interruption check; inactive settings finish at
    // once and leave the surface as it was.
    EXPECT_TRUE(ApplyFx(surface, FxSettings{}, FxLevels{}, true, {}, work));
    EXPECT_EQ(surface, before);
}

TEST(ApplyFx, InterruptedPassLeavesTheSurfaceAsDrawn) {
    const QImage before = Noise(600, 400, 5);
    FxSettings s;
    s.brightness = 30;
    s.sharpen = 2;
    // Input arrives at once, later in the tone pass, or only during sharpening.
    for (int stopAt : {1, 3, 5}) {
        BothThreadings([&](bool two) {
            QImage surface = before;
            FxWork work;
            int asked = 0;
            const bool finished = ApplyFx(
                surface, s, FxLevels{}, true, [&] { return ++asked >= stopAt; }, work);
            EXPECT_FALSE(finished) << stopAt << two;
            // An interrupted pass writes nothing to the surface, whichever stage it stopped in.
            EXPECT_EQ(surface, before) << stopAt;
        });
    }
    // Surfaces of two pixels or less are left alone and count as done.
    QImage thin = Noise(2, 50, 1);
    const QImage thinBefore = thin;
    FxWork work;
    // The check would stop at once, yet a 2 px wide surface is reported finished and left
    // untouched.
    EXPECT_TRUE(ApplyFx(
        thin, s, FxLevels{}, true, [] { return true; }, work));
    EXPECT_EQ(thin, thinBefore);
    // Without sharpening allowed, only the tones change.
    QImage surface = before;
    // false forbids sharpening, so only the tone table is applied.
    ASSERT_TRUE(ApplyFx(surface, s, FxLevels{}, false, {}, work));
    QImage toned;
    ASSERT_TRUE(ApplyToneTable(before, toned, MakeToneTable(s, FxLevels{}), {}));
    EXPECT_EQ(surface, toned);
    // surface = before resets the surface inside the call, this time with sharpening allowed, so
    // the result should be the toned image sharpened at strength 2.
    ASSERT_TRUE(ApplyFx(surface = before, s, FxLevels{}, true, {}, work));
    QImage sharp;
    ASSERT_TRUE(SharpenImage(toned, sharp, 2, {}));
    EXPECT_EQ(surface, sharp);
}

namespace {
struct KeyCatcher : QObject {
    QList<int> keys;
    // Records the key of every press that actually reaches the object, in order of delivery.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
        return QObject::event(e);
    }
};
} // namespace

TEST(UserInput, WaitingKeyInterruptsAndIsDeliveredAfterThePass) {
    KeyCatcher target;
    EXPECT_FALSE(UserInputPending());
    // Posted events only wait in the queue until the event loop handles them.
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier));
    {
        // Inside the scope the queued keys count as pending input and stop the pass, but they are
        // not delivered to their target.
        InputHoldScope scope;
        FxSettings s;
        s.contrast = 20;
        QImage surface = Noise(400, 400, 2);
        const QImage before = surface;
        FxWork work;
        EXPECT_FALSE(ApplyFx(
            surface, s, FxLevels{}, true, [] { return UserInputPending(); }, work));
        EXPECT_EQ(surface, before);
        // Held back, not run in the middle of the pass.
        EXPECT_TRUE(target.keys.isEmpty());
        EXPECT_TRUE(UserInputPending());
    }
    // Once the scope has ended, processing events delivers both keys in the order they were
    // posted, and nothing is left pending.
    QCoreApplication::processEvents();
    EXPECT_EQ(target.keys, (QList<int>{Qt::Key_A, Qt::Key_B}));
    EXPECT_FALSE(UserInputPending());
}

TEST(FxSettingsStore, DefaultsRoundTripAndRanges) {
    TempProgramFolder dir;
    // The keys are deleted first, so the defaults are read and not values left by an earlier test.
    for (const char* k : {"Jasnosc", "Kontrast", "Wyostrzanie", "Auto", "Wlaczone"})
        DeleteSetting(QStringLiteral("Obraz"), QLatin1String(k));
    FxSettings d = ReadFxSettings();
    EXPECT_EQ(d.brightness, 0);
    EXPECT_EQ(d.contrast, 0);
    EXPECT_EQ(d.sharpen, 0);
    EXPECT_FALSE(d.autoLevels);
    EXPECT_TRUE(d.enabled);

    // The fields in order are brightness, contrast, sharpen, autoLevels and enabled, as the reads
    // below confirm.
    FxSettings s{-35, 60, 2, true, false};
    SaveFxSettings(s);
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Jasnosc")), QStringLiteral("-35"));
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Auto")), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Wlaczone")), QStringLiteral("0"));
    const FxSettings r = ReadFxSettings();
    EXPECT_EQ(r.brightness, -35);
    EXPECT_EQ(r.contrast, 60);
    EXPECT_EQ(r.sharpen, 2);
    EXPECT_TRUE(r.autoLevels);
    EXPECT_FALSE(r.enabled);

    // Values edited by hand past their range are brought back into it.
    SaveSetting(QStringLiteral("Obraz"), QStringLiteral("Jasnosc"), QStringLiteral("250"));
    // The leading −300 of "-300x" is read and clamped to −100, since falling back to the default
    // would give 0.
    SaveSetting(QStringLiteral("Obraz"), QStringLiteral("Kontrast"), QStringLiteral("-300x"));
    SaveSetting(QStringLiteral("Obraz"), QStringLiteral("Wyostrzanie"), QStringLiteral("7"));
    // Brightness and contrast are clamped to −100..100 and sharpening to 0..3.
    const FxSettings c = ReadFxSettings();
    EXPECT_EQ(c.brightness, 100);
    EXPECT_EQ(c.contrast, -100);
    EXPECT_EQ(c.sharpen, 3);
}
