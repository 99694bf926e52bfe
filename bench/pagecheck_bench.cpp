// How long the page check takes on a page as the program's windows and
// wizard write it, against a plain parse of the same text by HTML Tidy in the
// same run. The check runs in a worker thread, so the processor time ("CPU")
// is its cost; the larger pages show where a check would pass a second,
// which sets PageCheck::kMaxCheckedBytes, and the tangled page shows that a
// page full of tags left open stays within the check's budget.
#include "tidyparse.h"
#include "pagecheck/pagecheck.h"
#include "markup/linkmarkup.h"
#include "markup/listmarkup.h"
#include "markup/pageattributes.h"
#include "markup/tablemarkup.h"
#include "markup/textblock.h"
#include "markup/pagemarkup.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

QString written(const TextBlock::Block &block)
{
    QString text;
    for (const TextBlock::Step &step : block.steps)
        text += step.text;
    return text;
}

// A page made of what the program writes: the page properties, then the
// wizard's parts and the snippet windows' output over and over, with a
// paragraph typed by hand among them. Every form is closed, as a user would
// close the wizard's survey form.
QByteArray programPage(qsizetype bytes)
{
    using Snippets::Alignment;
    PageAttributes::Fields fields{QStringLiteral("My page"), QStringLiteral("#FFFFFF"), QStringLiteral("black"),
                                  QStringLiteral("blue"),    QStringLiteral("purple"),  QStringLiteral("red"),
                                  QStringLiteral("tune.mid"), QStringLiteral("back.gif")};
    QString page = QStringLiteral("<html>") + PageAttributes::pieces(fields).join(QString());
    TextBlock::Options emphasis;
    emphasis.bold = emphasis.italic = emphasis.underline = true;
    emphasis.alignment = Alignment::Center;
    TextBlock::Options heading;
    heading.size = QStringLiteral("H2");
    for (int n = 1; page.size() < bytes; ++n) {
        const QString number = QString::number(n);
        emphasis.text = QStringLiteral("About part ") + number;
        heading.text = QStringLiteral("Part ") + number;
        page += QStringLiteral("\r\n") + PageMarkup::header(QStringLiteral("Welcome ") + number)
                + PageMarkup::lineOrSpacer(true) + written(TextBlock::generate(heading, false))
                + written(TextBlock::generate(emphasis, false))
                + LinkMarkup::image(Alignment::Right, QStringLiteral("me.png"), QStringLiteral("100"),
                                    QStringLiteral("50"))
                + LinkMarkup::hyperlink(Alignment::Left, QStringLiteral("page") + number + QStringLiteral(".html"),
                                        QStringLiteral("Next page"))
                + ListMarkup::item(ListMarkup::Kind::Bullet, Alignment::Left, true, QStringLiteral("One"))
                + ListMarkup::item(ListMarkup::Kind::Bullet, Alignment::Left, false, QStringLiteral("Two"))
                + ListMarkup::closing(ListMarkup::Kind::Bullet) + TableMarkup::opening()
                + TableMarkup::properties(TableMarkup::Alignment::Center, QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3"))
                + TableMarkup::cell(QStringLiteral("a")) + TableMarkup::cell(QStringLiteral("b"))
                + TableMarkup::newRow() + TableMarkup::cell(QStringLiteral("c"))
                + TableMarkup::closing(TableMarkup::Alignment::Center)
                + *PageMarkup::survey(true, QStringLiteral("/cgi-bin/survey.pl")) + QStringLiteral("</form>")
                + QStringLiteral("\r\n<p>Paragraph ") + number
                + QStringLiteral(" with <b>bold</b>, <i>italic</i> and <a href = 'page.html'>a link</a>.</p>")
                + *PageMarkup::copyright(QStringLiteral("(c) Me"));
    }
    QByteArray bytesOfPage = page.toUtf8();
    bytesOfPage.truncate(bytes);
    return bytesOfPage;
}

// An old page that never closes its <font> tags: Tidy reopens every one of
// them in every following paragraph.
QByteArray tangledPage(qsizetype bytes)
{
    QByteArray page = "<html><head><title>Old page</title></head><body>\r\n";
    for (int n = 1; page.size() < bytes; ++n)
        page += "<p><font size = '3'>Paragraph " + QByteArray::number(n) + " of an old page.</p>\r\n";
    return page + "</body></html>\r\n";
}

const QByteArray &cached(qsizetype bytes, QByteArray (*make)(qsizetype))
{
    static std::map<std::pair<qsizetype, QByteArray (*)(qsizetype)>, QByteArray> pages;
    auto key = std::make_pair(bytes, make);
    auto it = pages.find(key);
    if (it == pages.end())
        it = pages.emplace(key, make(bytes)).first;
    return it->second;
}

// The baseline.
void BM_TidyParse(benchmark::State &state)
{
    const QByteArray &page = cached(state.range(0), programPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchKit::plainTidyParse(page));
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_PageCheck(benchmark::State &state)
{
    const QByteArray &page = cached(state.range(0), programPage);
    qsizetype found = 0;
    for (auto _ : state) {
        const PageCheck::Result result = PageCheck::check(page);
        found = result.problems.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["findings"] = double(found);
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_PageCheckTangled(benchmark::State &state)
{
    const QByteArray &page = cached(state.range(0), tangledPage);
    bool complete = true;
    for (auto _ : state) {
        const PageCheck::Result result = PageCheck::check(page);
        complete = result.complete;
        benchmark::DoNotOptimize(result.problems.size());
    }
    state.counters["complete"] = complete ? 1 : 0;
}

} // namespace

BENCHMARK(BM_TidyParse)->Arg(100 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCheck)->Arg(100 * 1024)->Unit(benchmark::kMillisecond);
// Where a check of a page made by the program reaches a second.
BENCHMARK(BM_PageCheck)
    ->Arg(1024 * 1024)
    ->Arg(PageCheck::kMaxCheckedBytes)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCheckTangled)->Arg(10 * 1024)->Arg(100 * 1024)->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
