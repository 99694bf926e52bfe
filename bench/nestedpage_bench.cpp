// A deeply nested page on one line (2 MB, 50,000 <div> deep) in the main
// window with the user's default settings: what a typed key costs the main
// thread with Page Check off, and on while a check's result comes in; and
// what the check of that page costs its worker, beside a plain parse of the
// same page by HTML Tidy in the same run.
#include "app/features.h"
#include "benchkit.h"
#include "tidyparse.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "pagecheck/pagecheck.h"
#include "shell/window/pagechecker.h"
#include "shell/window/pagecheckpanel.h"
#include "shell/editor/sourceeditor.h"
#include "tests/support/fixture.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int kDepth = 50000;

// 50,000 <div> tags inside one another, each with a few words and an
// alignment, and none closed, all on one line, padded with words to the
// check's size limit less room for the keys typed: every one of them is a problem (a tag left open).
QByteArray nestedPage()
{
    QByteArray page = "<html><head><title>Nested page</title></head><body>";
    for (int n = 1; n <= kDepth; ++n)
        page += "<div align = 'center'>Level " + QByteArray::number(n) + ' ';
    const QByteArray end = "</body></html>";
    while (page.size() + end.size() + 6 <= PageCheck::kMaxCheckedBytes - 1024)
        page += "word. ";
    return page + end;
}

const QByteArray &page()
{
    static const QByteArray bytes = nestedPage();
    return bytes;
}

struct Session
{
    TestSupport::ProgramFolderSandbox folder;
    std::unique_ptr<MainWindow> window;

    Session()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        window->setEnabled(true);
    }
    SourceEditor *editor() const { return window->editor(); }
    PageChecker *checker() const { return window->pageChecker(); }
};

Session *g_session = nullptr;

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void waitIdle()
{
    while (g_session->checker()->isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void loadNested(bool check)
{
    SourceEditor *editor = g_session->editor();
    g_session->checker()->setEnabled(check);
    editor->SetSourceBytes(page());
    editor->send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // The caret in the middle of the line, deep inside the tags.
    editor->send(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(page().indexOf("Level 25000 ") + 6));
    editor->setFocus();
    waitIdle();
    settle(200);
}

void showPanel(bool shown)
{
    g_session->checker()->panel()->setVisible(shown);
    settle(200);
}

void postKey()
{
    SourceEditor *editor = g_session->editor();
    QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    QCoreApplication::postEvent(editor,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
}

// A key with Page Check off: what the editor's own work costs on this page.
void BM_NestedKeyCheckOff(benchmark::State &state)
{
    loadNested(false);
    SourceEditor *editor = g_session->editor();
    for (auto _ : state) {
        const qsizetype before = editor->sourceSize();
        postKey();
        while (editor->sourceSize() == before)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

// A key typed just as a check's result comes in: the worker has ended and
// handed its result to the main thread, and the key is queued behind it.
// The time is from then until the key is in the editor; the processor time
// is the main thread's. With the Page Check panel closed (panel:0) and open
// (panel:1).
void BM_NestedKeyWhileResultArrives(benchmark::State &state)
{
    loadNested(true);
    SourceEditor *editor = g_session->editor();
    PageChecker *checker = g_session->checker();
    showPanel(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        waitIdle();
        settle(50);
        const int shown = checker->resultsShown();
        checker->checkNow();
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
        const qsizetype before = editor->sourceSize();
        postKey();
        while (editor->sourceSize() == before)
            QCoreApplication::processEvents();
        if (checker->resultsShown() == shown) {
            state.SkipWithError("the result was not taken before the key");
            break;
        }
    }
    showPanel(false);
}

// The main thread's whole share of one check's result, from its coming in
// until every mark is in the editor, and the longest time the editor was
// held up meanwhile (a timer that fires whenever the event loop is free
// counts the gaps).
void BM_NestedResultApplied(benchmark::State &state)
{
    loadNested(true);
    PageChecker *checker = g_session->checker();
    showPanel(state.range(0) != 0);
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    for (auto _ : state) {
        state.PauseTiming();
        waitIdle();
        checker->checkNow();
        QThreadPool::globalInstance()->waitForDone();
        sinceTick.start();
        ticks.start();
        state.ResumeTiming();
        waitIdle();
        state.PauseTiming();
        ticks.stop();
        state.ResumeTiming();
    }
    showPanel(false);
    state.counters["problems"] = double(checker->result().problems.size());
    state.counters["longest_stall_ms"] = double(longest) / 1e6;
}

// The baseline: Tidy parses the page with its messages dropped.
void BM_NestedTidyParse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchKit::plainTidyParse(page()));
}

// The worker's check of the same page.
void BM_NestedCheck(benchmark::State &state)
{
    qsizetype found = 0;
    bool complete = true;
    for (auto _ : state) {
        const PageCheck::Result result = PageCheck::check(page());
        found = result.problems.size();
        complete = result.complete;
    }
    state.counters["findings"] = double(found);
    state.counters["complete"] = complete ? 1 : 0;
}

} // namespace

BENCHMARK(BM_NestedTidyParse)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedCheck)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedKeyCheckOff)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NestedResultApplied)->ArgName("panel")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NestedKeyWhileResultArrives)->ArgName("panel")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    Session session;
    g_session = &session;
    return BenchKit::runBenchmarks(argc, argv);
}
