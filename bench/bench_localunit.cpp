// Units from disk: opening the "Otwórz z dysku" list over many saved units (the quick header
// read against a full parse), writing and reading a large unit, and the natural order of a big
// folder of scans.
#include "localunit/ArchiveList.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/SavedUnits.h"
#include "localunit/modLocalUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace mero;

namespace {

// Every field is fixed except the unit number n and the scans folder. The id is made from archive,
// collection, series and unit, so the units of one folder differ only in their number.
LocalUnit Unit(int n, const QString& folder) {
    LocalUnit u;
    u.archive = QStringLiteral("53");
    u.collection = QStringLiteral("Akta stanu cywilnego Parafii Rzymskokatolickiej");
    u.series = QStringLiteral("-");
    u.unit = QString::number(n);
    u.id = MakeLocalUnitId(u.archive, u.collection, u.series, u.unit);
    u.yearFrom = u.yearTo = QStringLiteral("1850");
    u.documentType = QStringLiteral("kat_a");
    u.location = QStringLiteral("Poznań");
    u.scansFolder = folder;
    return u;
}

// Makes records 1 to scans, each for IMG_<i>.jpg with i as its number, with data slots 0, 1, 4 and
// 5 filled. Slot 5 holds a CR LF pair and the scan number, so no two records carry the same text.
EntryTable Entries(const LocalUnit& u, int scans) {
    EntryTable t;
    for (int i = 1; i <= scans; ++i) {
        IndexEntry e = NewScanEntry(u, QStringLiteral("IMG_%1.jpg").arg(i), i);
        e.data[0] = QStringLiteral("Józef");
        e.data[1] = QStringLiteral("Wiśniewski");
        e.data[4] = QStringLiteral("Stanisław Maria");
        e.data[5] = QStringLiteral("ur. w domu nr %1,\r\nchrzestni: Jan i Zofia").arg(i);
        t.append(e);
    }
    return t;
}

// A program folder with `units` unit files of `scans` records each.
struct Folder {
    QTemporaryDir dir;
    // Taken at member initialisation, before the constructor body moves the current folder into
    // dir.
    QString previous = QDir::currentPath();
    Folder(int units, int scans) {
        // Dane is made relative to the current folder, and the full-parse benchmark reads Dane/
        // from there, so the switch must come before the folder is made and the files are written.
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("Dane"));
        for (int n = 1; n <= units; ++n) {
            const LocalUnit u = Unit(n, dir.path());
            QFile f(LocalUnitFilePath(u.id));
            f.open(QIODevice::WriteOnly);
            // One fixed time stamp for every file, so the files differ only by unit number and
            // runs repeat exactly.
            f.write(LocalUnitFileText(u, Entries(u, scans), QStringLiteral("2026-01-02 03:04:05")).toUtf8());
        }
    }
    // The destructor body runs before the members are destroyed, so the old current folder is back
    // before QTemporaryDir removes its folder.
    ~Folder() { QDir::setCurrent(previous); }
};

void BM_ListSavedUnits(benchmark::State& state) {
    Folder folder(int(state.range(0)), 400);
    for (auto _ : state) {
        ArchiveNames names;
        benchmark::DoNotOptimize(ListSavedUnits(names));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListSavedUnits)->Arg(200)->Unit(benchmark::kMillisecond);

// What the list would cost if every unit file were parsed whole.
void BM_ListSavedUnitsFullParse(benchmark::State& state) {
    Folder folder(int(state.range(0)), 400);
    // The file names are listed once, outside the loop, so the timed rounds hold only reading and
    // parsing.
    const QStringList files = QDir(QStringLiteral("Dane")).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (auto _ : state) {
        for (const QString& f : files)
            benchmark::DoNotOptimize(ParseJson(ReadUtf8File(QStringLiteral("Dane/") + f)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListSavedUnitsFullParse)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadLargeUnit(benchmark::State& state) {
    Folder folder(0, 0);
    const LocalUnit u = Unit(1, folder.dir.path());
    const EntryTable t = Entries(u, int(state.range(0)));
    for (auto _ : state) {
        const QString text = LocalUnitFileText(u, t, QStringLiteral("2026-01-02 03:04:05"));
        QFile f(LocalUnitFilePath(u.id));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        // Closing flushes the written bytes before LoadLocalUnit opens the same path.
        f.close();
        LocalUnits units;
        QList<IndexEntry> entries;
        benchmark::DoNotOptimize(LoadLocalUnit(u.id, units, entries));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveAndLoadLargeUnit)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_SortNatural(benchmark::State& state) {
    QStringList names;
    // Names run from i = range down to 1 with i % 97 first, so numbers of different lengths meet
    // in both places; i = 10000 gives Skan_9_strona10000.jpg.
    for (int i = int(state.range(0)); i > 0; --i)
        names << QStringLiteral("Skan_%1_strona%2.jpg").arg(i % 97).arg(i);
    for (auto _ : state) {
        // Sorting a fresh copy keeps every round's input in the same descending order; the copy is
        // timed along with the sort.
        QStringList copy = names;
        SortNatural(copy);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortNatural)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
