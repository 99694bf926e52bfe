#include "shell/window/shutdown.h"

#include "shell/window/documentcommands.h"
#include "shell/window/lastrunrescue.h"
#include "shell/files/programfolder.h"
#include "shell/kit/prompts.h"
#include "shell/editor/sourcecopies.h"

#include <QFile>

ShutDown::ShutDown(QWidget *window, DocumentCommands *documents, SourceCopies *copies, LastRunRescue &rescue,
                   std::function<void()> ended)
    : m_window(window), m_documents(documents), m_copies(copies), m_rescue(rescue), m_ended(std::move(ended))
{
}

bool ShutDown::closeRequested()
{
    // A second request while the question is open changes nothing: the
    // first one is already ending the program.
    if (m_underWay)
        return false;
    m_underWay = true;
    m_rescue.withdrawOffer();
    run();
    return true;
}

void ShutDown::run()
{
    while (AskYesNo(m_window, QStringLiteral("Save document before quitting?"), QStringLiteral("Save"))) {
        // A cancelled dialog lets the quit go on. A file that could not be
        // written has been explained; the user then picks another one or
        // answers No, rather than losing the text.
        if (m_documents->saveAs() != PageHost::SaveResult::Failed)
            break;
    }
    // Each is removed on its own, so one that is gone already does not spare
    // the other.
    QFile::remove(ProgramFolder::statePath(StateFile::PreviewCopy));
    QFile::remove(ProgramFolder::statePath(StateFile::OpenBlockFlag));
    // The run ended normally: the next start finds no marker.
    m_rescue.endNormally();
    m_ended();
}

void ShutDown::endAtOnce()
{
    // A close request that comes after this changes nothing.
    m_underWay = true;
    m_rescue.withdrawOffer();
    m_copies->WriteBackupCopy();
    // Nobody was asked to save the page: like the other state files, the run
    // marker stays, and the next start offers what was left.
    m_rescue.leaveMarker();
    m_ended();
}
