#pragma once

#include <QImage>
#include <array>
#include <functional>

namespace mero {

// The adjustments applied to what the viewer shows, as kept in the settings section "Obraz".
struct FxSettings {
    int brightness = 0;      // "Jasnosc", -100 to 100
    int contrast = 0;        // "Kontrast", -100 to 100
    int sharpen = 0;         // "Wyostrzanie", 0 to 3
    bool autoLevels = false; // "Auto"
    bool enabled = true;     // "Wlaczone"
};

// Switched on and at least one adjustment asked for.
bool FxActive(const FxSettings& s);
// The sun icon of the icon bar: switches the enhancement; switched on with nothing set, it also
// switches the automatic levels on.
void ToggleFxEnabled(FxSettings& s);
// The sharpening icon: one level up (+1) or down (-1), cyclic over 0 to 3; a level above 0
// switches the enhancement on.
void StepSharpen(FxSettings& s, int delta);

// The "Obraz" group; values outside their range are brought back into it.
FxSettings ReadFxSettings();
void SaveFxSettings(const FxSettings& s);

// The automatic levels of one scan.
struct FxLevels {
    int low = 0;
    int high = 255;
    bool computed = false;
};

// The levels of a buffer: 1 % of the central sample's pixels darker than `low`, 1 % brighter
// than `high`; levels closer than 16 give 0 and 255. Buffers under 10 pixels either way give
// 0 and 255 as well. The result is always marked computed.
FxLevels ComputeAutoLevels(const QImage& buffer);

// Halves go to the even neighbour.
int RoundHalfEven(double v);

using ToneTable = std::array<uchar, 256>;
// Levels stretch (when automatic levels are on and known), then contrast about 128 and
// brightness.
ToneTable MakeToneTable(const FxSettings& s, const FxLevels& levels);

// Asked between pieces of a pass; true stops the pass.
using InputProbe = std::function<bool()>;

// Pixel arrays a pass works in, kept between passes so that a redraw allocates nothing.
struct FxWork {
    QImage tone;
    QImage sharp;
};

// The pixel passes over 32-bit images (blue, green, red; the fourth byte is carried over as it
// is). `dst` gets src's size. They give false when `pending` asked to stop; `dst` is then
// incomplete. The work may be split by rows over two threads; the pixels are the same.
bool ApplyToneTable(const QImage& src, QImage& dst, const ToneTable& table, const InputProbe& pending);
// new = p + s·(4p − left − right − up − down) ÷ 2, truncated toward zero, from the
// unsharpened neighbours, clamped to 0..255; the border rows and columns are copied.
bool SharpenImage(const QImage& src, QImage& dst, int strength, const InputProbe& pending);

// Both at once, row by row: the same pixels as the tone pass followed by the sharpening, without
// the toned frame in between.
bool ToneSharpenImage(const QImage& src, QImage& dst, const ToneTable& table, int strength,
                      const InputProbe& pending);

// Enhances a drawn surface in place: the tone table when brightness, contrast or automatic
// levels are set, then sharpening when allowed and asked for. Gives false when interrupted, and
// then the surface is left exactly as it was. Surfaces of 2 pixels or less either way are left
// alone (finished).
bool ApplyFx(QImage& surface, const FxSettings& s, const FxLevels& levels, bool allowSharpen,
             const InputProbe& pending, FxWork& work);

// Whether two threads are used for the pixel passes (on by default when the machine has
// more than one core); off gives the single-threaded run of the same rule.
void SetFxThreads(bool twoThreads);
bool FxThreads();

} // namespace mero
