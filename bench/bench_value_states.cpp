// Opening a portal unit of 3000 records whose every value has a state, next to opening the same
// unit without its states' file: the states may add at most a tenth to the opening.
#include "model/IndexFile.h"
#include "model/ValueStates.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace mero;

namespace {

const QStringList kGiven = {"Józef", "Stanisław", "Wojciech",  "Jan",   "Franciszek", "Marianna",
                            "Zofia", "Agnieszka", "Katarzyna", "Łucja", "Małgorzata", "Bartłomiej"};
const QStringList kSurnames = {"Wiśniewski", "Kowalczyk", "Dąbrowska", "Zieliński", "Szymańska",
                               "Woźniak",    "Kozłowski", "Jankowska", "Piątek",    "Żurawska"};

// 1000 scans with three baptisms each, every value filled and a godparent in every record.
EntryTable MakeTable() {
    EntryTable t;
    int n = 0;
    // 1000 scans times 3 records gives the 3000 records; n counts them from 0.
    for (int scan = 1; scan <= 1000; ++scan) {
        for (int wpis = 1; wpis <= 3; ++wpis) {
            IndexEntry e =
                MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(scan), scan, "ala");
            e.wpisnum = qint16(wpis);
            e.datatype = QStringLiteral("kat_a");
            // The year cycles through 1850 to 1909 as n runs.
            e.year = QString::number(1850 + n % 60);
            const FieldGroup g = FieldGroupOfCode(e.datatype);
            for (int s = 0; s < FieldSetSlots(g); ++s) {
                const QString tag = FieldSetTags(g)[s];
                // Slots without a tag stay empty.
                if (tag.isEmpty()) continue;
                // Tags ending in lname take a surname and the rest a given name. The indexes mix n
                // and the slot so that neighbours differ: n = 0, s = 1 in a given-name slot gives
                // Stanisław.
                e.data[s] = tag.endsWith(QLatin1String("lname")) ? kSurnames[(n + s) % kSurnames.size()]
                                                                 : kGiven[(n * 7 + s) % kGiven.size()];
            }
            e.other_names = EncodeOtherNames(
                {{kGiven[n % kGiven.size()], kSurnames[n % kSurnames.size()], QStringLiteral("chrzestna")}});
            e.changed = true;
            t.append(e);
            ++n;
        }
    }
    return t;
}

struct Unit {
    QTemporaryDir dir;
    // Taken before the constructor body moves the current folder into dir.
    QString previous = QDir::currentPath();
    Unit() {
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("Dane"));
        const EntryTable t = MakeTable();
        // The index is saved first. Then every value tag of every record is set to ValueState::Ai,
        // and SaveChanged is given the whole table.
        SaveIndexData(t);
        ValueStateBook book;
        for (const IndexEntry& e : t)
            book.SetEntryStates(e, EntryValueTags(e), ValueState::Ai);
        book.SaveChanged(t);
    }
    // The destructor body runs before dir is destroyed, so the old folder is current again before
    // the temporary one is removed.
    ~Unit() { QDir::setCurrent(previous); }
};

Unit& TheUnit() {
    // Built once on the first call and shared by both benchmarks, each of which calls it before
    // its timed loop.
    static Unit unit;
    return unit;
}

EntryTable Read() {
    EntryTable t;
    // The path is relative to the current folder that Unit set.
    for (const IndexEntry& e : ReadIndexFile(QStringLiteral("Dane/1_2_3_4.mero")).entries)
        t.append(e);
    return t;
}

// The floor: the index file read into the table.
void BM_OpenWithoutStates(benchmark::State& state) {
    TheUnit();
    for (auto _ : state) {
        EntryTable t = Read();
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_OpenWithoutStates)->Unit(benchmark::kMillisecond);

void BM_OpenWithStates(benchmark::State& state) {
    TheUnit();
    // One book serves every round; each round opens it on a freshly read table.
    ValueStateBook book;
    for (auto _ : state) {
        EntryTable t = Read();
        book.Open(t);
        benchmark::DoNotOptimize(t);
    }
    // The table is read again after the loop, so this count is not timed.
    state.counters["states"] = book.UncheckedTotal(Read());
}
BENCHMARK(BM_OpenWithStates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
