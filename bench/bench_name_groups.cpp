// A given-name box with the name groups does on every keystroke what it did before (the
// completion of the typed word over the name table) and, in addition, finds the group forms
// that begin with the word and the Polish reading of the box. The floor is today's completion
// alone over the same lists: the built-in names and every form of the groups as name entries.
// Each iteration types a set of names letter by letter, as a father's box takes them.
#include "dict/NameGroups.h"
#include "dict/modDict.h"

#include <benchmark/benchmark.h>

using namespace mero;

namespace {

const QStringList kTyped = {"Adalbertus", "Joannes",       "Stanislaus", "Иосифъ",     "Wawrzyniec",
                            "Matthias",   "Bartholomaeus", "Kazimierz",  "Franciszek", "Zygmunt"};

DictStore SameLists() {
    DictStore d;
    LoadDefaultNames(d);
    for (const NameGroup& g : BuiltInNameGroups())
        for (const NameForm& f : g.forms)
            AddNameEntry(d, f.text, g.sex, f.lang);
    return d;
}

int Keystrokes() {
    int n = 0;
    for (const QString& name : kTyped)
        n += int(name.size());
    return n;
}

void Count(benchmark::State& state) {
    state.counters["keystroke_us"] = benchmark::Counter(
        double(state.iterations()) * Keystrokes(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TodaysCompletionPerKeystroke(benchmark::State& state) {
    const DictStore d = SameLists();
    for (auto _ : state)
        for (const QString& name : kTyped)
            for (int n = 1; n <= name.size(); ++n) {
                const QString text = name.left(n);
                benchmark::DoNotOptimize(CompleteNameText(d, text, n, QStringLiteral("m")));
            }
    Count(state);
}
BENCHMARK(BM_TodaysCompletionPerKeystroke)->Unit(benchmark::kMicrosecond);

// The completion with the groups: the same completion, then the list of group forms.
void BM_WithGroupsPerKeystroke(benchmark::State& state) {
    const DictStore d = SameLists();
    NameGroupsOf(d); // built once at start-up
    for (auto _ : state)
        for (const QString& name : kTyped)
            for (int n = 1; n <= name.size(); ++n) {
                const QString text = name.left(n);
                benchmark::DoNotOptimize(CompleteNameText(d, text, n, QStringLiteral("m")));
                benchmark::DoNotOptimize(SuggestNames(d, text, n, QStringLiteral("m")));
            }
    Count(state);
}
BENCHMARK(BM_WithGroupsPerKeystroke)->Unit(benchmark::kMicrosecond);

// What the box adds besides completion: the Polish reading for its tooltip and the status bar.
void BM_PolishReadingPerKeystroke(benchmark::State& state) {
    const DictStore d = SameLists();
    NameGroupsOf(d);
    for (auto _ : state)
        for (const QString& name : kTyped)
            for (int n = 1; n <= name.size(); ++n)
                benchmark::DoNotOptimize(PolishReading(d, name.left(n), QStringLiteral("m")));
    Count(state);
}
BENCHMARK(BM_PolishReadingPerKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
