// "Update Preview As You Type" as a user sees it, on an X display (the
// benchmark script starts one): from the last keystroke in the editor to the
// new text drawn on the screen in the preview, for a 50 KB page, beside a
// plain browser view that loads the same file in the same run.
//
// The keystroke switches the colour of a block of the page, at its top or in
// its middle with the browsers scrolled there; the time taken is until the
// screen shows the new colour there, read back from the X server. The
// preview waits for typing to pause (LivePreview::kPauseMs) by design; what
// the update adds is the rest, compared with the plain view. Samples of the
// spot that show neither colour (an empty page, or the page's top where the
// middle was) are counted as other pictures.
#include "benchkit.h"
#include "app/features.h"
#include "shell/application.h"
#include "shell/preview/livepreview.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/preview/previewplace.h"
#include "shell/editor/sourceeditor.h"
#include "tests/support/fixture.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype kPageSize = 50 * 1024;
constexpr int kSampleMs = 2;
constexpr int kWaitMs = 10000;
const QColor kBefore(255, 0, 0);
const QColor kAfter(0, 0, 255);

QByteArray paragraphs(int from, qsizetype bytes)
{
    QByteArray text;
    for (int n = from; text.size() < bytes; ++n) {
        text += "<p align = 'left'><font size = '3'>Paragraph " + QByteArray::number(n)
              + " with <b>bold</b>, <i>italic</i> and <a href = 'page" + QByteArray::number(n % 97)
              + ".html'>a link</a>.</font></p>\r\n";
    }
    return text;
}

// A page of about 50 KB with a block that is red while its class is "x" and
// blue once a "b" is typed after the x: at the top of the page, or halfway
// down.
QByteArray markedPage(bool after, bool inTheMiddle)
{
    QByteArray page = "<html>\r\n<head><title>Marked page</title>\r\n<style>.mark { height: 200px } .x { background: #f00 } "
                      ".xb { background: #00f }</style></head>\r\n<body style = 'margin: 0'>\r\n";
    if (inTheMiddle)
        page += paragraphs(1, kPageSize / 2);
    page += QByteArray("<div id = 'mark' class = 'mark x") + (after ? "b" : "") + "'></div>\r\n";
    page += paragraphs(1000, kPageSize - page.size());
    return page + "</body></html>";
}

void scrollToMark(QWebEngineView *view)
{
    view->page()->runJavaScript(QStringLiteral("document.getElementById('mark').scrollIntoView()"));
}

// What the X server shows at a point of the widget.
QColor onScreen(QWidget *widget, QPoint point)
{
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, point);
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

struct Drawn
{
    bool ok = false;
    double ms = 0;
    int otherPictures = 0;
};

// Waits, sampling the screen, until the spot shows the colour; the main
// thread sleeps between samples.
Drawn waitUntilDrawn(QWidget *widget, QPoint spot, const QColor &wanted, const QColor &before, const QElapsedTimer &since)
{
    Drawn drawn;
    QEventLoop loop;
    QTimer sampler;
    sampler.setInterval(kSampleMs);
    QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
        const QColor now = onScreen(widget, spot);
        if (now == wanted) {
            drawn.ok = true;
            drawn.ms = since.nsecsElapsed() / 1e6;
            loop.quit();
        } else if (now != before) {
            ++drawn.otherPictures;
        }
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    sampler.start();
    loop.exec();
    return drawn;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures
{
    std::vector<double> total;
    std::vector<double> updateToDrawn;
    int otherPictures = 0;
};
Figures g_live;
Figures g_plain;
Figures g_liveMiddle;
Figures g_plainMiddle;

// The program's main window with the entry ticked, and a plain browser view
// of the same size beside it, neither covering the other.
struct Session
{
    TestSupport::ProgramFolderSandbox folder;
    QTemporaryDir pages;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QWebEngineView> plain;
    bool after = false;

    Session()
    {
        window = std::make_unique<MainWindow>();
        window->move(0, 0);
        window->show();
        if (auto *entry = window->findChild<QAction *>(QStringLiteral("mnulivepreview")))
            entry->setChecked(true);
        plain = std::make_unique<QWebEngineView>();
        plain->resize(window->preview()->size());
        plain->move(window->frameGeometry().right() + 20, 0);
        plain->show();

    }
    // Both browsers on the page, red, and scrolled to the block.
    void showPage(bool inTheMiddle)
    {
        after = false;
        window->editor()->SetSourceBytes(markedPage(false, inTheMiddle));
        window->refreshButton();
        writePlain(markedPage(false, inTheMiddle));
        plain->load(QUrl::fromLocalFile(plainFile()));
        settle(1500);
        scrollToMark(window->preview());
        scrollToMark(plain.get());
        settle(500);
    }
    QString plainFile() const { return pages.filePath(QStringLiteral("plain.html")); }
    void writePlain(const QByteArray &bytes) const
    {
        QFile f(plainFile());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes + "\r\n");
    }
    // Within the block, where both browsers show it.
    QPoint spot(QWidget *view) const { return QPoint(view->width() / 2, 100); }
};
Session *g_session = nullptr;

