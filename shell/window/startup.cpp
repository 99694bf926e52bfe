#include "shell/window/startup.h"

#include "shell/window/lastrunrescue.h"
#include "shell/kit/pagehost.h"
#include "shell/preview/preview.h"
#include "shell/editor/sourcecopies.h"
#include "shell/editor/sourceeditor.h"
#include "shell/window/splash.h"
#include "shell/window/statusclock.h"
#include "shell/window/statusnotices.h"
#include "shell/window/welcome.h"
#include "shell/kit/windowkit.h"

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

StartUp::StartUp(const Parts &parts) : m_parts(parts) {}

void StartUp::run()
{
    QWidget *window = m_parts.window;
    m_parts.rescue->claimAndRescue();

    // The restored place is settled before the window maximises, so that it
    // never shows anywhere else.
    WindowKit::centreOnScreen(window);
    window->setEnabled(false);
    if (qEnvironmentVariableIsSet("TAGSMITH_REPORT_READY"))
        WindowKit::whenFirstEnabled(window, reportReady);
    m_parts.rescue->offerWhenReady();
    window->showMaximized();

    // Shown over the main window, which is already up: it belongs to it.
    auto *splash = new SplashWindow(window);
    splash->show();
    splash->raise();
    // Both windows paint before the work starts.
    QCoreApplication::processEvents();

    // What the windows keep about the page (an open form, an open text
    // block) begins anew.
    emit m_parts.events->started();
    m_parts.editor->InsertAtCaret(QStringLiteral("<html>"));
    // The preview is refreshed at the end.
    m_parts.clock->createPanel();

    // Loaded now, shown only if the switch file asks for it; the menu's
    // Reference then brings up this same window. Its page comes at the end.
    WindowKit::Registry::instance().adopt(QLatin1String(WelcomeWindow::kName),
                                          new WelcomeWindow(window, m_parts.notices));

    QByteArray switchFile;
    if (ProgramFolder::readStateFile(StateFile::WelcomeSwitch, &switchFile).ok()) {
        if (welcomeWanted(switchFile)) {
            WelcomeWindow::bringUp(window, m_parts.notices);
        } else {
            window->show();
            window->setEnabled(true);
        }
    } else {
        // No switch file yet (the first run) or one that cannot be read.
        m_parts.notices->noteStateFile(StateFile::WelcomeSwitch,
                                       ProgramFolder::writeStateFile(StateFile::WelcomeSwitch, QStringLiteral("Yes")));
        m_parts.copies->WritePreviewCopy();
        WelcomeWindow::bringUp(window, m_parts.notices);
    }

    splash->close();

    // The browser engine takes the better part of a second to start, all of
    // it on this thread, so the window shows and takes input first. The
    // preview's refresh and the welcome window's page follow, the engine's
    // start in a turn of its own: a key pressed meanwhile waits for one of
    // them at most.
    Preview *preview = m_parts.preview;
    WindowKit::whenPainted(window, {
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

