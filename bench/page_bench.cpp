// Big pages as a user meets them, in the real main window with its live
// preview (run it on an X display; the benchmark script starts one):
//
//   open     a 10 MB page through the real Open command, the file dialog
//            answered with Enter, with long lines wrapped (the default) and
//            unwrapped: time until a key typed as the page came in is in the
//            preview copy and until the main thread is idle, the growth of
//            the main process, the browser's renderer memory; beside a plain
//            read and write of the same bytes.
//   typing   keystrokes at the end of pages of 1, 10 and 50 MB, typed while
//            the preview is still laying the page out; beside a plain write
//            of the same bytes.
//   oneline  a minified 5 MB page on one line: open and keystroke, with each
//            editor setting that could help tried on its own; beside the same
//            bytes in short lines.
//
// Each figure is the median of a few runs taken in the same process.
#include "benchkit.h"

#include "app/features.h"
#include "shell/application.h"
#include "shell/commandmap.h"
#include "shell/window/documentcommands.h"
#include "shell/mainwindow.h"
#include "shell/kit/menunames.h"
#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"
#include "tests/support/fixture.h"

#include <Qsci/qscilexer.h>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <time.h>
#include <vector>

namespace {

double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double threadCpu()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maximum(const std::vector<double> &v)
{
    return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

// Resident memory of a process in MB (VmRSS).
double residentMb(pid_t pid = 0)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// ---------------------------------------------------------------- pages

// Sections of a heading, paragraphs, a small table and a list, as ordinary
// pages have them; with line breaks, or all on one line (a minified page).
QByteArray generatedPage(qsizetype bytes, bool oneLine)
{
    const QByteArray br = oneLine ? QByteArray() : QByteArray("\r\n");
    QByteArray page = "<html>" + br + "<head><title>Generated page</title></head>" + br
                      + "<body bgcolor = '#FFFFFF'>" + br;
    page.reserve(bytes + 1024);
    for (int n = 1; page.size() < bytes; ++n) {
        const QByteArray number = QByteArray::number(n);
        page += "<h2>Section " + number + "</h2>" + br;
        page += "<p align = 'left'><font size = '3'>Paragraph " + number + " with <b>bold</b>, <i>italic</i> and "
                "<a href = 'page" + QByteArray::number(n % 97) + ".html'>a link</a>.</font></p>" + br;
        page += "<table border = '1'><tr><td>Cell " + number + "</td><td>" + QByteArray::number(n * 7 % 1000)
                + "</td></tr></table>" + br;
        page += "<ul><li>First item</li><li>Second item " + number + "</li></ul>" + br;
    }
    page.truncate(bytes);
    return page;
}

// ---------------------------------------------------------------- the main thread

// When the main thread wakes up and when it goes back to sleep, as its event
// loop reports it: a busy stretch is the time between the two.
class MainThreadTimeline : public QObject
{
public:
    MainThreadTimeline()
    {
        QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
        connect(d, &QAbstractEventDispatcher::awake, this, [this] { m_awake = now(); });
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_recording && m_awake > 0)
                m_stretches.push_back({m_awake, now()});
            m_awake = 0;
        });
    }
    void start()
    {
        m_stretches.clear();
        m_recording = true;
    }
    // When the main thread last finished a stretch of work of at least
    // `least` seconds, from `from` on: from then on it only ever woke up
    // briefly, and a key pressed would have been handled at once.
    double lastWork(double from, double least) const
    {
        double last = from;
        for (const Stretch &st : m_stretches)
            if (st.begin >= from && st.end - st.begin >= least)
                last = st.end;
        return last;
    }
    // How long the main thread was awake in [from, to).
    double awake(double from, double to) const
    {
        double total = 0;
        for (const Stretch &st : m_stretches)
            if (st.begin >= from && st.begin < to)
                total += st.end - st.begin;
        return total;
    }

    void dump(double from) const
    {
        if (!qEnvironmentVariableIsSet("PAGE_BENCH_DUMP"))
            return;
        std::map<int, std::pair<double, int>> buckets;
        for (const Stretch &st : m_stretches) {
            if (st.begin < from)
                continue;
            auto &b = buckets[int((st.begin - from) / 0.25)];
            b.first += st.end - st.begin;
            b.second += 1;
        }
        for (const auto &[k, v] : buckets)
            std::fprintf(stderr, "DUMP %6.2f s: busy %6.1f ms in %d wakes\n", k * 0.25, v.first * 1e3, v.second);
    }
