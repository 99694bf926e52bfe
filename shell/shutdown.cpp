#include "shell/shutdown.h"

#include "shell/lastrunrescue.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "shell/prompts.h"
#include "shell/sourcecopies.h"

#include <QFile>

ShutDown::ShutDown(MainWindow &window, LastRunRescue &rescue) : m_window(window), m_rescue(rescue) {}

bool ShutDown::closeRequested()
{
    // A second request while the question is open changes nothing: the
    // first one is already ending the program.
    if (m_underWay)
        return false;
    m_underWay = true;
    run();
    return true;
}

void ShutDown::run()
{
    while (AskYesNo(&m_window, QStringLiteral("Save document before quitting?"), QStringLiteral("Save"))) {
        // A cancelled dialog lets the quit go on. A file that could not be
        // written has been explained; the user then picks another one or
        // answers No, rather than losing the text.
        if (m_window.saveAs() != PageHost::SaveResult::Failed)
            break;
    }
    // Each is removed on its own, so one that is gone already does not spare
    // the other.
    QFile::remove(ProgramFolder::statePath(StateFile::PreviewCopy));
    QFile::remove(ProgramFolder::statePath(StateFile::OpenBlockFlag));
    // The run ended normally: the next start finds no marker.
    m_rescue.endNormally();
    emit m_window.programEnds();
}

void ShutDown::endAtOnce()
{
    // A close request that comes after this changes nothing.
    m_underWay = true;
    m_window.copies()->WriteBackupCopy();
    // Nobody was asked to save the page: like the other state files, the run
    // marker stays, and the next start offers what was left.
    m_rescue.leaveMarker();
    emit m_window.programEnds();
}
