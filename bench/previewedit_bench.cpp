// "Edit Text In The Preview" as a user meets it, on an X display (the
// benchmark script starts one): a key pressed in the preview of a 50 KB page,
// to the source changed in the editor and to the new text drawn on the
// screen in the preview; beside it, in the same run, the same key typed into
// a plain editable page (`contenteditable`) of the same engine, which the
// engine edits on its own.
//
// The keys alternate between a "W" typed at the end of a large line of text
// near the top of the page and Backspace taking it out again; the time until
// drawn is until the screen around the caret, read back from the X server,
// differs from what it showed before the key. The caret is transparent, so
// its blinking is never taken for the new text.
#include "benchkit.h"
#include "app/features.h"
#include "shell/application.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/menunames.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/preview/previewedit.h"
#include "tests/support/fixture.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype kPageSize = 50 * 1024;
constexpr int kSampleMs = 2;
constexpr int kWaitMs = 10000;

// A page of about 50 KB: a large line of text at the top, then ordinary
// paragraphs. `editable`: the plain page, which the engine edits itself.
QByteArray page(bool editable)
{
    QByteArray bytes = "<html>\r\n<head><title>Edited page</title>\r\n<style>body { margin: 0 } "
                       "#mark { font: 60px sans-serif; margin: 10px; color: #000 } "
                       "* { caret-color: transparent; outline: none }</style></head>\r\n<body";
    bytes += editable ? " contenteditable = 'true'>\r\n" : ">\r\n";
    bytes += "<p id = 'mark'>Edit me</p>\r\n";
    for (int n = 1; bytes.size() < kPageSize; ++n) {
        bytes += "<p align = 'left'><font size = '3'>Paragraph " + QByteArray::number(n)
               + " with <b>bold</b>, <i>italic</i> and <a href = 'page" + QByteArray::number(n % 97)
               + ".html'>a link</a>.</font></p>\r\n";
    }
    return bytes + "</body></html>";
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant value;
    bool given = false;
    QEventLoop loop;
    view->page()->runJavaScript(script, [&](const QVariant &v) {
        value = v;
        given = true;
        loop.quit();
    });
    if (!given) {
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return value;
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        settle(10);
    }
    return true;
}

// Puts the caret at the end of the large line; its place in the view, in
// the view's pixels (the pages are shown at their own size).
const char kCaretAtEnd[] = R"JS((function () {
  var t = document.getElementById('mark').firstChild;
  var sel = getSelection();
  sel.setBaseAndExtent(t, t.length, t, t.length);
  var r = sel.getRangeAt(0).getBoundingClientRect();
  return [r.left, r.top, r.bottom];
})())JS";

// What the X server shows of the rectangle of the widget.
QImage onScreen(QWidget *widget, const QRect &rect)
{
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, rect.topLeft());
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), rect.width(), rect.height()).toImage();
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
    std::vector<double> toSource;
    std::vector<double> toDrawn;
};
Figures g_preview;
Figures g_plain;

// The program's main window with the entry ticked, and a plain browser view
// of the same size beside it showing the editable page, neither covering the
// other.
struct Session
{
    TestSupport::ProgramFolderSandbox folder;
    QTemporaryDir pages;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QWebEngineView> plain;

    Session()
    {
        window = std::make_unique<MainWindow>();
        window->move(0, 0);
        window->show();
        if (auto *entry = window->findChild<QAction *>(QLatin1String(MenuName::mnupreviewedit));
            entry && !entry->isChecked())
            entry->trigger();
        plain = std::make_unique<QWebEngineView>();
        plain->resize(window->preview()->size());
        plain->move(window->frameGeometry().right() + 20, 0);
        plain->show();
    }