private:
    struct Stretch
    {
        double begin, end;
    };
    double m_awake = 0;
    bool m_recording = false;
    std::vector<Stretch> m_stretches;
};

// Runs the event loop for a while; the main thread sleeps while nothing
// happens, as it does for a user.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits for the signal without waking the main thread to look.
template <class Sender, class Signal>
bool waitForSignal(Sender *sender, Signal signal, int timeoutMs)
{
    QEventLoop loop;
    bool came = false;
    QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return came;
}

// ---------------------------------------------------------------- the window

struct Session
{
    TestSupport::ProgramFolderSandbox folder;
    QTemporaryDir pages;
    MainWindow window;
    MainThreadTimeline timeline;

    Session()
    {
        folder.write(QStringLiteral("Donotshow.tsd"), "No \r\n");
        window.startUp();
        waitForSignal(window.preview(), &QWebEngineView::loadFinished, 20000);
        waitMs(1500);
    }
    SourceEditor *editor() const { return window.editor(); }

    QString writePage(const QString &name, const QByteArray &bytes)
    {
        const QString path = pages.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }

    // Back to a small page with nothing to undo, and the preview on it.
    void reset()
    {
        editor()->SetSourceText(QStringLiteral("<html>"));
        editor()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        window.copies()->WritePreviewCopy();
        window.preview()->RefreshPreview();
        waitMs(1500);
    }

    // Runs the real Open command; the dialog is answered by typing the path
    // and pressing Enter. Returns the moment Enter was pressed.
    double openThroughDialog(const QString &path)
    {
        double entered = 0;
        TestSupport::ModalAnswers answers({[&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return;
            name->setText(path);
            entered = now();
            QTest::keyClick(name, Qt::Key_Return);
        }});
        window.documents()->open();
        return entered;
    }

    double rendererMb()
    {
        return residentMb(static_cast<pid_t>(window.preview()->page()->renderProcessPid()));
    }
};

// ---------------------------------------------------------------- open

constexpr int kLoadWaitMs = 30000;

