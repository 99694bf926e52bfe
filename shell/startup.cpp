// What happens between the load of the main window and its first input, and
// between the request to quit and the end of the program.
#include "shell/mainwindow.h"

#include "shell/documentcommands.h"
#include "shell/preview.h"
#include "shell/programfolder.h"
#include "shell/prompts.h"
#include "shell/sourcecopies.h"
#include "shell/sourceeditor.h"
#include "shell/splash.h"
#include "shell/statusclock.h"
#include "shell/statusnotices.h"
#include "shell/textfile.h"
#include "shell/welcome.h"
#include "shell/windowkit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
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
void reportReady()
{
    std::fputs("tagsmith: ready\n", stdout);
    std::fflush(stdout);
}
} // namespace

void MainWindow::startUp()
{
    claimStateFolder();
    rescueLastRun();

    // The restored place is settled before the window maximises, so that it
    // never shows anywhere else.
    WindowKit::centreOnScreen(this);
    setEnabled(false);
    if (qEnvironmentVariableIsSet("TAGSMITH_REPORT_READY"))
        WindowKit::whenFirstEnabled(this, reportReady);
    offerRescuedPage();
    showMaximized();

    // Shown over the main window, which is already up: it belongs to it.
    auto *splash = new SplashWindow(this);
    splash->show();
    splash->raise();
    // Both windows paint before the work starts.
    QCoreApplication::processEvents();

    // What the windows keep about the page (an open form, an open text
    // block) begins anew.
    emit m_events->started();
    m_editor->InsertAtCaret(QStringLiteral("<html>"));
    // The preview is refreshed at the end.
    m_clock->createPanel();

    // Loaded now, shown only if the switch file asks for it; the menu's
    // Reference then brings up this same window. Its page comes at the end.
    WindowKit::Registry::instance().adopt(QLatin1String(WelcomeWindow::kName), new WelcomeWindow(this));

    QByteArray switchFile;
    if (ProgramFolder::readStateFile(StateFile::WelcomeSwitch, &switchFile).ok()) {
        if (welcomeWanted(switchFile)) {
            reference();
        } else {
            show();
            setEnabled(true);
        }
    } else {
        // No switch file yet (the first run) or one that cannot be read.
        writeStateFile(StateFile::WelcomeSwitch, QStringLiteral("Yes"));
        m_copies->WritePreviewCopy();
        reference();
    }

    splash->close();

    // The browser engine takes the better part of a second to start, all of
    // it on this thread, so the window shows and takes input first. The
    // preview's refresh and the welcome window's page follow, the engine's
    // start in a turn of its own: a key pressed meanwhile waits for one of
    // them at most.
    WindowKit::whenPainted(this, {
        [] { Preview::startEngine(); },
        // A page opened meanwhile (one named on the command line) keeps
        // the preview; the view has a page once it was sent anywhere.
        [this] {
            if (!m_preview->hasPage())
                m_preview->RefreshPreview();
        },
        [] {
            QWidget *window = WindowKit::Registry::instance().find(QLatin1String(WelcomeWindow::kName));
            if (auto *welcome = qobject_cast<WelcomeWindow *>(window))
                welcome->showReferencePage();
        },
    });
}

void MainWindow::claimStateFolder()
{
    ProgramFolder::Claim claim = ProgramFolder::claimStateFolder();
    m_stateLock = std::move(claim.lock);
    m_lastRunDidNotEnd = claim.lastRunDidNotEnd;
    if (!claim.notice.isEmpty())
        m_notices->keep(QStringLiteral("folder"), claim.notice);
    // Copies that are gone may have left pages in the other folders; those
    // folders are free again afterwards.
    Recovery::rescueOtherFolders(claim, QDateTime::currentDateTime());
}

void MainWindow::rescueLastRun()
{
    if (m_lastRunDidNotEnd)
        Recovery::rescueLeftFiles(QDateTime::currentDateTime());
    // Pages of earlier runs that nobody answered for are offered too.
    m_rescued = Recovery::waiting();
}

void MainWindow::offerRescuedPage()
{
    if (m_rescued.any())
        WindowKit::whenFirstEnabled(this, [this] { askAboutRescuedPage(); });
}

void MainWindow::askAboutRescuedPage()
{
    // Unanswered, the pages wait for the next start.
    if (m_quitting)
        return;
    const bool open = AskYesNo(this, Recovery::question(m_rescued), QStringLiteral("Tagsmith"));
    Recovery::settle();
    if (open)
        m_documents->openPage(m_rescued.best());
    if (const QString where = Recovery::keptNotice(m_rescued, open); !where.isEmpty())
        m_notices->keep(QStringLiteral("recovery"), where);
}

void MainWindow::reference()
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
        if (saveAs() != SaveResult::Failed)
            break;
    }
    // Each is removed on its own, so one that is gone already does not spare
    // the other.
    QFile::remove(ProgramFolder::statePath(StateFile::PreviewCopy));
    QFile::remove(ProgramFolder::statePath(StateFile::OpenBlockFlag));
    // The run ended normally: the next start finds no marker.
    m_stateLock.reset();
    emit programEnds();
}

void MainWindow::endAtOnce()
{
    // A close request that comes after this changes nothing.
    m_quitting = true;
    m_copies->WriteBackupCopy();
    // Nobody was asked to save the page: like the other state files, the run
    // marker stays (its lock is let go of without removing it), and the next
    // start offers what was left.
    static_cast<void>(m_stateLock.release());
    emit programEnds();
}
