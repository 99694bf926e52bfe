// What checking the spelling costs on each pause in typing in a 10 MB page:
// the words of one screenful (50 lines) and of one changed line found and
// checked, beside a plain memchr over the same bytes in the same run. The
// scanner reads back up to Spelling::kLookBack bytes before the range to
// learn where it starts, so the memchr is also run over those bytes.
#include "comforts/completion.h"
#include "comforts/spelling.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstring>

namespace {

constexpr qsizetype kPageBytes = 10 * 1024 * 1024;
constexpr int kScreenLines = 50;

// A page of the program's kind of markup, with a script, a style and a
// comment now and then and a misspelt word in every few lines.
QByteArray makePage()
{
    static const char *const words[] = {"garden", "flowers", "roses", "the",   "and",    "our",  "visit",
                                        "every",  "spring", "summer", "grow",  "water",  "seeds", "beautiful",
                                        "family", "recieve", "picture", "wich", "friends", "welcome"};
    QByteArray page = "<html lang='en'>\r\n<head><title>Our garden</title></head>\r\n<body bgcolor = '#FFFFFF'>\r\n";
    unsigned seed = 1;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int line = 0; page.size() < kPageBytes; ++line) {
        if (line % 400 == 0)
            page += "<script language = 'JavaScript'>\r\nvar count = 0; function shw(a) { if (a < 3) count++; }\r\n"
                    "</script>\r\n";
        if (line % 500 == 0)
            page += "<style>\r\np { font-family: Verdana; colr: red }\r\n</style>\r\n";
        if (line % 300 == 0)
            page += "<!-- section " + QByteArray::number(line) + ": fixx the layuot -->\r\n";
        page += "<p align = 'left'><font size = '3'>";
        for (int w = 0, n = 8 + int(next() % 10); w < n; ++w) {
            if (w == 4)
                page += "<b>";
            page += words[next() % (sizeof words / sizeof *words)];
            page += w == 4 ? "</b> " : w == 7 ? "&nbsp;" : " ";
        }
        page += "<a href = 'page" + QByteArray::number(line % 97) + ".html'>more</a>.</font></p>\r\n";
    }
    page += "</body>\r\n</html>\r\n";
    return page;
}

const QByteArray &page()
{
    static const QByteArray p = makePage();
    return p;
}

// [from, to) of lines lines from the middle of the page.
std::pair<qsizetype, qsizetype> middleLines(int lines)
{
    const QByteArray &p = page();
    qsizetype from = p.indexOf('\n', p.size() / 2) + 1;
    qsizetype to = from;
    for (int i = 0; i < lines; ++i)
        to = p.indexOf('\n', to) + 1;
    return {from, to};
}

Spelling::Speller &speller()
{
    static QTemporaryDir dir;
    static Spelling::Speller s([] {
        Spelling::Speller::Setup setup;
        setup.locale = QLocale(QStringLiteral("en_US"));
        setup.myWordsFile = dir.filePath(QStringLiteral("mywords.txt"));
        return setup;
    }());
    return s;
}

size_t countLines(const char *data, size_t size)
{
    size_t lines = 0;
    for (const char *p = data, *end = data + size; (p = static_cast<const char *>(std::memchr(p, '\n', end - p)));
         ++p)
        ++lines;
    return lines;
}

void BM_Memchr(benchmark::State &state)
{
    const auto [from, to] = middleLines(int(state.range(0)));
    const qsizetype begin = state.range(1) ? std::max<qsizetype>(0, from - Spelling::kLookBack) : from;
    for (auto _ : state)
        benchmark::DoNotOptimize(countLines(page().constData() + begin, size_t(to - begin)));
    state.SetBytesProcessed(int64_t(state.iterations()) * (to - begin));
}

void BM_ScanWords(benchmark::State &state)
{
    const auto [from, to] = middleLines(int(state.range(0)));
    size_t words = 0;
    for (auto _ : state) {
        const auto found = Spelling::words(page(), from, to);
        words = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["words"] = double(words);
}

void BM_CheckWords(benchmark::State &state)
{
    if (!speller().isActive()) {
        state.SkipWithError("no US English dictionary");
        return;
    }
    const auto [from, to] = middleLines(int(state.range(0)));
    size_t marked = 0;
    for (auto _ : state) {
        const auto found = speller().misspelt(page(), from, to);
        marked = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["marked"] = double(marked);
}

// For comparison: what completion reads at a caret in the middle of the page.
void BM_CompletionAtCaret(benchmark::State &state)
{
    const qsizetype caret = middleLines(0).first + 40;
    const QByteArrayView before(page().constData(), caret);
    for (auto _ : state)
        benchmark::DoNotOptimize(Completion::at(before).items.size());
}

} // namespace

// Arguments: lines, and for the memchr whether the look-back is read too.
BENCHMARK(BM_Memchr)->ArgNames({"lines", "lookback"})->Args({kScreenLines, 0})->Args({1, 0})
    ->Args({kScreenLines, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanWords)->ArgName("lines")->Arg(kScreenLines)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckWords)->ArgName("lines")->Arg(kScreenLines)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompletionAtCaret)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
