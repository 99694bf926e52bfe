// What finding the code behind a click costs: the page parsed and mapped,
// then one element found by its path and one by a caret, for a 50 KB and a
// 1 MB page; beside the bare parse of the same bytes by the same parser in
// the same run.
#include "benchkit.h"

#include "html/sourcemap.h"
#include "markup/linkmarkup.h"
#include "markup/listmarkup.h"
#include "markup/pageattributes.h"
#include "markup/tablemarkup.h"
#include "markup/textblock.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

namespace {

// A page as the program's windows write it, with CR LF line ends and some
// text that is not ASCII.
QByteArray generatedPage(qsizetype bytes)
{
    PageAttributes::Fields fields;
    fields.title = QStringLiteral("Große Seite");
    fields.background = QStringLiteral("#FFFFFF");
    QString page = QStringLiteral("<html>") + PageAttributes::pieces(fields).join(QString()) + QStringLiteral("\r\n");
    QByteArray utf8;
    for (int n = 1; utf8.size() < bytes; ++n) {
        TextBlock::Options o;
        o.bold = n % 2;
        o.italic = n % 3 == 0;
        o.size = n % 5 == 0 ? QStringLiteral("h2") : TextBlock::Options::defaultSize();
        o.alignment = Snippets::Alignment(n % 3);
        o.text = QStringLiteral("Absatz %1: Äpfel, Birnen — café\r\nzweite Zeile").arg(n);
        for (const TextBlock::Step &step : TextBlock::generate(o, false).steps)
            page += step.text;
        page += QStringLiteral("\r\n") + LinkMarkup::hyperlink(Snippets::Alignment::Left, QStringLiteral("page%1.html").arg(n), QStringLiteral("Seite %1").arg(n));
        if (n % 4 == 0) {
            page += TableMarkup::opening() + TableMarkup::properties(TableMarkup::Alignment::Center, "1", "2", "2")
                + TableMarkup::cell(QStringLiteral("eins")) + TableMarkup::cell(QStringLiteral("zwei")) + TableMarkup::newRow()
                + TableMarkup::cell(QStringLiteral("drei")) + TableMarkup::cell(QStringLiteral("vier"))
                + TableMarkup::closing(TableMarkup::Alignment::Center) + QStringLiteral("\r\n");
        }
        if (n % 7 == 0) {
            for (int i = 0; i < 3; ++i)
                page += ListMarkup::item(ListMarkup::Kind::Bullet, Snippets::Alignment::Left, i == 0, QStringLiteral("Punkt %1").arg(i));
            page += ListMarkup::closing(ListMarkup::Kind::Bullet) + QStringLiteral("\r\n");
        }
        utf8 = page.toUtf8();
    }
    return utf8;
}

const QByteArray &pageOfSize(qsizetype bytes)
{
    static BenchKit::Pages pages(generatedPage);
    return pages.ofSize(bytes);
}

// The deepest element of the page's last text block: what a click finds.
SourceMap::Path lastDeepPath(const SourceMap &map, const QByteArray &page)
{
    return map.pathAt(page.lastIndexOf("Absatz"));
}

// The floor: the parser alone, nothing kept.
void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray &page = pageOfSize(state.range(0));
    for (auto _ : state) {
        GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}

// A click in the page: the source parsed and mapped, the clicked element's
// start tag found.
void BM_ClickToCode(benchmark::State &state)
{
    const QByteArray &page = pageOfSize(state.range(0));
    const SourceMap::Path path = lastDeepPath(SourceMap(page), page);
    for (auto _ : state) {
        const SourceMap map(page);
        benchmark::DoNotOptimize(map.startTagOf(path));
    }
    state.SetBytesProcessed(state.iterations() * page.size());
    state.counters["elements"] = double(SourceMap(page).elementCount());
}

// "Show in Preview": the source parsed and mapped, the element at the caret
// found.
void BM_CaretToPage(benchmark::State &state)
{
    const QByteArray &page = pageOfSize(state.range(0));
    const qsizetype caret = page.lastIndexOf("Absatz");
    for (auto _ : state) {
        const SourceMap map(page);
        benchmark::DoNotOptimize(map.pathAt(caret));
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}

// The lookups alone, on a map already made: what a kept map would cost.
void BM_LookupsOnly(benchmark::State &state)
{
    const QByteArray &page = pageOfSize(state.range(0));
    const SourceMap map(page);
    const SourceMap::Path path = lastDeepPath(map, page);
    const qsizetype caret = page.lastIndexOf("Absatz");
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.startTagOf(path));
        benchmark::DoNotOptimize(map.pathAt(caret));
    }
}

constexpr int64_t k50KB = 50 * 1024;
constexpr int64_t k1MB = 1024 * 1024;

} // namespace

BENCHMARK(BM_ParseOnly)->Arg(k50KB)->Arg(k1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickToCode)->Arg(k50KB)->Arg(k1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaretToPage)->Arg(k50KB)->Arg(k1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupsOnly)->Arg(k50KB)->Arg(k1MB)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
