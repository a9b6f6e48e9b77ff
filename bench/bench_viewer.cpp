// Showing a large scan against libjpeg's own decode of it, a joined pair's peak memory, and quick
// and full redraws of a 1920 x 1080 viewport.
#include "BenchScans.h"

#include "model/EntryTable.h"
#include "viewer/ScanImage.h"
#include "viewer/ScanView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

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
            table.append(e);
        }
        merged = table;
        merged[0].merge = 1;
    }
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

void BM_ShowMergedPair(benchmark::State& state) {
    Fixture& f = Scans();
    double peak = 0;
    for (auto _ : state) {
        ScanView view;
        view.SetViewportSize(QSize(1920, 1080));
        ResetPeak();
        const double before = PeakMB();
        if (!view.ShowScan(f.merged, 0)) state.SkipWithError("not shown");
        peak = std::max(peak, PeakMB() - before);
        benchmark::DoNotOptimize(view.Buffer().constBits());
    }
    state.counters["peak_extra_MB"] = peak;
}
BENCHMARK(BM_ShowMergedPair)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