// One Open in this process, started afresh for it as a user starts the
// program, with long lines wrapped (the default) or not: the figures go to
// standard output as one line.
int openOnceInThisProcess(const QString &path, bool wrapped)
{
    Session s;
    if (CommandMap::isOn(MenuName::mnuwrap) != wrapped)
        s.window.findChild<QAction *>(QLatin1String(MenuName::mnuwrap))->trigger();
    const double before = residentMb();
    s.timeline.start();
    const double cpuBefore = threadCpu();
    const double entered = s.openThroughDialog(path);
    const double copied = now();
    // A key typed the moment the page came in, as the window system
    // delivers it: it waits behind whatever the main thread does next. The
    // page takes input once the preview copy holds the key, at the caret,
    // which stands at the start of the page.
    double typed = -1;
    const QString copy = s.folder.file(QStringLiteral("tempfile.tsd"));
    const QMetaObject::Connection watch = QObject::connect(s.editor(), &SourceEditor::contentChanged, [&] {
        QFile f(copy);
        if (typed < 0 && f.open(QIODevice::ReadOnly) && f.read(7) == "x<html>")
            typed = now();
    });
    s.editor()->setFocus();
    QCoreApplication::postEvent(s.editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    QCoreApplication::postEvent(s.editor(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    // The renderer may take long over a big page on a small machine; the
    // wait is cut short, and the figure then says so.
    const bool loaded = waitForSignal(s.window.preview(), &QWebEngineView::loadFinished, kLoadWaitMs);
    const double loadedAt = loaded ? now() : -1;
    waitMs(1000);
    QObject::disconnect(watch);
    const double idle = s.timeline.lastWork(entered, 0.002);
    const double stall = s.timeline.awake(entered, now());
    s.timeline.dump(entered);
    // The editor wraps what is not in view from the event loop, in slices
    // too short for the timeline to count as work: the processor time shows
    // them.
    const double cpu = threadCpu() - cpuBefore;
    const double growth = residentMb() - before;
    // Where the growth lies: memory freed but kept by the allocator, and the
    // copy of the page that the editor keeps for undoing the Open.
    malloc_trim(0);
    const double kept = growth - (residentMb() - before);
    s.editor()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    malloc_trim(0);
    const double undo = growth - kept - (residentMb() - before);
    std::printf("open: %.4f %.4f %.4f %.4f %.2f %.1f %.2f %.2f %.4f %.4f\n", copied - entered, idle - entered,
                loaded ? loadedAt - entered : -1.0, stall, growth, s.rendererMb(), kept, undo,
                typed < 0 ? -1.0 : typed - entered, cpu);
    return 0;
}

struct OpenRun
{
    double enterToCopy = -1, enterToIdle = -1, enterToLoaded = -1, stall = -1, growthMb = -1, rendererMb = -1,
           freedButKeptMb = -1, undoMb = -1, enterToTyped = -1, cpu = -1;
};

OpenRun openInFreshProcess(const QString &path, bool wrapped)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("--open-once"), path};
    if (!wrapped)
        arguments << QStringLiteral("--unwrapped");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(180000);
    OpenRun r;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("open: "))
            continue;
        const QList<QByteArray> f = line.mid(6).split(' ');
        if (f.size() == 10)
            r = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(),
                 f[5].toDouble(), f[6].toDouble(), f[7].toDouble(), f[8].toDouble(), f[9].toDouble()};
    }
    return r;
}

// A plain write of the bytes and CR LF to the file, as the preview copy is
// written: the least a write of the page can cost. Seconds, or -1.
double plainWrite(const QByteArray &bytes, const QString &target)
{
    const double t0 = now();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    out.write(bytes);
    out.write("\r\n");
    out.close();
    return now() - t0;
}

// A plain read of the file and a plain write of its bytes to the program
// folder: what opening a page costs at the least.
double plainReadWrite(const QString &path, const QString &target)
{
    const double t0 = now();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const double write = plainWrite(in.readAll(), target);
    return write < 0 ? -1 : now() - t0;
}

// The figures of the runs with one setting of "Wrap Long Lines".
struct OpenSeries
{
    std::vector<double> copy, typed, idle, loaded, stall, cpu, growth, renderer, kept, undo;
    void add(const OpenRun &r)
    {
        cpu.push_back(r.cpu);
        copy.push_back(r.enterToCopy);
        typed.push_back(r.enterToTyped);
        idle.push_back(r.enterToIdle);
        loaded.push_back(r.enterToLoaded);
        stall.push_back(r.stall);
        growth.push_back(r.growthMb);
        renderer.push_back(r.rendererMb);
        kept.push_back(r.freedButKeptMb);
        undo.push_back(r.undoMb);
    }
};

void printRange(const char *what, const std::vector<double> &v, double scale, const char *unit, const char *note)
{
    std::vector<double> seen(v);
    seen.erase(std::remove_if(seen.begin(), seen.end(), [](double x) { return x < 0; }), seen.end());
    if (seen.empty()) {
        std::printf("  %-32s %9s      %s\n", what, "-", note);
        return;
    }
    std::printf("  %-32s %7.3f %-4s (%.3f to %.3f)   %s\n", what, median(seen) * scale, unit,
                *std::min_element(seen.begin(), seen.end()) * scale,
                *std::max_element(seen.begin(), seen.end()) * scale, note);
}

