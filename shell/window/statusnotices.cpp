#include "shell/window/statusnotices.h"

#include "shell/window/noticelabel.h"
#include "shell/files/programfolder.h"

#include <QLabel>
#include <QStatusBar>

StatusNotices::StatusNotices(QStatusBar *bar) : QObject(bar), m_bar(bar)
{
}

void StatusNotices::show(const QString &text)
{
    m_bar->showMessage(text);
}

void StatusNotices::keep(const QString &key, const QString &text)
{
    QLabel *&label = m_lasting[key];
    if (!label) {
        label = new NoticeLabel(m_bar);
        label->setObjectName(QStringLiteral("Notice:") + key);
        // Left of the clock, in the part of the bar that passing messages
        // (a menu entry's tip) do not cover.
        m_bar->insertPermanentWidget(0, label);
    }
    label->setText(text);
    label->setToolTip(text);
}

void StatusNotices::drop(const QString &key)
{
    if (QLabel *label = m_lasting.take(key)) {
        m_bar->removeWidget(label);
        delete label;
    }
}

QString StatusNotices::text(const QString &key) const
{
    const QLabel *label = m_lasting.value(key);
    return label ? label->text() : QString();
}

bool StatusNotices::noteStateFile(const QString &fileName, const Outcome &outcome)
{
    if (outcome.ok())
        drop(fileName);
    else if (ProgramFolder::canKeepStateFiles()) // else the folder notice has said it for all of them
        keep(fileName, ProgramFolder::stateFileNotice(outcome));
    return outcome.ok();
}
