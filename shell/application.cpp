#include "shell/application.h"
#include "shell/window/documentcommands.h"

#include "shell/mainwindow.h"
#include "shell/preview/pagerights.h"
#include "shell/files/programfolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

static void initResources()
{
    // The pictures live in the program's library; a static library has to
    // register them by hand.
    Q_INIT_RESOURCE(icons);
}

namespace Application {

namespace {
// The browser learns from this data folder that the preview copy (*.tsd) is
// an HTML page. It lies in share/tagsmith relative to the program, in the
// build tree and in an installed tree alike.
void addMimeDataFolder()
{
    const QString folder = ProgramFolder::dataFolder(ProgramFolder::executableFolder());
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/mime/mime.cache")))
        return;
    QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = "/usr/local/share:/usr/share";
    if (!dirs.split(':').contains(folder.toUtf8()))
        qputenv("XDG_DATA_DIRS", folder.toUtf8() + ':' + dirs);
}

// The names the settings store and the per-user folder go by, and the
// version as the captions write it.
void identify()
{
    QCoreApplication::setApplicationName(QStringLiteral("tagsmith"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.00"));
}

// --help and --version print their text and end the program; they must work
// where there is no display to open windows on.
bool asksForTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-?"
            || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}
} // namespace

void prepareEnvironment()
{
    // Blocks of a megabyte and more (a page read whole, the editor's buffers
    // for it) come from the system and go back to it when freed. Left to
    // itself the allocator raises that limit after the first such block is
    // freed and then keeps the freed megabytes of every page opened.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // The browser's sandbox refuses to run as root; a desktop editor run by
    // root (as on a fresh machine) still has to show its pages.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    addMimeDataFolder();
    PageRights::prepare();
    initResources();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    identify();
    // Lets the desktop match the windows to the installed menu entry and its
    // icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvel.tagsmith"));
}

StartOptions parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tagsmith, an HTML editor with a live preview."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The page to open: a file, or an http:// or https:// address."),
                                 QStringLiteral("[FILE]"));
    parser.process(arguments);
    const QStringList pages = parser.positionalArguments();
    if (pages.size() > 1) {
        std::fputs("tagsmith: give one page to open at most.\n", stderr);
        parser.showHelp(2);
    }
    return {pages.value(0)};
}

int run(int argc, char *argv[])
{
    if (asksForTextOnly(argc, argv)) {
        identify();
        QCoreApplication app(argc, argv);
        parseCommandLine(QCoreApplication::arguments());
        return 0;
    }
    prepareEnvironment();
    QApplication app(argc, argv);
    const StartOptions options = parseCommandLine(QCoreApplication::arguments());
    ProgramFolder::init();
    MainWindow window;
    // The end leaves the event loop directly: no other window is asked to
    // close, so none of them runs its closing steps.
    QObject::connect(&window, &MainWindow::programEnds, &app, [] { QCoreApplication::exit(0); });
    window.startUp();
    // Opened once the start-up has run to its end, whatever of it waits for
    // the event loop; it stays behind the welcome window if that is shown.
    if (!options.page.isEmpty())
        QMetaObject::invokeMethod(&window, [&window, page = options.page] { window.documents()->openStartArgument(page); },
                                  Qt::QueuedConnection);
    return app.exec();
}

} // namespace Application
