#pragma once

// What the benchmarks share: a key typed as the window system delivers it,
// pages made once for each size, and an offscreen program with a source
// editor of its own.
#include "shell/application.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourcecopies.h"
#include "shell/editor/sourceeditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace BenchKit {

// Presses "x" in the widget and lets it go again.
inline void typeKey(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(target, &release);
}

// The pages a generator makes, each size made once and kept for the run.
class Pages
{
public:
    explicit Pages(std::function<QByteArray(qsizetype)> make) : m_make(std::move(make)) {}

    const QByteArray &ofSize(qsizetype bytes)
    {
        auto it = m_pages.find(bytes);
        if (it == m_pages.end())
            it = m_pages.emplace(bytes, m_make(bytes)).first;
        return it->second;
    }

private:
    std::function<QByteArray(qsizetype)> m_make;
    std::map<qsizetype, QByteArray> m_pages;
};

// A program on the offscreen platform (unless another one is asked for),
// with a program folder of its own and a source editor, 1000 x 600 and
// shown, that writes its preview copy there as the main window's does.
class EditorProgram
{
public:
    EditorProgram(int &argc, char **argv) : m_platform(offscreenUnlessAsked()), m_app(argc, argv)
    {
        qputenv("TAGSMITH_PROGRAM_FOLDER", m_folder.path().toUtf8());
        ProgramFolder::init();
        m_editor = std::make_unique<SourceEditor>();
        m_copies = std::make_unique<SourceCopies>(m_editor.get());
        m_editor->resize(1000, 600);
        m_editor->show();
    }

    SourceEditor *editor() const { return m_editor.get(); }
    const QTemporaryDir &folder() const { return m_folder; }

private:
    static bool offscreenUnlessAsked()
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        Application::prepareEnvironment();
        return true;
    }

    bool m_platform;
    QApplication m_app;
    QTemporaryDir m_folder;
    std::unique_ptr<SourceEditor> m_editor;
    std::unique_ptr<SourceCopies> m_copies;
};

// Whether the program runs on an X display, as the benchmarks of what a user
// sees must; if not, says so on stderr for the named program.
inline bool onXDisplay(const char *program)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    std::fprintf(stderr, "%s measures what an X display shows; run it through scripts/run-benchmarks\n", program);
    return false;
}

// Runs the benchmarks the command line names; 1 for an argument that
// Google Benchmark does not know.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchKit
