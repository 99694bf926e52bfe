#include "shell/lastrunrescue.h"

#include "shell/documentcommands.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "shell/prompts.h"
#include "shell/statusnotices.h"
#include "shell/windowkit.h"

#include <QDateTime>
#include <QLockFile>

LastRunRescue::LastRunRescue(MainWindow &window) : m_window(window) {}

LastRunRescue::~LastRunRescue() = default;

void LastRunRescue::claimAndRescue()
{
    ProgramFolder::Claim claim = ProgramFolder::claimStateFolder();
    m_lock = std::move(claim.lock);
    m_lastRunDidNotEnd = claim.lastRunDidNotEnd;
    if (!claim.notice.isEmpty())
        m_window.notices()->keep(QStringLiteral("folder"), claim.notice);
    // Copies that are gone may have left pages in the other folders; those
    // folders are free again afterwards.
    Recovery::rescueOtherFolders(claim, QDateTime::currentDateTime());

    if (m_lastRunDidNotEnd)
        Recovery::rescueLeftFiles(QDateTime::currentDateTime());
    // Pages of earlier runs that nobody answered for are offered too.
    m_rescued = Recovery::waiting();
}

void LastRunRescue::offerWhenReady()
{
    if (m_rescued.any())
        WindowKit::whenFirstEnabled(&m_window, [this] { ask(); });
}

void LastRunRescue::ask()
{
    // Unanswered, the pages wait for the next start.
    if (m_window.isQuitting())
        return;
    const bool open = AskYesNo(&m_window, Recovery::question(m_rescued), QStringLiteral("Tagsmith"));
    Recovery::settle(m_rescued);
    if (open)
        m_window.documents()->openPage(m_rescued.best());
    if (const QString where = Recovery::keptNotice(m_rescued, open); !where.isEmpty())
        m_window.notices()->keep(QStringLiteral("recovery"), where);
}

void LastRunRescue::endNormally()
{
    m_lock.reset();
}

void LastRunRescue::leaveMarker()
{
    static_cast<void>(m_lock.release());
}
