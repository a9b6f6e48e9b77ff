// The enhancement on a 1920 x 1080 viewport against its floors measured in the same run: a frame
// copy, a plain 256-entry table pass and a plain 4-neighbour sharpen over the frame, and the
// smooth scale of the scan into the viewport. The goal: a full redraw with everything on within
// 1.3 times the smooth scale + table pass + sharpen pass; BM_FullRedrawAllOn reports that ratio
// from interleaved rounds (medians), so load on the machine falls on both sides alike.
#include "model/EntryTable.h"
#include "viewer/ScanView.h"
#include "viewer/modImageFx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

using namespace mero;

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

// A dark, faded A4 page at 300 dpi with ruled lines and blotches.
QImage DarkPage() {
    QImage img(2480, 3508, QImage::Format_RGB32);
    QRandomGenerator rng(5);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = 70 + int(rng.bounded(12u));
            line[x] = qRgb(g + 8, g + 4, g - 6);
        }
    }
    QPainter p(&img);
    p.setPen(QPen(QColor(25, 20, 18), 3));
    for (int y = 200; y < img.height() - 200; y += 70)
        p.drawLine(150 + (y * 7) % 300, y, img.width() - 150 - (y * 3) % 400, y);
    return img;
}

struct Scene {
    QTemporaryDir dir;
    EntryTable table;
    QImage frame;
    Scene() {
        QDir::setCurrent(dir.path());
        IndexEntry e = MakeScanEntry(QStringLiteral("12"), QStringLiteral("345"), QStringLiteral("1"),
                                     QStringLiteral("7"), QStringLiteral("99"), QStringLiteral("/p/1/"), 1,
                                     QStringLiteral("bench"));
        const QImage page = DarkPage();
        QDir().mkpath(QFileInfo(ScanRelPath(e)).path());
        QImageWriter w(ScanRelPath(e), "jpg");
        w.setQuality(90);
        w.write(page);
        table.append(e);
        frame = page.copy(0, 0, kW, kH);
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

// ---- floors: the plainest form of each step -----------------------------------------------

// Qt's drawing may leave the AVX registers' upper halves in use, which slows SSE loops; the
// floors are measured clean, as the program's own passes run.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ZeroUpperHalves() {
    _mm256_zeroupper();
}
void CleanVectorState() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) ZeroUpperHalves();
}
#else
void CleanVectorState() {}
#endif

void FloorCopy(const QImage& src, QImage& dst) {
    CleanVectorState();
    std::memcpy(dst.bits(), src.constBits(), size_t(src.sizeInBytes()));
}

void FloorTable(const QImage& src, QImage& dst, const uchar* t) {
    CleanVectorState();
    const auto* s = reinterpret_cast<const quint32*>(src.constBits());
    auto* d = reinterpret_cast<quint32*>(dst.bits());
    const qint64 n = qint64(src.width()) * src.height();
    for (qint64 i = 0; i < n; ++i) {
        const quint32 p = s[i];
        d[i] = (p & 0xFF000000u) | (quint32(t[(p >> 16) & 0xFF]) << 16) | (quint32(t[(p >> 8) & 0xFF]) << 8) |
               t[p & 0xFF];
    }
}

