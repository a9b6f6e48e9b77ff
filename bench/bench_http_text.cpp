// The per-byte work of the HTTP layer on large answers and uploads: turning a body into a byte
// text, judging a page, and building a multipart body around an index file.
#include "net/WinInetModule.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray Body(qsizetype size) {
    QByteArray b(size, 'x');
    for (qsizetype i = 0; i < size; i += 97)
        b[i] = char(0x80 + (i % 128));
    return b;
}

void BM_BytesToText(benchmark::State& state) {
    const QByteArray body = Body(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(mero::BytesToText(body));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BytesToText)->Arg(64 << 10)->Arg(4 << 20);

void BM_CheckResponsePage(benchmark::State& state) {
    const QByteArray body = Body(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(mero::CheckResponse(200, body, body.size(), false));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckResponsePage)->Arg(64 << 10)->Arg(4 << 20);

// The floor of judging a page: one pass looking for a NUL byte and one exact search for the
// blocking marker, no case folding.
void BM_CheckResponseFloor(benchmark::State& state) {
    const QByteArray body = Body(state.range(0));
    for (auto _ : state) {
        const QByteArrayView head(body);
        benchmark::DoNotOptimize(head.contains('\0') || head.contains("incapsula incident"));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckResponseFloor)->Arg(64 << 10)->Arg(4 << 20);

void BM_BuildMultipartBody(benchmark::State& state) {
    const QByteArray content = Body(state.range(0));
    const QStringList fields = {QStringLiteral("user"), QStringLiteral("Łucja"),  QStringLiteral("pass"),
                                QStringLiteral("x"),    QStringLiteral("appver"), QStringLiteral("2000019")};
    for (auto _ : state)
        benchmark::DoNotOptimize(mero::BuildMultipartBody(QStringLiteral("----MERO20250114093015042137"),
                                                          QStringLiteral("k"), content, fields));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildMultipartBody)->Arg(64 << 10)->Arg(4 << 20);

} // namespace

BENCHMARK_MAIN();