// The page opened with long lines wrapped (the default) and unwrapped, in
// turn, each in a fresh process; a plain read and write of its bytes in the
// same turn is the baseline of the times, and a page of two lines opened the
// same way (the dialog, the preview's new page) the baseline of the growth.
void benchOpen(int runs)
{
    const qsizetype size = 10 * 1024 * 1024;
    const double sizeMb = size / 1048576.0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.html"));
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(generatedPage(size, false));
    }
    const QString tiny = dir.filePath(QStringLiteral("tiny.html"));
    {
        QFile f(tiny);
        if (f.open(QIODevice::WriteOnly))
            f.write("<html>\r\n<p>A small page</p>\r\n");
    }
    const QString target = dir.filePath(QStringLiteral("plain.tsd"));
    OpenSeries series[2]; // unwrapped, wrapped
    std::vector<double> plain, tinyGrowth;
    for (int i = 0; i < runs; ++i) {
        for (const bool wrapped : {true, false}) {
            const OpenRun r = openInFreshProcess(path, wrapped);
            series[wrapped].add(r);
            std::printf("  run %d, %s: Enter to preview copy %.3f s, key typed in the copy %.3f s, to idle main "
                        "thread %.3f s, preview loaded %.3f s, main thread awake until then %.0f ms, main process "
                        "+%.1f MB, renderer %.0f MB\n",
                        i + 1, wrapped ? "wrapped" : "unwrapped", r.enterToCopy, r.enterToTyped, r.enterToIdle,
                        r.enterToLoaded, r.stall * 1e3, r.growthMb, r.rendererMb);
            std::fflush(stdout);
        }
        plain.push_back(plainReadWrite(path, target));
        tinyGrowth.push_back(openInFreshProcess(tiny, true).growthMb);
    }
    std::printf("Open, a %.0f MB page through the file dialog, default settings, each in a fresh process, median "
                "(range) of %d:\n",
                sizeMb, runs);
    printRange("baseline: plain read + write", plain, 1, "s", "");
    printRange("baseline: growth, small page", tinyGrowth, 1, "MB", "the dialog and the preview's new page");
    for (const bool wrapped : {true, false}) {
        const OpenSeries &s = series[wrapped];
        std::printf(" Wrap Long Lines %s:\n", wrapped ? "on (the default)" : "off");
        printRange("Enter to preview copy written", s.copy, 1, "s", "");
        printRange("Enter to a typed key in the copy", s.typed, 1, "s",
                   "target: at most 0.5 s (the key is typed as the page comes in)");
        printRange("Enter to idle main thread", s.idle, 1, "s",
                   "idle: no work of 2 ms or more until the preview has loaded");
        const auto late = std::count_if(s.loaded.begin(), s.loaded.end(), [](double t) { return t < 0; });
        if (late == 0)
            printRange("Enter to preview loaded", s.loaded, 1, "s", "");
        else
            std::printf("  %-32s not within %d s in %lld of %d runs\n", "Enter to preview loaded", kLoadWaitMs / 1000,
                        static_cast<long long>(late), runs);
        printRange("main thread awake meanwhile", s.stall, 1e3, "ms", "");
        printRange("main thread processor time", s.cpu, 1, "s", "from Enter on, wrapping out of view included");
        char note[128];
        std::snprintf(note, sizeof note, "target: at most 2 x page + 10 MB = %.0f MB", 2 * sizeMb + 10);
        printRange("main process growth", s.growth, 1, "MB", "");
        std::vector<double> aboveSmall;
        for (size_t i = 0; i < s.growth.size() && i < tinyGrowth.size(); ++i)
            aboveSmall.push_back(s.growth[i] < 0 || tinyGrowth[i] < 0 ? -1 : s.growth[i] - tinyGrowth[i]);
        printRange("  above the small page's", aboveSmall, 1, "MB", note);
        printRange("  freed but kept by the allocator", s.kept, 1, "MB", "");
        printRange("  the page kept for Undo", s.undo, 1, "MB", "");
        printRange("renderer process (apart)", s.renderer, 1, "MB", "");
    }
    std::fflush(stdout);
}

// ---------------------------------------------------------------- typing

// One keystroke, delivered the way the window system delivers it: posted,
// waiting behind whatever the main thread is doing, then handled and painted.
struct Key
{
    double waited = 0, handled = 0, cpu = 0;
};