void FloorSharpen(const QImage& src, QImage& dst) {
    CleanVectorState();
    const int w = src.width(), h = src.height();
    const int bytes = w * 4;
    for (int y = 1; y < h - 1; ++y) {
        const uchar* up = src.constScanLine(y - 1);
        const uchar* cur = src.constScanLine(y);
        const uchar* dn = src.constScanLine(y + 1);
        uchar* out = dst.scanLine(y);
        for (int j = 4; j < bytes - 4; ++j) {
            const int p = cur[j];
            const int v = p + (4 * p - cur[j - 4] - cur[j + 4] - up[j] - dn[j]) / 2;
            out[j] = uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

ToneTable SomeTable() {
    FxSettings s;
    s.brightness = 12;
    s.contrast = 30;
    return MakeToneTable(s, FxLevels{});
}

void BM_FloorFrameCopy(benchmark::State& state) {
    const QImage& src = TheScene().frame;
    QImage dst(src.size(), src.format());
    for (auto _ : state) {
        FloorCopy(src, dst);
        benchmark::DoNotOptimize(dst.bits());
    }
}
BENCHMARK(BM_FloorFrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorTablePass(benchmark::State& state) {
    const QImage& src = TheScene().frame;
    QImage dst(src.size(), src.format());
    const ToneTable t = SomeTable();
    for (auto _ : state) {
        FloorTable(src, dst, t.data());
        benchmark::DoNotOptimize(dst.bits());
    }
}
BENCHMARK(BM_FloorTablePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorSharpen(benchmark::State& state) {
    const QImage& src = TheScene().frame;
    QImage dst(src.size(), src.format());
    for (auto _ : state) {
        FloorSharpen(src, dst);
        benchmark::DoNotOptimize(dst.bits());
    }
}
BENCHMARK(BM_FloorSharpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the program's passes (arg: 1 = two threads) -------------------------------------------

void BM_ToneTablePass(benchmark::State& state) {
    SetFxThreads(state.range(0) == 1);
    const QImage& src = TheScene().frame;
    QImage dst;
    const ToneTable t = SomeTable();
    for (auto _ : state) {
        ApplyToneTable(src, dst, t, [] { return false; });
        benchmark::DoNotOptimize(dst.bits());
    }
}
BENCHMARK(BM_ToneTablePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SharpenPass(benchmark::State& state) {
    SetFxThreads(state.range(0) == 1);
    const QImage& src = TheScene().frame;
    QImage dst;
    for (auto _ : state) {
        SharpenImage(src, dst, 3, [] { return false; });
        benchmark::DoNotOptimize(dst.bits());
    }
}
BENCHMARK(BM_SharpenPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- whole redraws --------------------------------------------------------------------------

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Full redraws of the scan in a 1920 x 1080 viewport with automatic levels, brightness,
// contrast and the strongest sharpening. range(0): zoom in percent; range(1): 1 = two threads.
void BM_FullRedrawAllOn(benchmark::State& state) {
    Scene& sc = TheScene();
    SetFxThreads(state.range(1) == 1);
    ScanView view;
    view.SetViewportSize(QSize(kW, kH));
    view.ShowScan(sc.table, 0);
    view.SetView(state.range(0) / 100.0, 0.5, 0.5);
    const SourceRect src = view.CurrentSourceRect();
    FxSettings& s = view.Fx().Settings();
    view.Fx().userInputPending = [] { return false; };
    auto allOn = [&] { s = FxSettings{15, 25, 3, true, true}; };
    auto allOff = [&] { s = FxSettings{}; };
    allOn();
    view.DrawView(src, false); // the levels, once per scan
    for (auto _ : state) {
        view.DrawView(src, false);
        benchmark::DoNotOptimize(view.Surface().constBits());
    }
    // Interleaved rounds: the full redraw, then its floors (smooth scale alone, table pass,
    // sharpen pass over a viewport-sized frame).
    QImage frame = view.Surface().copy(), out(frame.size(), frame.format());
    const ToneTable t = SomeTable();
    std::vector<double> full, smooth, table, sharpen;
    QElapsedTimer clock;
    for (int i = 0; i < 15; ++i) {
        allOn();
        clock.start();
        view.DrawView(src, false);
        full.push_back(clock.nsecsElapsed() / 1e6);
        allOff();
        clock.start();
        view.DrawView(src, false);
        smooth.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        FloorTable(frame, out, t.data());
        table.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        FloorSharpen(frame, out);
        sharpen.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double floors = Median(smooth) + Median(table) + Median(sharpen);
    state.counters["full_ms"] = Median(full);
    state.counters["smooth_ms"] = Median(smooth);
    state.counters["floor_sum_ms"] = floors;
    state.counters["ratio"] = Median(full) / floors;
    view.StopDrawing();
    SetFxThreads(true);
}
BENCHMARK(BM_FullRedrawAllOn)
    ->Args({13, 0})
    ->Args({13, 1})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reduced preview of the whole scan, enhanced (once per scan or tone change).
void BM_BuildPreview(benchmark::State& state) {
    Scene& sc = TheScene();
    ScanView view;
    view.SetViewportSize(QSize(kW, kH));
    view.ShowScan(sc.table, 0);
    view.Fx().Settings() = FxSettings{15, 25, 3, true, true};
    view.Fx().userInputPending = [] { return false; };
    for (auto _ : state) {
        view.Fx().ResetPreview();
        view.Fx().BuildPreview();
        benchmark::DoNotOptimize(view.Fx().Preview().constBits());
    }
    view.StopDrawing();
}
BENCHMARK(BM_BuildPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// Quick drawing (panning) stretches the ready preview: arg is the zoom in percent.
void BM_QuickRedrawFromPreview(benchmark::State& state) {
    Scene& sc = TheScene();
    ScanView view;
    view.SetViewportSize(QSize(kW, kH));
    view.ShowScan(sc.table, 0);
    view.Fx().Settings() = FxSettings{15, 25, 3, true, true};
    view.Fx().userInputPending = [] { return false; };
    view.Fx().BuildPreview();
    view.SetView(state.range(0) / 100.0, 0.5, 0.5);
    const SourceRect src = view.CurrentSourceRect();
    for (auto _ : state) {
        view.DrawView(src, true);
        benchmark::DoNotOptimize(view.Surface().constBits());
    }
    view.StopDrawing();
}
BENCHMARK(BM_QuickRedrawFromPreview)
    ->Arg(13)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
