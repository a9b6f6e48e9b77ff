/*
 * Enhances the drawn view with a 256-entry tone table built from brightness, contrast and
 * automatic levels, and with a four-neighbour sharpening, alone or fused into one pass, and stores
 * their settings. ApplyFx picks the pass, writes into a work image of FxWork and swaps it into the
 * surface only when the pass reached the end; a pass that gives way to input returns false and
 * nothing is swapped. Each pass splits its rows between the calling thread, the only one that asks
 * the input probe, and a helper thread that stops when told.
 */
#include "viewer/modImageFx.h"

#include "platform/SettingsStore.h"
#include "viewer/ViewMath.h"

#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace mero {

namespace {

// The settings section shared by all five enhancement keys read and saved below.
const QString kSection = QStringLiteral("Obraz");

// Starts from the machine's thread count; SetFxThreads overrides it, and each SplitRows reads it
// anew.
std::atomic<bool> g_twoThreads{std::thread::hardware_concurrency() > 1};

// Below this many pixels a second thread costs more than it saves.
constexpr qint64 kSplitPixels = 150'000;
// The tone pass asks for input after every this many pixels, the sharpening before every row
// whose number is a multiple of kSharpenRowStep.
constexpr qint64 kTonePixelStep = 65'536;
constexpr int kSharpenRowStep = 16;
// The automatic levels' sample, and the 1 % tails of its histogram.
constexpr int kSampleSide = 256;
// 256 × 256 / 100 = 655 sample pixels make up each tail.
constexpr int kTailPixels = kSampleSide * kSampleSide / 100;
// Levels closer than this fall back to the full 0–255 range, so a nearly flat scan is not
// stretched.
constexpr int kMinLevelSpread = 16;

// Both formats hold one 32-bit word per pixel with the colour in its low three bytes, which every
// pass below indexes directly.
bool IsPixelArray(const QImage& img) {
    return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ZeroUpperHalves() {
    _mm256_zeroupper();
}
// Qt's drawing may leave the upper halves of the AVX registers in use; the SSE loops of the
// passes would then pay for it on every instruction (twice the time of a whole pass here).
void CleanVectorState() {
    // The processor test runs once; later calls only read the cached answer.
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) ZeroUpperHalves();
}
#else
void CleanVectorState() {}
#endif

// The input test may run events (and so Qt's drawing) in the middle of a pass.
bool Ask(const InputProbe& pending) {
    // An empty probe never stops a pass.
    const bool stop = pending && pending();
    CleanVectorState();
    return stop;
}

void MatchShape(const QImage& src, QImage& dst) {
    // Reallocates only on a change of size or format, so a work image is reused from one call to
    // the next.
    if (dst.size() != src.size() || dst.format() != src.format()) dst = QImage(src.size(), src.format());
}

// Runs body(firstRow, endRow, stop, onUiThread) over [begin, end): the upper half on the calling
// thread, which alone may ask for input, the lower half on a helper thread, which watches `stop`.
template <class Body> bool SplitRows(int begin, int end, qint64 pixelsPerRow, Body&& body) {
    std::atomic<bool> stop{false};
    const int rows = end - begin;
    // Small jobs stay on one thread: 400 rows of 300 pixels, 120 000 in all, are done by the
    // caller alone.
    if (!g_twoThreads.load() || rows < 2 || qint64(rows) * pixelsPerRow < kSplitPixels)
        return body(begin, end, stop, true);
    const int mid = begin + rows / 2;
    // The body runs on both threads at once over disjoint rows, and the helper is joined before
    // any return, so the captured references stay valid.
    std::thread helper([&] { body(mid, end, stop, false); });
    const bool finished = body(begin, mid, stop, true);
    // The helper returns false only when this flag is set, so the calling thread's result stands
    // for both halves.
    if (!finished) stop.store(true);
    helper.join();
    return finished;
}

// The top byte is kept; each colour byte is mapped through the same table.
inline quint32 TonePixel(quint32 p, const uchar* t) {
    return (p & 0xFF000000u) | (quint32(t[(p >> 16) & 0xFF]) << 16) | (quint32(t[(p >> 8) & 0xFF]) << 8) |
           quint32(t[p & 0xFF]);
}

void ToneRun(const quint32* s, quint32* d, qint64 from, qint64 to, const uchar* t) {
    for (qint64 k = from; k < to; ++k)
        d[k] = TonePixel(s[k], t);
}

// A four-neighbour Laplacian added with weight S/2, truncated toward zero: p 100 with neighbours
// 90 gives 4·100 − 360 = 40, so 120 at S 1, 140 at S 2, 160 at S 3.
template <int S> void SharpenRow(const uchar* up, const uchar* cur, const uchar* dn, uchar* out, int bytes) {
    // The first and last pixels of the row have no side neighbour and are copied.
    std::memcpy(out, cur, 4);
    std::memcpy(out + bytes - 4, cur + bytes - 4, 4);
    for (int j = 4; j < bytes - 4; ++j) {
        const int p = cur[j];
        const int v = p + (S * (4 * p - cur[j - 4] - cur[j + 4] - up[j] - dn[j])) / 2;
        out[j] = uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    // The fourth byte of each pixel is carried over untouched.
    for (int j = 7; j < bytes - 4; j += 4)
        out[j] = cur[j];
}

// Strengths above 2 go to the S 3 variant, so the constant weight is built into each loop.
void SharpenRowS(int s, const uchar* up, const uchar* cur, const uchar* dn, uchar* out, int bytes) {
    switch (s) {
    case 1:
        SharpenRow<1>(up, cur, dn, out, bytes);
        break;
    case 2:
        SharpenRow<2>(up, cur, dn, out, bytes);
        break;
    default:
        SharpenRow<3>(up, cur, dn, out, bytes);
        break;
    }
}

} // namespace

bool FxActive(const FxSettings& s) {
    return s.enabled && (s.brightness != 0 || s.contrast != 0 || s.sharpen != 0 || s.autoLevels);
}

// Enabling with every setting at zero turns automatic levels on, so FxActive then reports true.
void ToggleFxEnabled(FxSettings& s) {
    s.enabled = !s.enabled;
    if (s.enabled && s.brightness == 0 && s.contrast == 0 && s.sharpen == 0 && !s.autoLevels)
        s.autoLevels = true;
}

void StepSharpen(FxSettings& s, int delta) {
    // Wraps within 0–3: 3 + 1 gives 0, 0 − 1 gives 3; stepping down to 0 leaves enabled as it was.
    s.sharpen = ((s.sharpen + delta) % 4 + 4) % 4;
    if (s.sharpen > 0) s.enabled = true;
}

// Stored values outside their ranges are clamped, so a brightness of 250 is read as 100.
FxSettings ReadFxSettings() {
    FxSettings s;
    s.brightness = std::clamp(GetSettingInt(kSection, QStringLiteral("Jasnosc")), -100, 100);
    s.contrast = std::clamp(GetSettingInt(kSection, QStringLiteral("Kontrast")), -100, 100);
    s.sharpen = std::clamp(GetSettingInt(kSection, QStringLiteral("Wyostrzanie")), 0, 3);
    s.autoLevels = GetSettingFlag(kSection, QStringLiteral("Auto"));
    s.enabled = GetSettingFlag(kSection, QStringLiteral("Wlaczone"));
    return s;
}

void SaveFxSettings(const FxSettings& s) {
    SaveSettingInt(kSection, QStringLiteral("Jasnosc"), s.brightness);
    SaveSettingInt(kSection, QStringLiteral("Kontrast"), s.contrast);
    SaveSettingInt(kSection, QStringLiteral("Wyostrzanie"), s.sharpen);
    SaveSettingFlag(kSection, QStringLiteral("Auto"), s.autoLevels);
    SaveSettingFlag(kSection, QStringLiteral("Wlaczone"), s.enabled);
}

int RoundHalfEven(double v) {
    return int(Nearest(v));
}

FxLevels ComputeAutoLevels(const QImage& buffer) {
    FxLevels l;
    l.computed = true;
    const int w = buffer.width(), h = buffer.height();
    // The result is marked computed even here, so small images keep FxLevels' default range
    // instead of being sampled again.
    if (w < 10 || h < 10) return l;
    // The central part, from 20 % to 80 % of each side; integer products keep the halves exact.
    const int x0 = RoundHalfEven(w * 2 / 10.0), y0 = RoundHalfEven(h * 2 / 10.0);
    const int sw = std::min(w - x0, RoundHalfEven(w * 6 / 10.0));
    const int sh = std::min(h - y0, RoundHalfEven(h * 6 / 10.0));
    if (sw < 1 || sh < 1) return l;
    QImage source = buffer;
    // Converted so the part below can step four bytes per pixel.
    if (!IsPixelArray(source)) source = buffer.convertToFormat(QImage::Format_RGB32);
    // A view of the central part without copying it.
    const QImage part(source.constBits() + qsizetype(y0) * source.bytesPerLine() + qsizetype(x0) * 4, sw, sh,
                      source.bytesPerLine(), source.format());
    // Stretched to a square of fixed size whatever the scan's shape, so every histogram counts 65
    // 536 pixels and kTailPixels fits it.
    const QImage sample =
        part.scaled(kSampleSide, kSampleSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    std::array<int, 256> hist{};
    for (int y = 0; y < sample.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(sample.constScanLine(y));
        for (int x = 0; x < sample.width(); ++x) {
            const quint32 p = line[x];
            // Weights 0.3, 0.6, 0.1 in integers; white gives (765 + 1530 + 255) / 10 = 255, the
            // top of the histogram.
            const int lum = (3 * int((p >> 16) & 0xFF) + 6 * int((p >> 8) & 0xFF) + int(p & 0xFF)) / 10;
            ++hist[size_t(lum)];
        }
    }
    int low = 0, high = 255;
    // low is the first level from the dark end at which the running count reaches 655; the next
    // loop finds high from the bright end.
    for (int i = 0, total = 0; i < 256; ++i) {
        total += hist[size_t(i)];
        if (total >= kTailPixels) {
            low = i;
            break;
        }
    }
    for (int i = 255, total = 0; i >= 0; --i) {
        total += hist[size_t(i)];
        if (total >= kTailPixels) {
            high = i;
            break;
        }
    }
    if (high - low < kMinLevelSpread) {
        low = 0;
        high = 255;
    }
    l.low = low;
    l.high = high;
    return l;
}

ToneTable MakeToneTable(const FxSettings& s, const FxLevels& levels) {
    // Contrast −100 gives c = 0 (every entry 128 plus brightness), 0 gives 1, 100 gives 4.
    const double f = (s.contrast + 100) / 100.0;
    const double c = f * f;
    const bool stretch = s.autoLevels && levels.computed && levels.high != levels.low;
    ToneTable t{};
    for (int i = 0; i < 256; ++i) {
        double v = i;
        // Example with low 20, high 220, contrast 0, brightness 10: i = 120 gives 127.5, then
        // 127.5 + 12.8 = 140.3, stored as 140; entries below low go negative and clamp to 0.
        if (stretch) v = double(i - levels.low) * 255.0 / double(levels.high - levels.low);
        v = (v - 128.0) * c + 128.0 + s.brightness * 1.28;
        v = std::clamp(v, 0.0, 255.0);
        t[size_t(i)] = uchar(RoundHalfEven(v));
    }
    return t;
}

bool ApplyToneTable(const QImage& src, QImage& dst, const ToneTable& table, const InputProbe& pending) {
    CleanVectorState();
    MatchShape(src, dst);
    if (src.isNull()) return true;
    const int w = src.width();
    const auto* s = reinterpret_cast<const quint32*>(src.constBits());
    auto* d = reinterpret_cast<quint32*>(dst.bits());
    const uchar* t = table.data();
    // 32-bit rows are contiguous, so the pixels can be counted through the whole array.
    return SplitRows(0, src.height(), w, [&](int r0, int r1, std::atomic<bool>& stop, bool ui) {
        qint64 k = qint64(r0) * w;
        const qint64 end = qint64(r1) * w;
        while (k < end) {
            // The pixel at each multiple of 65 536 is toned alone and followed by the check; the
            // rest run in whole blocks up to the next multiple.
            if (k % kTonePixelStep == 0) {
                d[k] = TonePixel(s[k], t);
                ++k;
                // A stopped pass leaves dst partly written; ApplyFx then does not swap it in.
                if (ui ? Ask(pending) : stop.load(std::memory_order_relaxed)) return false;
                continue;
            }
            const qint64 next = std::min(end, (k / kTonePixelStep + 1) * kTonePixelStep);
            ToneRun(s, d, k, next, t);
            k = next;
        }
        return true;
    });
}

bool SharpenImage(const QImage& src, QImage& dst, int strength, const InputProbe& pending) {
    CleanVectorState();
    MatchShape(src, dst);
    const int w = src.width(), h = src.height();
    if (src.isNull()) return true;
    const int bytes = w * 4;
    const qsizetype sbpl = src.bytesPerLine(), dbpl = dst.bytesPerLine();
    const uchar* s = src.constBits();
    uchar* d = dst.bits();
    // Images under 3 pixels a side, or strength 0, are copied row by row as they are.
    if (w < 3 || h < 3 || strength <= 0) {
        for (int y = 0; y < h; ++y)
            std::memcpy(d + y * dbpl, s + y * sbpl, size_t(bytes));
        return true;
    }
    // The first and last rows lack a neighbour above or below and are copied unsharpened.
    std::memcpy(d, s, size_t(bytes));
    std::memcpy(d + (h - 1) * dbpl, s + (h - 1) * sbpl, size_t(bytes));
    const int st = std::min(strength, 3);
    return SplitRows(1, h - 1, w, [&](int r0, int r1, std::atomic<bool>& stop, bool ui) {
        for (int y = r0; y < r1; ++y) {
            // Checked before rows 16, 32, 48 and so on; rows 1 to 15 run without a check.
            if (y % kSharpenRowStep == 0 && (ui ? Ask(pending) : stop.load(std::memory_order_relaxed)))
                return false;
            SharpenRowS(st, s + (y - 1) * sbpl, s + y * sbpl, s + (y + 1) * sbpl, d + y * dbpl, bytes);
        }
        return true;
    });
}

bool ToneSharpenImage(const QImage& src, QImage& dst, const ToneTable& table, int strength,
                      const InputProbe& pending) {
    MatchShape(src, dst);
    const int w = src.width(), h = src.height();
    if (src.isNull()) return true;
    // Without sharpening the fused pass reduces to the tone pass alone.
    if (w < 3 || h < 3 || strength <= 0) return ApplyToneTable(src, dst, table, pending);
    CleanVectorState();
    const uchar* t = table.data();
    const auto* s = reinterpret_cast<const quint32*>(src.constBits());
    auto* d = reinterpret_cast<quint32*>(dst.bits());
    const int bytes = w * 4;
    const int st = std::min(strength, 3);
    // The border rows are toned only.
    ToneRun(s, d, 0, w, t);
    ToneRun(s, d, qint64(h - 1) * w, qint64(h) * w, t);
    return SplitRows(1, h - 1, w, [&](int r0, int r1, std::atomic<bool>& stop, bool ui) {
        // Three toned rows at a time (y - 1, y, y + 1), so the toned frame never goes through
        // memory whole; the pixels are those of the tone pass followed by the sharpening.
        std::vector<quint32> ring(size_t(w) * 3);
        // Slots follow y mod 3, so rows y − 1, y and y + 1 always sit in three different slots.
        auto row = [&](int y) { return ring.data() + size_t(y % 3) * size_t(w); };
        auto tone = [&](int y) {
            const qint64 first = qint64(y) * w;
            quint32* out = row(y);
            for (int x = 0; x < w; ++x)
                out[x] = TonePixel(s[first + x], t);
        };
        // Each thread tones the row above its first row into its own ring, so a row at the split
        // is toned twice, once in each half.
        tone(r0 - 1);
        tone(r0);
        for (int y = r0; y < r1; ++y) {
            // Asked as often as the two separate passes would ask: every 16th row, and in every
            // row that holds a pixel counted by 65 536.
            const qint64 first = qint64(y + 1) * w;
            // first is where row y + 1 starts; with a width of 1000, row 65 spans 65 000–65 999
            // and crosses 65 536, so its check is due.
            const bool due = y % kSharpenRowStep == 0 ||
                             first / kTonePixelStep != (first + w - 1) / kTonePixelStep ||
                             first % kTonePixelStep == 0;
            if (due && (ui ? Ask(pending) : stop.load(std::memory_order_relaxed))) return false;
            tone(y + 1);
            SharpenRowS(st, reinterpret_cast<const uchar*>(row(y - 1)),
                        reinterpret_cast<const uchar*>(row(y)), reinterpret_cast<const uchar*>(row(y + 1)),
                        reinterpret_cast<uchar*>(d + qint64(y) * w), bytes);
        }
        return true;
    });
}

bool ApplyFx(QImage& surface, const FxSettings& s, const FxLevels& levels, bool allowSharpen,
             const InputProbe& pending, FxWork& work) {
    // Surfaces of 2 pixels or less a side are left as they are.
    if (surface.width() <= 2 || surface.height() <= 2) return true;
    const bool tone = s.brightness != 0 || s.contrast != 0 || s.autoLevels;
    const bool sharp = s.sharpen > 0 && allowSharpen;
    if (!tone && !sharp) return true;
    if (!IsPixelArray(surface)) surface = surface.convertToFormat(QImage::Format_RGB32);
    // After the swap the chosen work image holds the surface's old pixels, which MatchShape reuses
    // when the next surface has the same shape.
    QImage& out = sharp ? work.sharp : work.tone;
    bool finished;
    if (tone && sharp)
        finished = ToneSharpenImage(surface, out, MakeToneTable(s, levels), s.sharpen, pending);
    else if (tone)
        finished = ApplyToneTable(surface, out, MakeToneTable(s, levels), pending);
    else
        finished = SharpenImage(surface, out, s.sharpen, pending);
    if (!finished) return false;
    surface.swap(out);
    return true;
}

void SetFxThreads(bool twoThreads) {
    // Takes effect at the next pass; a pass already split keeps its threads.
    g_twoThreads.store(twoThreads);
}

bool FxThreads() {
    return g_twoThreads.load();
}

} // namespace mero