class KeyProbe : public QObject
{
public:
    explicit KeyProbe(SourceEditor *editor) : m_editor(editor) {}

    Key type()
    {
        m_key = Key{};
        m_done = false;
        m_posted = now();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        while (!m_done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return m_key;
    }

protected:
    void customEvent(QEvent *) override
    {
        const double arrived = now();
        const double cpuBefore = threadCpu();
        m_key.waited = arrived - m_posted;
        BenchKit::typeKey(m_editor);
        m_editor->viewport()->repaint();
        m_key.handled = now() - arrived;
        m_key.cpu = threadCpu() - cpuBefore;
        m_done = true;
    }

private:
    SourceEditor *m_editor;
    double m_posted = 0;
    Key m_key;
    bool m_done = false;
};

void benchTyping(Session &s, int keys)
{
    std::printf("Keystrokes at the end of the page while the preview lays it out (%d keys, one every 50 ms):\n", keys);
    std::printf("  %8s %14s %14s %14s %14s %16s %22s\n", "page", "Ctrl+End", "key cpu med", "key cpu max", "key wall med",
                "key wall max", "baseline plain write");
    const QString target = s.folder.file(QStringLiteral("plain.tsd"));
    for (const qsizetype mb : {1, 10, 50}) {
        const QByteArray page = generatedPage(mb * 1024 * 1024, false);
        const QString path = s.writePage(QStringLiteral("typing.html"), page);
        s.reset();
        bool loaded = false;
        const QMetaObject::Connection watch = QObject::connect(s.window.preview(), &QWebEngineView::loadFinished,
                                                               [&loaded] { loaded = true; });
        s.openThroughDialog(path);
        s.editor()->setFocus();
        // Ctrl+End: the editor styles the page up to its end before it paints it.
        const double cpuBefore = threadCpu();
        s.editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        s.editor()->viewport()->repaint();
        const double toEnd = threadCpu() - cpuBefore;
        KeyProbe probe(s.editor());
        std::vector<double> handled, cpu, beforeLoad;
        for (int i = 0; i < keys; ++i) {
            const Key k = probe.type();
            handled.push_back(k.handled);
            cpu.push_back(k.cpu);
            if (!loaded)
                beforeLoad.push_back(k.handled);
            waitMs(50);
        }
        std::vector<double> plain;
        for (int i = 0; i < 5; ++i)
            plain.push_back(plainWrite(page, target));
        std::printf("  %5lld MB %11.1f ms %11.1f ms %11.1f ms %11.1f ms %13.1f ms %19.1f ms   (%zu of the keys before the "
                    "preview had loaded)\n",
                    static_cast<long long>(mb), toEnd * 1e3, median(cpu) * 1e3, maximum(cpu) * 1e3, median(handled) * 1e3,
                    maximum(handled) * 1e3, median(plain) * 1e3, beforeLoad.size());
        std::fflush(stdout);
        QObject::disconnect(watch);
    }
    s.reset();
}

// ---------------------------------------------------------------- one long line

struct Lever
{
    const char *name;
    std::function<void(SourceEditor *)> apply;
    std::function<void(SourceEditor *)> undo;
};

void benchOneLine(Session &s, int keys)
{
    const qsizetype size = 5 * 1024 * 1024;
    const QString minified = s.writePage(QStringLiteral("minified.html"), generatedPage(size, true));
    const QString lines = s.writePage(QStringLiteral("lines.html"), generatedPage(size, false));
    using B = QsciScintillaBase;
    auto sci = [](SourceEditor *e, unsigned m, unsigned long w) { e->SendScintilla(m, w, 0L); };
    QsciLexer *lexer = s.editor()->lexer();
    const std::vector<Lever> levers = {
        {"as shipped", [](SourceEditor *) {}, [](SourceEditor *) {}},
        {"position cache: 1024 entries", [&](SourceEditor *e) { sci(e, B::SCI_SETPOSITIONCACHE, 1024); },
         [&](SourceEditor *e) { sci(e, B::SCI_SETPOSITIONCACHE, SourceEditor::kPositionCacheEntries); }},
        {"layout cache: whole page", [&](SourceEditor *e) { sci(e, B::SCI_SETLAYOUTCACHE, B::SC_CACHE_PAGE); },
         [&](SourceEditor *e) { sci(e, B::SCI_SETLAYOUTCACHE, B::SC_CACHE_CARET); }},
        {"layout cache: document", [&](SourceEditor *e) { sci(e, B::SCI_SETLAYOUTCACHE, B::SC_CACHE_DOCUMENT); },
         [&](SourceEditor *e) { sci(e, B::SCI_SETLAYOUTCACHE, B::SC_CACHE_CARET); }},
        {"idle styling: all", [&](SourceEditor *e) { sci(e, B::SCI_SETIDLESTYLING, B::SC_IDLESTYLING_ALL); },
         [&](SourceEditor *e) { sci(e, B::SCI_SETIDLESTYLING, B::SC_IDLESTYLING_NONE); }},
        {"lexer off", [](SourceEditor *e) { e->setLexer(nullptr); }, [lexer](SourceEditor *e) { e->setLexer(lexer); }},
        // Long lines are wrapped as shipped (Edit > Wrap Long Lines).
        {"long lines unwrapped", [](SourceEditor *e) { e->setWrapMode(QsciScintilla::WrapNone); },
         [](SourceEditor *e) { e->setWrapMode(QsciScintilla::WrapWord); }},
    };
    std::printf("A %.0f MB page on one line (minified), opened through Open, then %d keystrokes at its end;\n"
                "main-thread processor time (wall time in brackets):\n",
                size / 1048576.0, keys);
    std::printf("  %-30s %22s %26s\n", "editor setting", "open", "keystroke (median)");
    auto measure = [&](const QString &path) {
        s.reset();
        const double cpuBefore = threadCpu();
        const double entered = s.openThroughDialog(path);
        // The page is open once the editor has painted it.
        s.editor()->viewport()->repaint();
        const double open = now() - entered, openCpu = threadCpu() - cpuBefore;
        s.editor()->setFocus();
        s.editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        s.editor()->viewport()->repaint();
        KeyProbe probe(s.editor());
        std::vector<double> handled, cpu;
        for (int i = 0; i < keys; ++i) {
            const Key k = probe.type();
            handled.push_back(k.handled);
            cpu.push_back(k.cpu);
        }
        return std::array<double, 4>{openCpu, open, median(cpu), median(handled)};
    };
    auto print = [](const char *name, const std::array<double, 4> &r, const char *note) {
        std::printf("  %-30s %9.3f s (%7.3f s) %11.1f ms (%8.1f ms)%s\n", name, r[0], r[1], r[2] * 1e3, r[3] * 1e3, note);
        std::fflush(stdout);
    };
    print("as shipped, short lines", measure(lines), "   baseline: the same bytes in short lines");
    for (const Lever &lever : levers) {
        lever.apply(s.editor());
        const auto r = measure(minified);
        lever.undo(s.editor());
        print(lever.name, r, "");
    }
    std::printf("  (target: open under 1 s, keystroke under 50 ms)\n");
    s.reset();
}

} // namespace

int main(int argc, char **argv)
{
    Application::prepareEnvironment();
    App::installFeatures();
    QApplication app(argc, argv);
    QStringList parts;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--runs") && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else
            parts << arg;
    }
    if (parts.size() >= 2 && parts[0] == QLatin1String("--open-once"))
        return openOnceInThisProcess(parts[1], !parts.contains(QLatin1String("--unwrapped")));
    if (parts.isEmpty())
        parts = {QStringLiteral("open"), QStringLiteral("typing"), QStringLiteral("oneline")};
    if (parts.contains(QLatin1String("open")))
        benchOpen(runs);
    if (!parts.contains(QLatin1String("typing")) && !parts.contains(QLatin1String("oneline")))
        return 0;
    Session session;
    if (parts.contains(QLatin1String("typing")))
        benchTyping(session, 20);
    if (parts.contains(QLatin1String("oneline")))
        benchOneLine(session, 2);
    return 0;
}
