// ParseJson on a 5 MB document shaped like the program's own JSON: a unit from disk with many
// scans, Polish texts with escapes, numbers and nested objects.
#include "model/modJson.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

QString MakeDocument(qsizetype targetSize) {
    QString doc =
        QStringLiteral("{\"unitId\":\"L_0001\",\"name\":\"Parafia \\u017byrard\\u00f3w\",\"scans\":[");
    for (int i = 0; doc.size() < targetSize; ++i) {
        if (i) doc += QLatin1Char(',');
        doc += QStringLiteral("{\"file\":\"IMG_%1.jpg\",\"picnum\":%1,\"size\":%2.5,\"rotated\":%3,"
                              "\"note\":\"Akt chrztu Józefa Wiśniewskiego,\\r\\nsyna Stanisława i Zofii z "
                              "Kowalskich \\\"Łęczyca\\\" \\/ karta %1\",\"tags\":[\"ślub\",\"zgon\",null],"
                              "\"box\":{\"x\":0.125,\"y\":-3e-2,\"w\":1E2}}")
                   .arg(i)
                   .arg(i * 1024)
                   .arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false"));
    }
    doc += QStringLiteral("]}");
    return doc;
}

void BM_ParseJson5MB(benchmark::State& state) {
    const QString doc = MakeDocument(5 * 1024 * 1024);
    for (auto _ : state) {
        mero::JsonValue v = mero::ParseJson(doc);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * doc.size() * 2);
}
BENCHMARK(BM_ParseJson5MB)->Unit(benchmark::kMillisecond);

// What the program does with a file: its UTF-8 bytes decoded and parsed, the tree dropped.
void BM_ParseJsonFromUtf8(benchmark::State& state) {
    const QByteArray bytes = MakeDocument(5 * 1024 * 1024).toUtf8();
    for (auto _ : state) {
        mero::JsonValue v = mero::ParseJson(mero::JsonTextFromUtf8(bytes));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ParseJsonFromUtf8)->Unit(benchmark::kMillisecond);

// The floor: Qt's own reader on the same bytes, its document dropped in the loop as well.
void BM_QJsonDocumentFloor(benchmark::State& state) {
    const QByteArray bytes = MakeDocument(5 * 1024 * 1024).toUtf8();
    for (auto _ : state) {
        QJsonDocument d = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_QJsonDocumentFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