    bool showPages()
    {
        window->editor()->SetSourceBytes(page(false));
        window->refreshButton();
        QFile file(pages.filePath(QStringLiteral("plain.html")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(page(true) + "\r\n");
        file.close();
        plain->load(QUrl::fromLocalFile(file.fileName()));
        const auto ready = [](QWebEngineView *view, const char *script) {
            return waitFor([&] { return evaluate(view, QLatin1String(script)).toBool(); }, 30000);
        };
        return window->previewEdit()->isEnabled()
            && ready(window->preview(), "document.readyState === 'complete' && document.designMode === 'on'")
            && ready(plain.get(), "document.readyState === 'complete' && document.body.isContentEditable");
    }
};
Session *g_session = nullptr;

// Types the key into the view and measures until the screen around the
// caret changes; `source`, when given, is the editor whose change is timed
// too.
bool typeAndWait(QWebEngineView *view, bool typeW, SourceEditor *source, Figures &figures)
{
    const QVariantList caret = evaluate(view, QString::fromLatin1(kCaretAtEnd)).toList();
    if (caret.size() != 3)
        return false;
    const int x = int(caret[0].toDouble());
    const int top = int(caret[1].toDouble());
    const int bottom = int(caret[2].toDouble());
    const QRect around(std::max(0, x - 70), top, 140, std::max(1, bottom - top));
    // The picture at rest before the key.
    settle(100);
    const QImage before = onScreen(view, around);

    QWidget *keys = view->focusProxy() ? view->focusProxy() : view;
    QElapsedTimer since;
    double sourceMs = -1;
    QMetaObject::Connection changed;
    if (source)
        changed = QObject::connect(source, &SourceEditor::contentChanged, [&] {
            if (sourceMs < 0)
                sourceMs = since.nsecsElapsed() / 1e6;
        });
    const Qt::Key key = typeW ? Qt::Key_W : Qt::Key_Backspace;
    const QString text = typeW ? QStringLiteral("W") : QString();
    since.start();
    QKeyEvent press(QEvent::KeyPress, key, typeW ? Qt::ShiftModifier : Qt::NoModifier, text);
    QCoreApplication::sendEvent(keys, &press);
    QKeyEvent release(QEvent::KeyRelease, key, typeW ? Qt::ShiftModifier : Qt::NoModifier, text);
    QCoreApplication::sendEvent(keys, &release);

    double drawnMs = -1;
    QEventLoop loop;
    QTimer sampler;
    sampler.setInterval(kSampleMs);
    QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
        if (drawnMs < 0 && onScreen(view, around) != before)
            drawnMs = since.nsecsElapsed() / 1e6;
        if (drawnMs >= 0 && (!source || sourceMs >= 0))
            loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    sampler.start();
    loop.exec();
    QObject::disconnect(changed);
    if (drawnMs < 0 || (source && sourceMs < 0))
        return false;
    figures.toDrawn.push_back(drawnMs);
    if (source)
        figures.toSource.push_back(sourceMs);
    return true;
}

void focus(QWebEngineView *view)
{
    view->window()->activateWindow();
    view->setFocus();
    QWidget *keys = view->focusProxy() ? view->focusProxy() : view;
    waitFor([&] { return keys->hasFocus(); }, 10000);
}

void BM_KeyInPreview(benchmark::State &state)
{
    Session &s = *g_session;
    if (!s.showPages()) {
        state.SkipWithError("the pages did not come up for editing");
        return;
    }
    Preview *preview = s.window->preview();
    focus(preview);
    const QByteArray start = s.window->editor()->sourceBytes();
    bool typeW = true;
    for (auto _ : state) {
        if (!typeAndWait(preview, typeW, s.window->editor(), g_preview)) {
            state.SkipWithError("the key did not reach the source or the screen");
            break;
        }
        state.SetIterationTime(g_preview.toSource.back() / 1e3);
        typeW = !typeW;
    }
    // Every W was taken out again; the preview was never shown anew.
    if (s.window->editor()->sourceBytes().size() > start.size() + 1)
        state.SkipWithError("the source did not follow the keys");
}

void BM_KeyInPlainEditablePage(benchmark::State &state)
{
    Session &s = *g_session;
    QWebEngineView *view = s.plain.get();
    focus(view);
    bool typeW = true;
    for (auto _ : state) {
        if (!typeAndWait(view, typeW, nullptr, g_plain)) {
            state.SkipWithError("the key did not reach the screen");
            break;
        }
        state.SetIterationTime(g_plain.toDrawn.back() / 1e3);
        typeW = !typeW;
    }
}

} // namespace

// The preview first (it loads both pages), then the plain page.
BENCHMARK(BM_KeyInPreview)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInPlainEditablePage)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    Application::prepareEnvironment();
    App::installFeatures();
    QApplication app(argc, argv);
    if (!BenchKit::onXDisplay("previewedit_bench"))
        return 1;
    Session session;
    g_session = &session;

    if (const int failed = BenchKit::runBenchmarks(argc, argv))
        return failed;

    if (!g_preview.toDrawn.empty() && !g_plain.toDrawn.empty()) {
        const double source = median(g_preview.toSource);
        const double drawn = median(g_preview.toDrawn);
        const double plain = median(g_plain.toDrawn);
        std::printf("\nA key in the preview of a 50 KB page, median of %zu, beside a plain editable page, median of %zu:\n",
                    g_preview.toDrawn.size(), g_plain.toDrawn.size());
        std::printf("  key to the source changed          %7.1f ms  (target: at most 30 ms)\n", source);
        std::printf("  key to the new text drawn          %7.1f ms\n", drawn);
        std::printf("  plain editable page, key to drawn  %7.1f ms\n", plain);
        std::printf("  the preview adds                   %7.1f ms  (target: at most 20 ms)\n", drawn - plain);
    }
    return 0;
}
