// The portal patterns over a generated 1 MB unit page, case-insensitive as the program runs
// them: RegexFindAll against two floors on the same text, PCRE2's interpreter (no JIT) and
// std::regex. Each run checks that the three find the same texts.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "net/modRegex.h"

#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <regex>
#include <string>

namespace {

// The pictures pattern and a pager-block pattern, as administrators write them.
const QString kPictures = QStringLiteral(R"re("(/[^"]*?/[0-9a-f]{8,})")re");
// [\s\S] matches line breaks too, and the lazy group stops at the first </div> after the pagerBox
// attribute, so each pager block gives one match of its inner text.
const QString kPager = QStringLiteral(R"re("pagerBox"[^>]*>([\s\S]*?)</div>)re");

// A page shaped like a unit page of the portal: a head with scripts and styles, menus of links,
// a table of scan thumbnails with hexadecimal image paths, Polish descriptions, and the pager
// block near the end, repeated until the page holds 1 MB of UTF-8.
QString MakePage() {
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\"><title>Jednostka - "
        "Szukajwarchiwach</title>\n<link rel=\"stylesheet\" "
        "href=\"/o/classic-theme/css/main.css?t=1690000000\">\n"
        "<script src=\"/o/frontend-js-web/liferay/global.bundle.js\"></script>\n</head><body>\n");
    // The UTF-8 size is kept apart because QString::size counts UTF-16 units while the Polish
    // letters take two bytes in UTF-8. Adding each block's bytes avoids encoding the whole page
    // again every round.
    QByteArray size = page.toUtf8();
    for (int i = 0; size.size() < (1 << 20); ++i) {
        // The product wraps modulo 2^64, giving each block its own hex digits; %4 and %5 take its
        // first two pairs and %6 the whole.
        const QString hex = QString::number(0x9e3779b97f4a7c15ULL * (i + 1), 16).left(16);
        // Each .arg fills the lowest free marker in turn: for i = 0, %2 is 1000000, %3 is 5000000
        // and %7 is the year 1800.
        QString block =
            QStringLiteral(
                "<div class=\"menu\"><a href=\"/web/szukaj/strona-glowna\">Strona główna</a> | "
                "<a href=\"/web/szukaj/zespoly?q=parafia&amp;page=%1\">Zespoły</a> | "
                "<a href=\"/documents/10184/0/regulamin.pdf\">Regulamin</a></div>\n"
                "<table class=\"scans\"><tr><td><a href=\"/jednostka/-/jednostka/%2/obiekty/%3\">"
                "<img src=\"/thumbs/%4/%5/%6\" alt=\"Skan %1\" width=\"120\" height=\"160\"></a></td>"
                "<td class=\"opis\">Księga urodzeń parafii św. Józefa w Łęczycy, rok %7, "
                "karta %1; sygnatura 39/123/0/%1; stan zachowania: dobry.</td></tr></table>\n"
                "<script>var cfg={\"scan\":\"/skan/img/%6\",\"id\":%3,\"lang\":\"pl_PL\"};</script>\n")
                .arg(i)
                .arg(1000000 + i)
                .arg(5000000 + i * 7)
                .arg(hex.left(2), hex.mid(2, 2), hex)
                .arg(1800 + i % 120);
        // Every 400th block carries a pager: i = 399 gives page 1 in bold and links to pages 2, 3
        // and 99.
        if (i % 400 == 399)
            block += QStringLiteral("<div class=\"pagerBox\"><strong>%1</strong> <a href=\"?page=%2\">%2</a> "
                                    "<a href=\"?page=%3\">%3</a> <a href=\"?page=99\">99</a></div>\n")
                         .arg(i / 400 + 1)
                         .arg(i / 400 + 2)
                         .arg(i / 400 + 3);
        page += block;
        size += block.toUtf8();
    }
    return page + QStringLiteral("</body></html>\n");
}

const QString& Page() {
    // A function-local static is built once, on first use. BM_Regex asks for it before its timed
    // loop, so the making of the page is never timed.
    static const QString page = MakePage();
    return page;
}

double PageMegabytes() {
    return double(Page().toUtf8().size()) / (1 << 20);
}

// count is the match total of the last round; the bytes processed are counted in UTF-8, not
// UTF-16.
void Report(benchmark::State& state, int count) {
    state.counters["matches"] = count;
    // Seconds of CPU time per megabyte of page (shown as "ms" and "us").
    state.counters["per_MB"] = benchmark::Counter(
        PageMegabytes(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * Page().toUtf8().size());
}

QStringList MeroFindAll(const QString& pattern) {
    QStringList matches;
    mero::RegexFindAll(pattern, Page(), true, matches);
    return matches;
}

QStringList Pcre2FindAll(const QString& pattern) {
    int err = 0;
    PCRE2_SIZE errOffset = 0;
    // With 16-bit code units the QString's UTF-16 is passed as is and lengths are in code units.
    // The pattern is compiled on each call, so compiling is timed. No JIT compile is asked for, so
    // pcre2_match runs the interpreter.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                     PCRE2_SIZE(pattern.size()), PCRE2_CASELESS, &err, &errOffset, nullptr);
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    const auto subject = reinterpret_cast<PCRE2_SPTR>(Page().utf16());
    const PCRE2_SIZE n = PCRE2_SIZE(Page().size());
    QStringList out;
    // start may equal n, so an empty match at the very end is still tried.
    for (PCRE2_SIZE start = 0; start <= n;) {
        if (pcre2_match(code, subject, n, start, 0, md, nullptr) < 0) break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
        out.append(ov[2] == PCRE2_UNSET ? QString() : Page().mid(qsizetype(ov[2]), qsizetype(ov[3] - ov[2])));
        // After an empty match the next search starts one unit further so the loop cannot stall:
        // an empty match at 10 resumes at 11.
        start = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
    }
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    return out;
}

QStringList StdRegexFindAll(const QString& pattern, const std::wstring& page) {
    // The regex is built on each call, so its compile is timed as PCRE2's is; the wide page is
    // made once by the caller.
    const std::wregex re(pattern.toStdWString(), std::regex::ECMAScript | std::regex::icase);
    QStringList out;
    for (std::wsregex_iterator it(page.begin(), page.end(), re), end; it != end; ++it)
        out.append(QString::fromStdWString((*it)[1].str()));
    return out;
}

void BM_Regex(benchmark::State& state, const QString& pattern, int engine) {
    const std::wstring wide = Page().toStdWString();
    auto run = [&] {
        switch (engine) {
        case 0:
            return MeroFindAll(pattern);
        case 1:
            return Pcre2FindAll(pattern);
        default:
            return StdRegexFindAll(pattern, wide);
        }
    };
    // PCRE2's result is the reference, so engine 1 is compared with itself. SkipWithError called
    // before the loop keeps the loop from running.
    const QStringList expected = Pcre2FindAll(pattern);
    if (run() != expected) state.SkipWithError("the engines disagree");
    int count = 0;
    for (auto _ : state) {
        const QStringList m = run();
        count = int(m.size());
        benchmark::DoNotOptimize(m);
    }
    Report(state, count);
}

// The second argument names the benchmark and the last picks the engine: 0 RegexFindAll, 1 PCRE2,
// any other std::regex.
BENCHMARK_CAPTURE(BM_Regex, Pictures_RegexFindAll, kPictures, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Regex, Pictures_Pcre2Interpreter, kPictures, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Regex, Pictures_StdRegex, kPictures, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Regex, Pager_RegexFindAll, kPager, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Regex, Pager_Pcre2Interpreter, kPager, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Regex, Pager_StdRegex, kPager, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
