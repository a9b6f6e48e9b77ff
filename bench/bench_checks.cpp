// The whole-book checks of a 20 000-entry index (a generated book of 3000 scans), next to the
// floor measured in the same run: putting the entries in scan and entry order and reading every
// name box once in lower case, which any check of the whole book has to do.
#include "check/IndexChecks.h"
#include "check/NameSexes.h"
#include "check/SampleBook.h"
#include "dict/modDict.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace mero;

namespace {

struct Book {
    Book() {
        LoadDefaultNames(dicts);
        entries = SampleBook(3000, 1, dicts);
        names = NameSexes(dicts);
    }
    DictStore dicts;
    QList<IndexEntry> entries;
    NameSexes names;
};

const Book& TheBook() {
    static const Book book;
    return book;
}

qsizetype Floor(const QList<IndexEntry>& entries) {
    std::vector<int> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const IndexEntry& x = entries.at(a);
        const IndexEntry& y = entries.at(b);
        return x.picnum != y.picnum ? x.picnum < y.picnum : x.wpisnum < y.wpisnum;
    });
    qsizetype letters = 0;
    for (const int i : order) {
        const IndexEntry& e = entries.at(i);
        const FieldGroup g = FieldGroupOfCode(e.datatype);
        const QStringList& tags = FieldSetTags(g);
        for (int s = 0; s < tags.size(); ++s)
            if (tags.at(s).endsWith(QLatin1String("name"))) letters += e.data.at(s).toLower().size();
    }
    return letters;
}

void BM_CheckIndex(benchmark::State& state) {
    const Book& b = TheBook();
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckIndexEntries(b.entries, b.names, 2026));
    state.counters["entries"] = double(b.entries.size());
}
BENCHMARK(BM_CheckIndex)->Unit(benchmark::kMillisecond);

void BM_CheckFloor(benchmark::State& state) {
    const Book& b = TheBook();
    for (auto _ : state)
        benchmark::DoNotOptimize(Floor(b.entries));
}
BENCHMARK(BM_CheckFloor)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The checks and their floor in alternate rounds, so that both meet the same load of a shared
// processor: medians of wall time and their ratio.
void BM_CheckAgainstFloor(benchmark::State& state) {
    const Book& b = TheBook();
    std::vector<double> check, floor;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(CheckIndexEntries(b.entries, b.names, 2026));
        check.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        benchmark::DoNotOptimize(Floor(b.entries));
        floor.push_back(clock.nsecsElapsed() / 1e6);
    }
    state.counters["check_ms"] = Median(check);
    state.counters["floor_ms"] = Median(floor);
    state.counters["ratio"] = Median(check) / Median(floor);
    state.counters["entries"] = double(b.entries.size());
}
BENCHMARK(BM_CheckAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(31);

} // namespace

BENCHMARK_MAIN();
