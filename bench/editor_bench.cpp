// How fast the source editor takes a keystroke and a whole page, the preview
// copy written each time, against a plain write of as many bytes to the same
// folder in the same run; a keystroke with Page Check on against the same
// keystroke with it off; one with tag completion and spelling as you type
// attached against one without them; one with "Update Preview As You
// Type" off and on, a preview beside the editor; one with "Edit Text In The
// Preview" off and on, likewise; and a key at the end of the
// page with every default on (long lines wrapped, Page Check, completion and
// spelling) against the same key with every addition off.
#include "benchkit.h"

#include "shell/editor/editorcompletion.h"
#include "shell/preview/livepreview.h"
#include "shell/window/pagechecker.h"
#include "shell/preview/preview.h"
#include "shell/preview/previewedit.h"
#include "shell/preview/previewplace.h"
#include "shell/editor/sourceview.h"
#include "shell/editor/spellingmarks.h"
#include "shell/window/statusnotices.h"

#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <time.h>

namespace {
const QTemporaryDir *g_folder = nullptr;
SourceEditor *g_editor = nullptr;
PageChecker *g_checker = nullptr;
SourceView *g_view = nullptr;
EditorCompletion *g_completion = nullptr;
SpellingMarks *g_spelling = nullptr;

// Attaches completion and spelling to the editor, as the main window does,
// or takes them off.
void setComforts(bool on)
{
    if (on && !g_completion) {
        g_completion = new EditorCompletion(g_editor);
        g_spelling = new SpellingMarks(g_editor, [](const QString &) {});
        Spelling::Speller::Setup setup;
        setup.locale = QLocale(QStringLiteral("en_US"));
        setup.myWordsFile = g_folder->filePath(QStringLiteral("mywords.txt"));
        g_spelling->setSpellerSetup(setup);
    } else if (!on && g_completion) {
        delete g_completion;
        delete g_spelling;
        g_completion = nullptr;
        g_spelling = nullptr;
    }
}

Preview *g_preview = nullptr;
LivePreview *g_live = nullptr;
PreviewEdit *g_previewEdit = nullptr;
StatusNotices *g_notices = nullptr;

// A page of ordinary HTML lines of about the given size.
QByteArray generatedPage(qsizetype bytes)
{
    QByteArray page = "<html>\r\n<head><title>Generated page</title></head>\r\n<body bgcolor = '#FFFFFF'>\r\n";
    for (int n = 1; page.size() < bytes; ++n) {
        page += "<p align = 'left'><font size = '3'>Paragraph " + QByteArray::number(n)
              + " with <b>bold</b>, <i>italic</i> and <a href = 'page" + QByteArray::number(n % 97)
              + ".html'>a link</a>.</font></p>\r\n";
    }
    page.truncate(bytes);
    return page;
}

const QByteArray &pageOfSize(qsizetype bytes)
{
    static BenchKit::Pages pages(generatedPage);
    return pages.ofSize(bytes);
}

// Undo keeps every replaced page; a benchmark that sets pages in a loop
// would otherwise measure its growing memory.
void forgetHistory()
{
    g_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

void loadPage(qsizetype bytes)
{
    g_editor->SetSourceBytes(pageOfSize(bytes));
    forgetHistory();
    // The caret in the middle: the editor's text buffer has to move its gap
    // there and back for the preview copy.
    g_editor->setCaretSelection(bytes / 2, 0);
    QCoreApplication::processEvents();
}

void BM_InsertAtCaret(benchmark::State &state)
{
    loadPage(state.range(0));
    for (auto _ : state) {
        g_editor->InsertAtCaret(QStringLiteral("x"));
        QCoreApplication::processEvents(); // the repaint belongs to the keystroke
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Types "x" at the caret once per iteration; `between` runs after each key.
void typeKeys(benchmark::State &state, const std::function<void()> &between = {})
{
    g_editor->setFocus();
    for (auto _ : state) {
        BenchKit::typeKey(g_editor);
        if (between)
            between();
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// What one pause in typing costs with spelling on: the lines on the screen
// and the changed line checked, after a key.
void BM_SpellingPause(benchmark::State &state)
{
    setComforts(true);
    loadPage(state.range(0));
    g_spelling->checkNow();
    if (!g_spelling->speller() || !g_spelling->speller()->isActive()) {
        state.SkipWithError("no US English dictionary");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_editor->InsertAtCaret(QStringLiteral("x"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        g_spelling->checkNow();
    }
    setComforts(false);
}

void BM_TypedKey(benchmark::State &state)
{
    loadPage(state.range(0));
    typeKeys(state);
}

// The same keystroke with completion and spelling off (comforts:0) and on
// (comforts:1). The page has been checked once, as after the pause that
// follows its coming in; the keys then come faster than the pause.
void BM_TypedKeyComforts(benchmark::State &state)
{
    setComforts(state.range(1) != 0);
    loadPage(state.range(0));
    if (g_spelling) {
        g_spelling->checkNow();
        if (!g_spelling->speller() || !g_spelling->speller()->isActive()) {
            state.SkipWithError("no US English dictionary");
            setComforts(false);
            return;
        }
    }
    typeKeys(state);
    setComforts(false);
}

// The same keystroke with Page Check off (check:0) and on (check:1): the
// check waits for typing to pause and runs in a worker, and above its size
// limit the page is not checked at all. check:2 is the worst case, a check
// running in the worker all along (a pause that just ended, many times over).
void BM_TypedKeyPageCheck(benchmark::State &state)
{
    const int64_t mode = state.range(1);
    g_checker->setEnabled(mode != 0);
    loadPage(state.range(0));
    // The check of the page just opened ends, as it would while the user
    // reads the page, before the first key.
    while (mode == 1 && g_checker->isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (mode == 2)
        typeKeys(state, [] { g_checker->checkNow(); });
    else
        typeKeys(state);
    g_checker->setEnabled(false);
    while (g_checker->isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs the event loop until the preview begins (or finishes) a load, or the
// time is up.
bool waitForLoad(bool begun, int timeoutMs)
{
    QEventLoop loop;
    bool came = false;
    const auto stop = [&] {
        came = true;
        loop.quit();
    };
    const QMetaObject::Connection c = begun ? QObject::connect(g_preview, &QWebEngineView::loadStarted, &loop, stop)
                                          : QObject::connect(g_preview, &QWebEngineView::loadFinished, &loop, stop);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return came;
}

// A key typed with the preview beside the editor showing the page, and the
// live preview: 0 off; 1 on, the keys typed in one burst (the update waits
// for a pause); 2 on, each key typed just as an update begins, while the
// preview loads the page.
void makePreview()
{
    if (!g_preview) {
        g_preview = new Preview;
        g_preview->setGeometry(0, 620, 1000, 350);
        g_preview->show();
        g_live = new LivePreview(g_editor, g_preview);
    }
}

// The page of state.range(0) bytes loaded and shown in the preview, the
// refresh over and the preview's picture its own again; false (the run
// skipped) when the preview never loaded it.
bool showInPreview(benchmark::State &state)
{
    loadPage(state.range(0));
    g_preview->RefreshPreview();
    if (!waitForLoad(false, 30000)) {
        state.SkipWithError("the preview did not load the page");
        return false;
    }
    while (g_preview->place()->isHolding())
        waitForLoad(false, 10);
    return true;
}

void BM_TypedKeyLivePreview(benchmark::State &state)
{
    makePreview();
    const int mode = int(state.range(1));
    g_live->setEnabled(false);
    if (!showInPreview(state))
        return;
    waitForLoad(false, 300);
    g_live->setEnabled(mode != 0);
    g_editor->setFocus();
    const auto typeKey = [] {
        BenchKit::typeKey(g_editor);
        QCoreApplication::processEvents();
    };
    // The first update follows a key of its own.
    if (mode == 2)
        typeKey();
    for (auto _ : state) {
        if (mode == 2) {
            state.PauseTiming();
            const bool started = waitForLoad(true, 5000);
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("no update began");
                break;
            }
        }
        typeKey();
    }
    g_live->setEnabled(false);
    waitForLoad(false, 2000);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A key typed in the editor with the preview beside it showing the page,
// and "Edit Text In The Preview" off (0) or on (1).
void BM_TypedKeyPreviewEdit(benchmark::State &state)
{
    makePreview();
    if (!g_previewEdit)
        g_previewEdit = new PreviewEdit(g_editor, g_preview, g_live, g_notices);
    g_live->setEnabled(false);
    g_previewEdit->setEnabled(false);
    if (!showInPreview(state))
        return;
    g_previewEdit->setEnabled(state.range(1) != 0);
    waitForLoad(false, 300);
    g_editor->setFocus();
    for (auto _ : state) {
        BenchKit::typeKey(g_editor);
        QCoreApplication::processEvents();
    }
    g_previewEdit->setEnabled(false);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

double threadSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Runs the event loop until the main thread has had nothing to do for a
// while: the page's lines out of view wrapped, its check done.
void settle()
{
    for (int i = 0; i < 600; ++i) {
        const double before = threadSeconds();
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        if (threadSeconds() - before < 0.02 && !g_checker->isBusy())
            return;
    }
}

// A key at the end of the page as a user has it (defaults:1: long lines
// wrapped, Page Check, completion and spelling on; the live preview is off
// by default) against the same key with every addition off (defaults:0).
void BM_TypedKeyDefaults(benchmark::State &state)
{
    const bool defaults = state.range(1) != 0;
    g_view->wrapLongLines(defaults);
    g_checker->setEnabled(defaults);
    setComforts(defaults);
    loadPage(state.range(0));
    g_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    settle();
    typeKeys(state);
    setComforts(false);
    g_checker->setEnabled(false);
    g_view->wrapLongLines(false);
    settle();
}

// The baseline: the same number of bytes as the preview copy, written to the
// same folder with a plain file write.
void BM_PlainWrite(benchmark::State &state)
{
    const QByteArray bytes = pageOfSize(state.range(0)) + "\r\n";
    const QString path = g_folder->filePath(QStringLiteral("plainwrite.tsd"));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the baseline file");
            break;
        }
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SetSourceText(benchmark::State &state)
{
    const QString text = QString::fromUtf8(pageOfSize(state.range(0)));
    for (auto _ : state) {
        g_editor->SetSourceText(text);
        state.PauseTiming();
        forgetHistory();
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SetSourceBytes(benchmark::State &state)
{
    const QByteArray &bytes = pageOfSize(state.range(0));
    for (auto _ : state) {
        g_editor->SetSourceBytes(bytes);
        state.PauseTiming();
        forgetHistory();
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

constexpr qsizetype k10KB = 10 * 1024;
constexpr qsizetype k50KB = 50 * 1024;
constexpr qsizetype k1MB = 1024 * 1024;
constexpr qsizetype k10MB = 10 * 1024 * 1024;
} // namespace

BENCHMARK(BM_PlainWrite)->Arg(k10KB)->Arg(k1MB)->Arg(k10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertAtCaret)->Arg(k10KB)->Arg(k1MB)->Arg(k10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypedKey)->Arg(k10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypedKeyPageCheck)
    ->ArgNames({"bytes", "check"})
    ->Args({k10MB, 0})
    ->Args({k10MB, 1})
    ->Args({k1MB, 0})
    ->Args({k1MB, 1})
    ->Args({k1MB, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arguments: the page's size, and whether completion and spelling are on.
BENCHMARK(BM_TypedKeyComforts)->ArgNames({"bytes", "comforts"})->Args({k10MB, 0})->Args({k10MB, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments: the page's size, and whether every default is on.
BENCHMARK(BM_TypedKeyDefaults)->ArgNames({"bytes", "defaults"})->Args({k10MB, 0})->Args({k10MB, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpellingPause)->Arg(k10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetSourceText)->Arg(k10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetSourceBytes)->Arg(k10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypedKeyLivePreview)
    ->ArgsProduct({{k50KB, k1MB}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arguments: the page's size, and whether editing in the preview is on.
BENCHMARK(BM_TypedKeyPreviewEdit)
    ->ArgNames({"bytes", "previewedit"})
    ->ArgsProduct({{k50KB, k1MB}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TypedKeyLivePreview)
    ->ArgsProduct({{k50KB, k1MB}, {2}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    BenchKit::EditorProgram program(argc, argv);
    g_folder = &program.folder();
    g_editor = program.editor();
    // Long lines are not wrapped but where a benchmark says so.
    SourceView view(g_editor);
    view.wrapLongLines(false);
    g_view = &view;
    // Page Check needs a window for its count and its panel; it stays off
    // but in its own benchmark.
    QMainWindow host;
    host.setStatusBar(new QStatusBar(&host));
    StatusNotices notices(host.statusBar());
    g_notices = &notices;
    PageChecker checker(&host, g_editor, &notices);
    g_checker = &checker;

    const int ran = BenchKit::runBenchmarks(argc, argv);
    delete g_previewEdit;
    delete g_preview;
    return ran;
}