void BM_LiveUpdate(benchmark::State &state)
{
    Session &s = *g_session;
    const bool inTheMiddle = state.range(0);
    s.showPage(inTheMiddle);
    SourceEditor *editor = s.window->editor();
    Preview *preview = s.window->preview();
    Figures &figures = inTheMiddle ? g_liveMiddle : g_live;
    // The caret after the x of the marked block's class.
    const qsizetype caret = markedPage(false, inTheMiddle).indexOf("mark x") + 6;
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    editor->setFocus();
    QElapsedTimer since;
    double updateStarted = 0;
    const auto started = QObject::connect(preview, &QWebEngineView::loadStarted,
                                          [&] { updateStarted = since.nsecsElapsed() / 1e6; });
    for (auto _ : state) {
        const bool toBlue = !s.after;
        since.start();
        QKeyEvent press(QEvent::KeyPress, toBlue ? Qt::Key_B : Qt::Key_Backspace, Qt::NoModifier,
                        toBlue ? QStringLiteral("b") : QString());
        QCoreApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, toBlue ? Qt::Key_B : Qt::Key_Backspace, Qt::NoModifier,
                          toBlue ? QStringLiteral("b") : QString());
        QCoreApplication::sendEvent(editor, &release);
        const Drawn drawn =
            waitUntilDrawn(preview, s.spot(preview), toBlue ? kAfter : kBefore, toBlue ? kBefore : kAfter, since);
        if (!drawn.ok) {
            state.SkipWithError("the preview did not show the new text");
            break;
        }
        s.after = toBlue;
        state.SetIterationTime(drawn.ms / 1e3);
        figures.total.push_back(drawn.ms);
        figures.updateToDrawn.push_back(drawn.ms - updateStarted);
        figures.otherPictures += drawn.otherPictures;
        // The preview at rest before the next key.
        while (preview->place()->isHolding())
            settle(10);
        settle(200);
    }
    QObject::disconnect(started);
}

// The same page written to a file and loaded by a plain browser view.
void BM_PlainView(benchmark::State &state)
{
    Session &s = *g_session;
    const bool inTheMiddle = state.range(0);
    s.showPage(inTheMiddle);
    Figures &figures = inTheMiddle ? g_plainMiddle : g_plain;
    QWebEngineView *view = s.plain.get();
    const QUrl url = QUrl::fromLocalFile(s.plainFile());
    bool after = false;
    for (auto _ : state) {
        const bool toBlue = !after;
        QElapsedTimer since;
        since.start();
        s.writePlain(markedPage(toBlue, inTheMiddle));
        view->load(url);
        const Drawn drawn = waitUntilDrawn(view, s.spot(view), toBlue ? kAfter : kBefore, toBlue ? kBefore : kAfter, since);
        if (!drawn.ok) {
            state.SkipWithError("the plain view did not show the new text");
            break;
        }
        after = toBlue;
        state.SetIterationTime(drawn.ms / 1e3);
        figures.total.push_back(drawn.ms);
        figures.otherPictures += drawn.otherPictures;
        settle(200);
    }
}

// How long the main thread is busy with an update's start (the picture
// held, the reload sent): time a key typed just then waits.
void BM_RefreshCall(benchmark::State &state)
{
    Preview *preview = g_session->window->preview();
    g_session->showPage(true);
    for (auto _ : state) {
        preview->RefreshPreview();
        state.PauseTiming();
        while (preview->place()->isHolding())
            settle(10);
        settle(100);
        state.ResumeTiming();
    }
}

} // namespace

// Argument: the block at the top of the page (0), or halfway down (1).
BENCHMARK(BM_PlainView)->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveUpdate)->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
// Its baseline: the plain view's call to load the same page.
void BM_PlainLoadCall(benchmark::State &state)
{
    QWebEngineView *view = g_session->plain.get();
    const QUrl url = QUrl::fromLocalFile(g_session->plainFile());
    for (auto _ : state) {
        view->load(url);
        state.PauseTiming();
        settle(300);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PlainLoadCall)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshCall)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    Application::prepareEnvironment();
    App::installFeatures();
    QApplication app(argc, argv);
    if (!BenchKit::onXDisplay("livepreview_bench"))
        return 1;
    Session session;
    g_session = &session;

    if (const int failed = BenchKit::runBenchmarks(argc, argv))
        return failed;

    const auto summary = [](const char *where, const Figures &live, const Figures &plain) {
        if (live.total.empty() || plain.total.empty())
            return;
        const double l = median(live.total);
        const double p = median(plain.total);
        const double update = l - LivePreview::kPauseMs;
        std::printf("\nLast keystroke to the new text on screen, 50 KB page, the block %s, median of %zu and %zu:\n",
                    where, live.total.size(), plain.total.size());
        std::printf("  live preview     %7.1f ms  (the pause after typing %d ms, then %.1f ms; load start to drawn %.1f ms)\n",
                    l, LivePreview::kPauseMs, update, median(live.updateToDrawn));
        std::printf("  plain view       %7.1f ms  (file written, load called, drawn)\n", p);
        std::printf("  the update adds  %7.1f ms to the plain view   (target: at most 100 ms)\n", update - p);
        std::printf("  samples showing something else meanwhile: live preview %d, plain view %d\n", live.otherPictures,
                    plain.otherPictures);
    };
    summary("at the top", g_live, g_plain);
    summary("halfway down, scrolled to", g_liveMiddle, g_plainMiddle);
    return 0;
}
