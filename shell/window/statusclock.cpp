/*
 * Keeps a label in the status bar showing the current date and time. The constructor starts a
 * one-second timer at once, but each tick does nothing until createPanel has put the label into
 * the bar. Each new text then refits the label's width so a long locale format is never clipped.
 */
#include "shell/window/statusclock.h"

#include "shell/kit/twips.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>

StatusClock::StatusClock(QStatusBar *bar) : QObject(bar), m_bar(bar), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer2"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &StatusClock::tick);
    m_timer->start();
}

// A second call first removes and deletes the former label, so the bar never holds two clock
// panels.
void StatusClock::createPanel()
{
    if (m_panel) {
        m_bar->removeWidget(m_panel);
        delete m_panel;
    }
    m_panel = new QLabel(generalDate(QDateTime::currentDateTime()), m_bar);
    m_panel->setObjectName(QStringLiteral("Date"));
    m_bar->addPermanentWidget(m_panel);
    fit();
}

void StatusClock::fit()
{
    // 1600 twips, or wider where the date and time of this system's format
    // would not fit.
    const int needed =
        m_panel->fontMetrics().horizontalAdvance(m_panel->text()) + 2 * m_panel->margin() + WindowKit::twips(120);
    // At 96 dpi the floor is 107 pixels (1600 × 96 / 1440), and the slack is 8 pixels (twips 120).
    // The panel widens past 107 only when text, margins and slack need more.
    m_panel->setFixedWidth(qMax(WindowKit::twips(1600), needed));
}

void StatusClock::tick()
{
    if (!m_panel)
        return;
    m_panel->setText(generalDate(QDateTime::currentDateTime()));
    fit();
}

QString StatusClock::generalDate(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    // Only exact midnight, 00:00:00.000, gives the date alone; one millisecond later the time
    // shows again.
    if (moment.time() == QTime(0, 0))
        return date;
    // The long time format, without the time zone that some locales add.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Every 't' is taken out, and trimmed() then drops the blank that stood before the zone.
    timeFormat.remove(QLatin1Char('t'));
    return date + QLatin1Char(' ') + locale.toString(moment.time(), timeFormat.trimmed());
}
