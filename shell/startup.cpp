#include "shell/startup.h"

#include "shell/lastrunrescue.h"
#include "shell/mainwindow.h"
#include "shell/preview.h"
#include "shell/sourcecopies.h"
#include "shell/sourceeditor.h"
#include "shell/splash.h"
#include "shell/statusclock.h"
#include "shell/welcome.h"
#include "shell/windowkit.h"

#include <QCoreApplication>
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

StartUp::StartUp(MainWindow &window, LastRunRescue &rescue) : m_window(window), m_rescue(rescue) {}

void StartUp::run()
{
    m_rescue.claimAndRescue();

    // The restored place is settled before the window maximises, so that it
    // never shows anywhere else.
    WindowKit::centreOnScreen(&m_window);
    m_window.setEnabled(false);
    if (qEnvironmentVariableIsSet("TAGSMITH_REPORT_READY"))
        WindowKit::whenFirstEnabled(&m_window, reportReady);
    m_rescue.offerWhenReady();
    m_window.showMaximized();

    // Shown over the main window, which is already up: it belongs to it.
    auto *splash = new SplashWindow(&m_window);
    splash->show();
    splash->raise();
    // Both windows paint before the work starts.
    QCoreApplication::processEvents();

    // What the windows keep about the page (an open form, an open text
    // block) begins anew.
    emit m_window.events().started();
    m_window.editor()->InsertAtCaret(QStringLiteral("<html>"));
    // The preview is refreshed at the end.
    m_window.clock()->createPanel();

    // Loaded now, shown only if the switch file asks for it; the menu's
    // Reference then brings up this same window. Its page comes at the end.
    WindowKit::Registry::instance().adopt(QLatin1String(WelcomeWindow::kName), new WelcomeWindow(&m_window));

    QByteArray switchFile;
    if (ProgramFolder::readStateFile(StateFile::WelcomeSwitch, &switchFile).ok()) {
        if (welcomeWanted(switchFile)) {
            m_window.reference();
        } else {
            m_window.show();
            m_window.setEnabled(true);
        }
    } else {
        // No switch file yet (the first run) or one that cannot be read.
        m_window.writeStateFile(StateFile::WelcomeSwitch, QStringLiteral("Yes"));
        m_window.copies()->WritePreviewCopy();
        m_window.reference();
    }

    splash->close();

    // The browser engine takes the better part of a second to start, all of
    // it on this thread, so the window shows and takes input first. The
    // preview's refresh and the welcome window's page follow, the engine's
    // start in a turn of its own: a key pressed meanwhile waits for one of
    // them at most.
    Preview *preview = m_window.preview();
    WindowKit::whenPainted(&m_window, {
        [] { Preview::startEngine(); },
        // A page opened meanwhile (one named on the command line) keeps
        // the preview; the view has a page once it was sent anywhere.
        [preview] {
            if (!preview->hasPage())
                preview->RefreshPreview();
        },
        [] {
            QWidget *window = WindowKit::Registry::instance().find(QLatin1String(WelcomeWindow::kName));
            if (auto *welcome = qobject_cast<WelcomeWindow *>(window))
                welcome->showReferencePage();
        },
    });
}

