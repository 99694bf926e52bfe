#include "shell/application.h"

#include "shell/mainwindow.h"
#include "shell/programfolder.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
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
// an HTML page. It is looked for beside the program, then in the build tree.
void addMimeDataFolder()
{
    const QString besideProgram = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/share");
    QString folder;
    for (const QString &candidate : {besideProgram, QStringLiteral(TAGSMITH_BUILD_SHARE_DIR)}) {
        if (QFileInfo::exists(candidate + QStringLiteral("/mime/mime.cache"))) {
            folder = candidate;
            break;
        }
    }
    if (folder.isEmpty())
        return;
    QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = "/usr/local/share:/usr/share";
    if (!dirs.split(':').contains(folder.toUtf8()))
        qputenv("XDG_DATA_DIRS", folder.toUtf8() + ':' + dirs);
}
} // namespace

void prepareEnvironment()
{
    // The browser's sandbox refuses to run as root; a desktop editor run by
    // root (as on a fresh machine) still has to show its pages.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    addMimeDataFolder();
    initResources();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setApplicationName(QStringLiteral("tagsmith"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
}

int run(int argc, char *argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    ProgramFolder::init();
    MainWindow window;
    // The end leaves the event loop directly: no other window is asked to
    // close, so none of them runs its closing steps.
    QObject::connect(&window, &MainWindow::programEnds, &app, [] { QCoreApplication::exit(0); });
    window.startUp();
    return app.exec();
}

} // namespace Application
