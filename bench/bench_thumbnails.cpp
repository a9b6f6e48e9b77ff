// A scan list thumbnail of a 6000 x 8000 JPEG against libjpeg's own 1/8-scale decode of it, and
// the cached thumbnail's load.
#include "BenchScans.h"

#include "viewer/ScanImage.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace mero;

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString scan;
    Fixture() : scan(dir.filePath(QStringLiteral("Skany/u/scan0001.jpg"))) {
        bench::MakeArchiveScan(scan, 6000, 8000, 7);
    }
};

Fixture& Scan() {
    static Fixture f;
    return f;
}

// Every benchmark takes its scan before its timed loop: the first one to ask would otherwise
// time the drawing and saving of the 6000 x 8000 test page.
void BM_LibjpegEighthScaleFloor(benchmark::State& state) {
    const QString scan = Scan().scan;
    std::vector<unsigned char> buf;
    bench::LibjpegDecode(scan, 8, buf); // the buffer is allocated once, then reused
    for (auto _ : state) {
        bench::LibjpegDecode(scan, 8, buf);
        benchmark::DoNotOptimize(buf.data());
    }
}
BENCHMARK(BM_LibjpegEighthScaleFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MakeThumbnail(benchmark::State& state) {
    const QString scan = Scan().scan;
    for (auto _ : state) {
        QImage t = MakeThumbnail(scan);
        if (t.size() != QSize(48, 64)) state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(t.constBits());
    }
}
BENCHMARK(BM_MakeThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a full decode followed by a smooth reduction would cost instead.
void BM_FullDecodeThenScale(benchmark::State& state) {
    const QString scan = Scan().scan;
    for (auto _ : state) {
        QImage t = LoadScanPicture(scan).scaled(48, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(t.constBits());
    }
}
BENCHMARK(BM_FullDecodeThenScale)->Unit(benchmark::kMillisecond)->UseRealTime();

// A later opening of the unit: the 48 x 64 file from the cache.
void BM_CachedThumbnail(benchmark::State& state) {
    const QString scan = Scan().scan;
    const QString folder = Scan().dir.filePath(QStringLiteral("Skany/u/miniatury"));
    LoadOrMakeThumbnail(scan, folder);
    for (auto _ : state) {
        QImage t = LoadOrMakeThumbnail(scan, folder);
        benchmark::DoNotOptimize(t.constBits());
    }
}
BENCHMARK(BM_CachedThumbnail)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
