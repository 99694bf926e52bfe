#include "shell/window/lastrunrescue.h"

#include "shell/window/documentcommands.h"
#include "shell/files/programfolder.h"
#include "shell/kit/prompts.h"
#include "shell/window/statusnotices.h"
#include "shell/kit/windowkit.h"

#include <QDateTime>
#include <QLockFile>

LastRunRescue::LastRunRescue(QWidget *window, StatusNotices *notices, DocumentCommands *documents)
    : m_window(window), m_notices(notices), m_documents(documents)
{
}

LastRunRescue::~LastRunRescue() = default;

void LastRunRescue::claimAndRescue()
{
    ProgramFolder::Claim claim = ProgramFolder::claimStateFolder();
    m_lock = std::move(claim.lock);
    m_lastRunDidNotEnd = claim.lastRunDidNotEnd;
    if (!claim.notice.isEmpty())
        m_notices->keep(QStringLiteral("folder"), claim.notice);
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
        WindowKit::whenFirstEnabled(m_window, [this] { ask(); });
}

void LastRunRescue::ask()
{
    // Unanswered, the pages wait for the next start.
    if (m_withdrawn)
        return;
    const bool open = AskYesNo(m_window, Recovery::question(m_rescued), QStringLiteral("Tagsmith"));
    Recovery::settle(m_rescued);
    if (open)
        m_documents->openPage(m_rescued.best());
    if (const QString where = Recovery::keptNotice(m_rescued, open); !where.isEmpty())
        m_notices->keep(QStringLiteral("recovery"), where);
}

void LastRunRescue::withdrawOffer()
{
    m_withdrawn = true;
}

void LastRunRescue::endNormally()
{
    m_lock.reset();
}

void LastRunRescue::leaveMarker()
{
    static_cast<void>(m_lock.release());
}
