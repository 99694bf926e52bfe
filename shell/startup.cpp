// What happens between the load of the main window and its first input, and
// between the request to quit and the end of the program.
#include "shell/mainwindow.h"

#include "shell/preview.h"
#include "shell/programfolder.h"
#include "shell/prompts.h"
#include "shell/sourceeditor.h"
#include "shell/splash.h"
#include "shell/textfile.h"
#include "shell/welcome.h"
#include "shell/windowkit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {
// The welcome window comes up when the switch file starts with "Yes" or is
// empty; anything else ("No ") keeps it away.
bool welcomeWanted(const QByteArray &switchFile)
{
    return switchFile.isEmpty() || switchFile.startsWith("Yes");
}

// Asked for by TAGSMITH_REPORT_READY: prints one line the moment the main
// window first takes input, so that a start can be timed from outside. That
// is when the event loop runs with the window enabled, not the moment the
// window is switched on.
class ReadyReport : public QObject
{
public:
    explicit ReadyReport(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && static_cast<QWidget *>(watched)->isEnabled()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::fputs("tagsmith: ready\n", stdout);
                    std::fflush(stdout);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};
} // namespace

void MainWindow::startUp()
{
    if (qEnvironmentVariableIsSet("TAGSMITH_REPORT_READY"))
        new ReadyReport(this);

    // The restored place is settled before the window maximises, so that it
    // never shows anywhere else.
    WindowKit::centreOnScreen(this);
    setEnabled(false);
    showMaximized();

    auto *splash = new SplashWindow;
    splash->show();
    splash->raise();
    // Both windows paint before the work starts.
    QCoreApplication::processEvents();

    setFormOpened(false);
    writeOpenBlockFlag(false);
    m_editor->InsertAtCaret(QStringLiteral("<html>"));
    m_preview->RefreshPreview();
    createStatusPanel();

    // Loaded now, shown only if the switch file asks for it; the menu's
    // Reference then brings up this same window.
    WindowKit::Registry::instance().adopt(QLatin1String(WelcomeWindow::kName), new WelcomeWindow(this));

    QByteArray switchFile;
    if (TextFile::readBytes(ProgramFolder::statePath(StateFile::WelcomeSwitch), &switchFile).ok()) {
        if (welcomeWanted(switchFile)) {
            Reference();
        } else {
            show();
            setEnabled(true);
        }
    } else {
        // No switch file yet (the first run) or one that cannot be read.
        writeStateFile(StateFile::WelcomeSwitch, QStringLiteral("Yes"));
        writeOpenBlockFlag(false);
        m_editor->WritePreviewCopy();
        Reference();
    }

    splash->close();
}

void MainWindow::Reference()
{
    WindowKit::Registry::instance().show<WelcomeWindow>(QLatin1String(WelcomeWindow::kName),
                                                        [this] { return new WelcomeWindow(this); });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A second request while the question is open changes nothing: the
    // first one is already ending the program.
    if (m_quitting) {
        event->ignore();
        return;
    }
    m_quitting = true;
    shutDown();
    event->accept();
}

void MainWindow::shutDown()
{
    while (AskYesNo(this, QStringLiteral("Save document before quitting?"), QStringLiteral("Save"))) {
        // A cancelled dialog lets the quit go on. A file that could not be
        // written has been explained; the user then picks another one or
        // answers No, rather than losing the text.
        if (SaveAs() != SaveResult::Failed)
            break;
    }
    // Each is removed on its own, so one that is gone already does not spare
    // the other.
    QFile::remove(ProgramFolder::statePath(StateFile::PreviewCopy));
    QFile::remove(ProgramFolder::statePath(StateFile::OpenBlockFlag));
    emit programEnds();
}

void MainWindow::endAtOnce()
{
    // A close request that comes after this changes nothing.
    m_quitting = true;
    m_editor->WriteBackupCopy();
    emit programEnds();
}
