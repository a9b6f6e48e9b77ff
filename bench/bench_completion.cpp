// Completion runs on every keystroke and walks the whole table, at most twice. This measures
// typing a 20-letter name letter by letter with a large dictionary loaded: each iteration is
// the 20 keystrokes, each completed by name and by word.
#include "dict/modDict.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace mero;

namespace {

const QString kTyped = QStringLiteral("Maksymilianokonstant"); // 20 letters

QString RandomWord(QRandomGenerator& rng, int minLen, int maxLen) {
    static const QString letters = QStringLiteral("abcdefghijklmnoprstuwyząćęłńóśźż");
    const int n = minLen + int(rng.bounded(maxLen - minLen + 1));
    QString s;
    for (int i = 0; i < n; ++i)
        s += letters.at(int(rng.bounded(int(letters.size()))));
    s[0] = s[0].toUpper();
    return s;
}

// 20000 names and 5000 words (one in ten a phrase). Many names share the typed name's first
// letters, so matching goes deep into the keys, and none completes it at the end, so the last
// keystrokes walk the whole table.
DictStore BigDictionary() {
    QRandomGenerator rng(20);
    DictStore d;
    static const char* sexes[] = {"m", "k", ""};
    static const char* langs[] = {"pl", "la", "de", "ru", ""};
    for (int i = 0; i < 20000; ++i) {
        const int shared = int(rng.bounded(8));
        const QString name = kTyped.left(shared) + RandomWord(rng, 3, 10).toLower();
        AddNameEntry(d, name, sexes[rng.bounded(3)], langs[rng.bounded(5)]);
    }
    for (int i = 0; i < 5000; ++i) {
        QString w = RandomWord(rng, 3, 12).toLower();
        if (i % 10 == 0) w += QLatin1Char(' ') + RandomWord(rng, 3, 10).toLower();
        AddWordEntry(d, w, langs[rng.bounded(5)]);
    }
    d.CurrentDictLang = QStringLiteral("pl");
    return d;
}

void BM_CompleteNameAndWordPerKeystroke(benchmark::State& state) {
    const DictStore d = BigDictionary();
    for (auto _ : state) {
        for (int n = 1; n <= kTyped.size(); ++n) {
            const QString text = QStringLiteral("Jan ") + kTyped.left(n);
            benchmark::DoNotOptimize(CompleteNameText(d, text, int(text.size()), QStringLiteral("m")));
            benchmark::DoNotOptimize(CompleteWordText(d, text, int(text.size())));
        }
    }
    state.counters["keystroke_us"] =
        benchmark::Counter(double(state.iterations()) * kTyped.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompleteNameAndWordPerKeystroke)->Unit(benchmark::kMillisecond);

// The built-in tables, as a user without a dictionary file has them.
void BM_DefaultTablesPerKeystroke(benchmark::State& state) {
    DictStore d;
    LoadDefaultWords(d);
    LoadDefaultNames(d);
    for (auto _ : state) {
        for (int n = 1; n <= kTyped.size(); ++n) {
            const QString text = kTyped.left(n);
            benchmark::DoNotOptimize(CompleteNameText(d, text, int(text.size()), QString()));
            benchmark::DoNotOptimize(CompleteWordText(d, text, int(text.size())));
        }
    }
}
BENCHMARK(BM_DefaultTablesPerKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
