#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QTimer;

// `frmSplash`: shown in front of the disabled main window while the start-up
// runs, and closed by the start-up itself.
class SplashWindow : public QFrame
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    // The "Licensed To: " line for a user name the system gave, or the bare
    // caption when it could not tell one (a null name).
    static QString userLine(const QString &userName);
    // The name of the logged-on user, null when the system cannot tell.
    static QString loggedOnUser();

    // The caption of `lblload` for each count of the animation.
    static QString loadingText(int count);

private:
    void advance();

    QLabel *m_load = nullptr;
    QTimer *m_timer = nullptr;
    int m_count = 0;
};
