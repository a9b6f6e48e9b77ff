// How well the whole-book checks do on generated books of 300 scans (about 2000 entries): the
// share of planted mistakes found, per kind, and the findings on the same books left clean, per
// 200 entries. The tables are printed for the record. A second round plants the mistakes side by
// side, where the checks that judge an entry by its neighbours are expected to miss some.
#include "CheckFixtures.h"

#include "check/SampleBook.h"

#include <QMap>
#include <cstdio>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

constexpr int kBooks = 10;
constexpr int kPerKind = 20;

struct Tally {
    QMap<QString, int> planted, found, onClean, elsewhere;
    int entries = 0;
};

Tally Measure(int gap) {
    const DictStore dicts = DefaultNames();
    const NameSexes names(dicts);
    Tally t;
    for (int seed = 1; seed <= kBooks; ++seed) {
        QList<IndexEntry> book = SampleBook(300, quint64(seed), dicts);
        for (const IndexEntry& e : book)
            if (e.nodata != 1 && EntryHasData(e)) ++t.entries;
        for (const CheckFinding& f : CheckIndexEntries(book, names, 2026))
            ++t.onClean[f.code];
        const QList<PlantedMistake> mistakes = PlantMistakes(book, quint64(seed), kPerKind, dicts, gap);
        const QList<CheckFinding> findings = CheckIndexEntries(book, names, 2026);
        for (const PlantedMistake& m : mistakes) {
            ++t.planted[m.code];
            for (const CheckFinding& f : findings)
                if (f.picnum == m.picnum && f.wpisnum == m.wpisnum && f.code == m.code) {
                    ++t.found[m.code];
                    break;
                }
        }
        // Findings away from every planted mistake's entry: what spoiling one entry costs others.
        for (const CheckFinding& f : findings) {
            const bool atPlanted =
                std::any_of(mistakes.begin(), mistakes.end(), [&](const PlantedMistake& m) {
                    return f.picnum == m.picnum && f.wpisnum == m.wpisnum;
                });
            if (!atPlanted) ++t.elsewhere[f.code];
        }
    }
    std::printf("%d books, %d entries with data, mistakes %d entries apart\n", kBooks, t.entries, gap);
    std::printf("%-10s %8s %6s %8s %16s %18s\n", "kind", "planted", "found", "recall", "clean: per 200",
                "spoilt: elsewhere");
    for (const QString& code : CheckCodes())
        std::printf("%-10s %8d %6d %7.1f%% %16.3f %18d\n", code.toUtf8().constData(), t.planted[code],
                    t.found[code], t.planted[code] ? 100.0 * t.found[code] / t.planted[code] : 0.0,
                    200.0 * t.onClean[code] / t.entries, t.elsewhere[code]);
    return t;
}

TEST(CheckMeasures, RecallAndFalseFindingsPerKind) {
    const Tally t = Measure(3);
    for (const QString& code : CheckCodes()) {
        EXPECT_EQ(t.planted[code], kBooks * kPerKind) << code.toStdString();
        EXPECT_GE(double(t.found[code]) / t.planted[code], 0.95) << code.toStdString();
        EXPECT_LT(200.0 * t.onClean[code] / t.entries, 1.0) << code.toStdString();
    }
}

TEST(CheckMeasures, MistakesSideBySide) {
    const Tally t = Measure(0);
    for (const QString& code : CheckCodes())
        EXPECT_EQ(t.planted[code], kBooks * kPerKind) << code.toStdString();
    // Kinds that judge an entry alone do not care what lies beside it.
    for (const char* code : {"wiek", "nazwisko", "imie"})
        EXPECT_EQ(t.found[code], t.planted[code]) << code;
}

} // namespace
