// Opening saved units of 5 000 to 40 000 records in all: the program's own opening (the index
// files read, the entries put into the table) beside the reading of the same files alone, in
// the same run. The table's fill alone is measured entry by entry and a unit whole (as opening
// fills it), beside its floor: the same entries moved into one array sized first.
#include "localunit/SavedUnits.h"
#include "localunit/UnitsFromDisk.h"
#include "model/EntryTable.h"
#include "model/IndexFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

using namespace mero;

namespace {

const QStringList kGiven = {"Józef", "Stanisław", "Wojciech", "Jan", "Marianna", "Zofia", "Agnieszka"};
const QStringList kSurnames = {"Wiśniewski", "Kowalczyk", "Dąbrowska", "Zieliński", "Woźniak", "Łęcki"};

// One unit of `records` baptisms, three to a scan, every record's texts of its own.
EntryTable MakeUnit(const QString& jedn, int records) {
    EntryTable t;
    for (int i = 0; i < records; ++i) {
        IndexEntry e =
            MakeScanEntry("35", "1234", "0", jedn, "", QString::number(500000 + i / 3), i / 3 + 1, "anna.k");
        e.wpisnum = qint16(i % 3 + 1);
        e.datatype = "kat_a";
        e.year = QString::number(1850 + i % 60);
        e.data[0] = kGiven[i % kGiven.size()] + QString::number(i % 7);
        e.data[1] = kSurnames[i % kSurnames.size()];
        e.data[2] = kGiven[(i + 3) % kGiven.size()];
        e.data[3] = kSurnames[(i + 2) % kSurnames.size()] + QStringLiteral("a");
        e.data[4] = kGiven[(i + 5) % kGiven.size()];
        e.age_prim_type = 0;
        e.age_sec_type = 0;
        t.append(e);
    }
    return t;
}

// Two portal units of half the records each, saved into a data folder of their own.
struct Books {
    explicit Books(int records) : previous(QDir::currentPath()) {
        QDir::setCurrent(dir.path());
        QDir().mkpath("Dane");
        QDir().mkpath("Skany");
        SaveIndexData(MakeUnit("56", records / 2), "Dane");
        SaveIndexData(MakeUnit("57", records - records / 2), "Dane");
        for (const char* key : {"35_1234_0_56", "35_1234_0_57"}) {
            SavedUnitItem item;
            item.id = QString::fromLatin1(key);
            chosen << item;
        }
    }
    ~Books() { QDir::setCurrent(previous); }
    QTemporaryDir dir;
    QString previous;
    QList<SavedUnitItem> chosen;
};

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {5000, 10000, 20000, 40000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void BM_OpenSavedUnits(benchmark::State& state) {
    Books books(int(state.range(0)));
    IndexState index;
    UnitsFromDisk units(index);
    for (auto _ : state) {
        units.OpenSavedUnits(books.chosen);
        benchmark::DoNotOptimize(index.table.size());
    }
    state.counters["records"] = index.table.size();
}
BENCHMARK(BM_OpenSavedUnits)->Apply(Sizes);

// The floor: the same two files read, nothing more.
void BM_ReadFloor(benchmark::State& state) {
    Books books(int(state.range(0)));
    for (auto _ : state)
        for (const SavedUnitItem& item : books.chosen)
            benchmark::DoNotOptimize(ReadIndexFile(item.filePath()).entries.size());
}
BENCHMARK(BM_ReadFloor)->Apply(Sizes);

// The fill alone, from the two units as read.
template <bool whole> void BM_Fill(benchmark::State& state) {
    Books books(int(state.range(0)));
    QList<QList<IndexEntry>> read;
    for (const SavedUnitItem& item : books.chosen)
        read << ReadIndexFile(item.filePath()).entries;
    EntryTable table;
    for (auto _ : state) {
        state.PauseTiming();
        table.reset();
        QList<QList<IndexEntry>> lists = read;
        for (QList<IndexEntry>& l : lists)
            l.detach();
        state.ResumeTiming();
        for (QList<IndexEntry>& l : lists) {
            if (whole) {
                table.appendAll(std::move(l));
            } else {
                for (const IndexEntry& e : std::as_const(l))
                    table.append(e);
            }
        }
        benchmark::DoNotOptimize(table.size());
    }
}
// The floor of the fill: the same entries moved into one array sized for all of them first.
void BM_FillFloor(benchmark::State& state) {
    Books books(int(state.range(0)));
    QList<QList<IndexEntry>> read;
    for (const SavedUnitItem& item : books.chosen)
        read << ReadIndexFile(item.filePath()).entries;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QList<IndexEntry>> lists = read;
        for (QList<IndexEntry>& l : lists)
            l.detach();
        state.ResumeTiming();
        std::vector<IndexEntry> all;
        all.reserve(size_t(lists[0].size() + lists[1].size()));
        for (QList<IndexEntry>& l : lists)
            for (IndexEntry& e : l)
                all.push_back(std::move(e));
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(BM_FillFloor)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Fill, false)->Name("BM_FillEntryByEntry")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Fill, true)->Name("BM_FillUnitsWhole")->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
