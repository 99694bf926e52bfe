#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QTimer;

// The clock in the status bar: the panel keyed "Date", which `Timer2` keeps
// current every second once the start-up has made it.
class StatusClock : public QObject
{
    Q_OBJECT
public:
    explicit StatusClock(QStatusBar *bar);

    // Makes the panel (again: a former one goes) at the right of the bar.
    void createPanel();
    QLabel *panel() const { return m_panel; }

    // The clock text: short date and long time, the date alone at midnight.
    static QString generalDate(const QDateTime &moment);

private:
    void tick();
    void fit();

    QStatusBar *m_bar;
    QTimer *m_timer;
    QLabel *m_panel = nullptr;
};
