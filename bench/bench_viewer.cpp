// Showing a large scan against libjpeg's own decode of it, a joined pair's peak memory, and quick
// and full redraws of a 1920 x 1080 viewport.
#include "BenchScans.h"

#include "model/EntryTable.h"
#include "viewer/ScanImage.h"
#include "viewer/ScanNavigation.h"
#include "viewer/ScanView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace mero;

namespace {

struct Fixture {
    QTemporaryDir dir;
    EntryTable table;
    EntryTable merged;
    Fixture() {
        QDir::setCurrent(dir.path());
        for (int n = 1; n <= 2; ++n) {
            IndexEntry e = MakeScanEntry(QStringLiteral("12"), QStringLiteral("345"), QStringLiteral("1"),
                                         QStringLiteral("7"), QStringLiteral("99"),
                                         QStringLiteral("/p/%1/").arg(n), n, QStringLiteral("bench"));
            bench::MakeArchiveScan(ScanRelPath(e), 6000, 8000, quint32(n));
            // The scan list caches the thumbnails of the rows it shows, as it does in the program.
            LoadOrMakeThumbnail(ScanRelPath(e), ThumbnailFolderOf(e));
            table.append(e);
        }
        merged = table;
        merged[0].merge = 1;
        // A unit of six scans to step through: the two pages again under other names.
        unit = table;
        for (int n = 3; n <= 6; ++n) {
            IndexEntry e = MakeScanEntry(QStringLiteral("12"), QStringLiteral("345"), QStringLiteral("1"),
                                         QStringLiteral("7"), QStringLiteral("99"),
                                         QStringLiteral("/p/%1/").arg(n), n, QStringLiteral("bench"));
            QFile::copy(ScanRelPath(table.at((n - 1) % 2)), ScanRelPath(e));
            LoadOrMakeThumbnail(ScanRelPath(e), ThumbnailFolderOf(e));
            unit.append(e);
        }
    }
    EntryTable unit;
    QString Path(int i) const { return ScanRelPath(table.at(i)); }
};

Fixture& Scans() {
    static Fixture f;
    return f;
}

// Peak resident memory since the last reset, in MB (Linux).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The floor: libjpeg's own decode into one buffer reused from scan to scan (both scans have the
// same size). The untimed first decode allocates it, so every timed one reuses it.
void BM_LibjpegDecodeFloor(benchmark::State& state) {
    Fixture& f = Scans();
    std::vector<unsigned char> buf;
    bench::LibjpegDecode(f.Path(1), 1, buf);
    int i = 0;
    for (auto _ : state) {
        bench::LibjpegDecode(f.Path(i), 1, buf);
        benchmark::DoNotOptimize(buf.data());
        i ^= 1;
    }
}
BENCHMARK(BM_LibjpegDecodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

void BM_LibjpegDecodeFreshBuffer(benchmark::State& state) {
    Fixture& f = Scans();
    int i = 0;
    for (auto _ : state) {
        std::vector<unsigned char> buf;
        bench::LibjpegDecode(f.Path(i), 1, buf);
        benchmark::DoNotOptimize(buf.data());
        i ^= 1;
    }
}
BENCHMARK(BM_LibjpegDecodeFreshBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

void BM_LoadScanPicture(benchmark::State& state) {
    Fixture& f = Scans();
    QImage buffer = LoadScanPicture(f.Path(1));
    int i = 0;
    for (auto _ : state) {
        buffer = LoadScanPicture(f.Path(i), &buffer);
        benchmark::DoNotOptimize(buffer.constBits());
        i ^= 1;
    }
}
BENCHMARK(BM_LoadScanPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Switching between two scans of a unit in a 1920 x 1080 viewport, drawn in full mode; with
// arg 1 the reduced-scale first picture is put up while the full decode runs.
void BM_ShowScan(benchmark::State& state) {
    Fixture& f = Scans();
    ScanView view;
    view.SetViewportSize(QSize(1920, 1080));
    view.SetEarlyPreview(state.range(0) == 1);
    // Every show decodes: nothing held from the show before.
    view.SetPrefetch(false);
    QElapsedTimer clock;
    double firstSum = 0;
    int firstCount = 0;
    QObject::connect(&view, &ScanView::surfaceChanged, &view, [&](bool now) {
        if (now) {
            firstSum += clock.nsecsElapsed() / 1e6;
            ++firstCount;
        }
    });
    clock.start();
    view.ShowScan(f.table, 1);
    firstSum = 0;
    firstCount = 0;
    int i = 0;
    for (auto _ : state) {
        clock.start();
        if (!view.ShowScan(f.table, i)) state.SkipWithError("not shown");
        i ^= 1;
    }
    if (firstCount) state.counters["first_pixels_ms"] = firstSum / firstCount;
}
BENCHMARK(BM_ShowScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A joined pair shown again and again in one view: the peak memory of the first show above what
// was in use before, against the raw pixels of both scans, and the time of the later shows,
// which decode into the same buffer.
void BM_ShowMergedPair(benchmark::State& state) {
    Fixture& f = Scans();
    ScanView view;
    view.SetViewportSize(QSize(1920, 1080));
    view.SetPrefetch(false);
    ResetPeak();
    const double before = PeakMB();
    if (!view.ShowScan(f.merged, 0)) state.SkipWithError("not shown");
    const double peak = PeakMB() - before;
    const double raw = 2.0 * 6000 * 8000 * 4 / (1024.0 * 1024.0);
    for (auto _ : state) {
        if (!view.ShowScan(f.merged, 0)) state.SkipWithError("not shown");
        benchmark::DoNotOptimize(view.Buffer().constBits());
    }
    state.counters["peak_extra_MB"] = peak;
    state.counters["raw_MB"] = raw;
    state.counters["peak_ratio"] = peak / raw;
}
BENCHMARK(BM_ShowMergedPair)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The viewer's ways to a shown scan and their floor in alternate rounds, so that each meets the
// same load: libjpeg's decode into a reused buffer; a cold show (a jump: the decode with the
// cached thumbnail first, and without any early picture); a step to the scan decoded ahead.
void BM_ShowAgainstFloor(benchmark::State& state) {
    Fixture& f = Scans();
    std::vector<unsigned char> buf;
    bench::LibjpegDecode(f.Path(1), 1, buf);
    ScanView cold, plain, stepping;
    for (ScanView* v : {&cold, &plain, &stepping})
        v->SetViewportSize(QSize(1920, 1080));
    cold.SetEarlyPreview(true);
    cold.SetPrefetch(false);
    plain.SetPrefetch(false);
    stepping.SetEarlyPreview(true);
    QElapsedTimer clock;
    double first = -1;
    QObject::connect(&cold, &ScanView::surfaceChanged, &cold, [&](bool now) {
        if (now && first < 0) first = clock.nsecsElapsed() / 1e6;
    });
    // Each view has shown a scan, so every buffer exists before the timed rounds.
    cold.ShowScan(f.table, 1);
    plain.ShowScan(f.table, 1);
    stepping.ShowScan(f.unit, 0);
    int at = 0;
    std::vector<double> floor, coldMs, firstMs, plainMs, stepMs, backMs;
    int i = 0;
    for (auto _ : state) {
        // The stepping view's decode ahead would share the cores with the floor and the cold
        // show, which in the program abandons it (another view here).
        stepping.Prefetch().WaitIdle();
        clock.start();
        bench::LibjpegDecode(f.Path(i), 1, buf);
        floor.push_back(clock.nsecsElapsed() / 1e6);
        first = -1;
        clock.start();
        cold.ShowScan(f.table, i);
        coldMs.push_back(clock.nsecsElapsed() / 1e6);
        firstMs.push_back(first);
        clock.start();
        plain.ShowScan(f.table, i);
        plainMs.push_back(clock.nsecsElapsed() / 1e6);
        // The user types for a while: the next scan, decoded ahead, is ready; one step on.
        stepping.Prefetch().WaitIdle();
        clock.start();
        stepping.ShowScan(f.unit, ++at);
        stepMs.push_back(clock.nsecsElapsed() / 1e6);
        // And a step back to the scan just left, kept.
        stepping.Prefetch().WaitIdle();
        clock.start();
        stepping.ShowScan(f.unit, at - 1);
        backMs.push_back(clock.nsecsElapsed() / 1e6);
        stepping.Prefetch().WaitIdle();
        stepping.ShowScan(f.unit, at);
        if (at == f.unit.size() - 1) {
            // From the start again, untimed.
            at = 0;
            stepping.ShowScan(f.unit, 0);
        }
        i ^= 1;
    }
    const double fl = Median(floor);
    state.counters["floor_ms"] = fl;
    state.counters["cold_ms"] = Median(coldMs);
    state.counters["cold_ratio"] = Median(coldMs) / fl;
    state.counters["first_pixels_ratio"] = Median(firstMs) / fl;
    state.counters["no_preview_ratio"] = Median(plainMs) / fl;
    state.counters["step_ms"] = Median(stepMs);
    state.counters["step_ratio"] = Median(stepMs) / fl;
    state.counters["back_ms"] = Median(backMs);
    state.counters["back_ratio"] = Median(backMs) / fl;
}
BENCHMARK(BM_ShowAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// Redrawing the current view: arg is the zoom in percent (13 is about the whole page).
void RedrawBench(benchmark::State& state, bool quick) {
    Fixture& f = Scans();
    ScanView view;
    view.SetViewportSize(QSize(1920, 1080));
    view.ShowScan(f.table, 0);
    view.SetView(state.range(0) / 100.0, 0.5, 0.5);
    const SourceRect src = view.CurrentSourceRect();
    for (auto _ : state) {
        view.DrawView(src, quick);
        benchmark::DoNotOptimize(view.Surface().constBits());
    }
}
void BM_RedrawQuick(benchmark::State& state) {
    RedrawBench(state, true);
}
void BM_RedrawFull(benchmark::State& state) {
    RedrawBench(state, false);
}
BENCHMARK(BM_RedrawQuick)->Arg(13)->Arg(50)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawFull)->Arg(13)->Arg(50)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
