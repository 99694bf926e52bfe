// The floor for the start-up benchmark: the least a program with a main
// window and one editor component can do. A maximised QMainWindow holding one
// QsciScintilla, shown, nothing else. It prints the same kind of ready line
// as the editor, once its event loop runs with the window shown.
//
// Built a second time as startup_floor_engine, with the browser engine's
// library loaded: the engine makes the OpenGL context it shares with the
// program while the application object is made, before any window can show.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#ifdef WITH_BROWSER_ENGINE
#include <QWebEngineView>
#endif

int main(int argc, char *argv[])
{
#ifdef WITH_BROWSER_ENGINE
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Keeps the library linked; the window never holds a browser.
    if (argc > 1000)
        new QWebEngineView;
#endif
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Start-up floor"));
    window.setCentralWidget(new QsciScintilla(&window));
    window.showMaximized();
    QTimer::singleShot(0, [] {
        std::fputs("floor: ready\n", stdout);
        std::fflush(stdout);
    });
    return app.exec();
}
