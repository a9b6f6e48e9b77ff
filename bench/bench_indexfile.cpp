// Saving and reading one portal unit of 2000 scans with three entries each, next to the bare
// cost of the same bytes measured in the same run: a durable atomic write plus the two MD5
// passes of the check for the save; reading the file alone, and reading plus Base64 decoding,
// for the reader.
#include "model/Base64Coder.h"
#include "model/IndexFile.h"
#include "model/Md5.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace mero;

namespace {

const QStringList kGiven = {"Józef",    "Stanisław",  "Wojciech",  "Jan",       "Franciszek",
                            "Marianna", "Zofia",      "Agnieszka", "Katarzyna", "Józefa",
                            "Łucja",    "Małgorzata", "Grzegorz",  "Bartłomiej"};
const QStringList kSurnames = {"Wiśniewski", "Kowalczyk", "Dąbrowska", "Zieliński", "Szymańska",
                               "Woźniak",    "Kozłowski", "Jankowska", "Mazur",     "Krawczyk",
                               "Piątek",     "Żurawska",  "Łęcki"};
const QStringList kComments = {"",
                               "",
                               "dziecko nieślubne",
                               "ojciec nieobecny, zeznanie akuszerki",
                               "akt sporządzony z opóźnieniem\r\nwzmianka na marginesie o ślubie w 1912 r.",
                               "świadkowie: włościanie z Żyrardowa"};

// 2000 scans with three entries each: entry 1 of every scan first (as the download makes
// them), then entries 2 and 3 appended as the indexer added them.
EntryTable MakeTable() {
    EntryTable t;
    // A baptism book: nearly every record a baptism, now and then a page of another kind.
    int n = 0;
    auto fill = [&](IndexEntry& e) {
        ++n;
        e.datatype = n % 97 == 0 ? "kat_d" : (n % 41 == 0 ? "kat_c" : "kat_a");
        const FieldGroup g = FieldGroupOfCode(e.datatype);
        for (int s = 0; s < FieldSetSlots(g); ++s) {
            const QString tag = FieldSetTags(g)[s];
            if (tag.isEmpty()) continue;
            if (tag == "comment")
                e.data[s] = kComments[n % kComments.size()];
            else if (tag.startsWith("age"))
                e.data[s] = QString::number(631152000 + n * 86400);
            else if (tag.endsWith("lname"))
                e.data[s] = kSurnames[(n + s) % kSurnames.size()];
            else
                e.data[s] = kGiven[(n * 7 + s) % kGiven.size()];
        }
        e.year = QString::number(1850 + n % 60);
        if (n % 4 == 0)
            e.other_names =
                EncodeOtherNames({{kGiven[n % kGiven.size()], kSurnames[n % kSurnames.size()], "świadek"},
                                  {"Ignacy", "Żółkiewski", "chrzestny"}});
        e.age_prim_type = 0;
        e.age_sec_type = 0;
    };
    for (int i = 1; i <= 2000; ++i) {
        IndexEntry e =
            MakeScanEntry("35", "1234", "0", "56", "4411", QString::number(900000 + i), i, "anna.k");
        fill(e);
        t.append(e);
    }
    for (int w = 2; w <= 3; ++w)
        for (int i = 0; i < 2000; ++i) {
            IndexEntry e = MakeNextEntry(t.at(i));
            e.wpisnum = qint16(w);
            fill(e);
            t.append(e);
        }
    return t;
}

struct Folder {
    Folder() : previous(QDir::currentPath()) {
        QDir::setCurrent(dir.path());
        QDir().mkdir("Dane");
    }
    ~Folder() { QDir::setCurrent(previous); }
    QTemporaryDir dir;
    QString previous;
};

const QString kPath = QStringLiteral("Dane/35_1234_0_56.mero");

void BM_SaveIndexData(benchmark::State& state) {
    Folder folder;
    const EntryTable table = MakeTable();
    for (auto _ : state)
        SaveIndexData(table, "Dane");
    state.counters["bytes"] = double(QFile(kPath).size());
}
BENCHMARK(BM_SaveIndexData)->Unit(benchmark::kMillisecond);

// The floor of a save: the same bytes written once, fsynced and renamed over the file, the
// folder fsynced, and the file and the memory hashed once each.
void SaveFloor(const QByteArray& bytes) {
    QFile f(kPath + ".tmp");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    FlushToDisk(f);
    f.close();
    benchmark::DoNotOptimize(FileMd5(kPath + ".tmp") == Md5Hex(bytes));
    ReplaceFileDurably(kPath + ".tmp", kPath);
}

QByteArray SavedBytes() {
    QFile src(kPath);
    src.open(QIODevice::ReadOnly);
    return src.readAll();
}

void BM_SaveFloor(benchmark::State& state) {
    Folder folder;
    SaveIndexData(MakeTable(), "Dane");
    const QByteArray bytes = SavedBytes();
    for (auto _ : state)
        SaveFloor(bytes);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The save and its floor in alternate rounds, so that both meet the same load of a shared disk
// and processor: medians of wall time and their ratio.
void BM_SaveAgainstFloor(benchmark::State& state) {
    Folder folder;
    const EntryTable table = MakeTable();
    SaveIndexData(table, "Dane");
    const QByteArray bytes = SavedBytes();
    std::vector<double> save, floor;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        SaveIndexData(table, "Dane");
        save.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        SaveFloor(bytes);
        floor.push_back(clock.nsecsElapsed() / 1e6);
    }
    state.counters["save_ms"] = Median(save);
    state.counters["floor_ms"] = Median(floor);
    state.counters["ratio"] = Median(save) / Median(floor);
}
BENCHMARK(BM_SaveAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(41);

void BM_BuildIndexFile(benchmark::State& state) {
    const EntryTable table = MakeTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildIndexFile(table, table.at(0), "2000019"));
}
BENCHMARK(BM_BuildIndexFile)->Unit(benchmark::kMillisecond);

void BM_Readfile(benchmark::State& state) {
    Folder folder;
    SaveIndexData(MakeTable(), "Dane");
    for (auto _ : state) {
        const QList<IndexEntry> entries = Readfile(kPath);
        benchmark::DoNotOptimize(entries.size());
    }
}
BENCHMARK(BM_Readfile)->Unit(benchmark::kMillisecond);

void BM_ReadAlone(benchmark::State& state) {
    Folder folder;
    SaveIndexData(MakeTable(), "Dane");
    for (auto _ : state) {
        QFile f(kPath);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_ReadAlone)->Unit(benchmark::kMillisecond);

// A read plus the Base64 decoding of the body's lines, the reader's unavoidable work.
void BM_ReadPlusBase64(benchmark::State& state) {
    Folder folder;
    SaveIndexData(MakeTable(), "Dane");
    for (auto _ : state) {
        QFile f(kPath);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        const QByteArray body = Base64Coder::ComplementBytes(bytes.mid(IndexBodyStart(bytes)));
        qsizetype total = 0;
        for (const QByteArray& piece : body.split('\n'))
            total +=
                Base64Coder::Base64Decode(QByteArrayView(piece).chopped(piece.endsWith('\r') ? 1 : 0)).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadPlusBase64)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
