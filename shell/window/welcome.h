#pragma once

#include "shell/kit/windowkit.h"

#include <QPointer>

class QCheckBox;
class QWebEngineView;
class StatusNotices;

// `frmReference`, the welcome window: the reference page, and a box that
// keeps the window away at later starts. It holds the main window disabled
// behind it at start-up and enables it again when it closes, however it is
// closed; the program's end takes it away without that.
class WelcomeWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "frmReference";
    // Loads the window without showing it; its browser goes to the
    // reference page when the window shows, or when showReferencePage() is
    // called. It belongs to the main window, whose disabling leaves it
    // usable, and goes with it; a switch file that cannot be written is
    // said in the main window's status bar.
    WelcomeWindow(QWidget *mainWindow, StatusNotices *notices);

    // Brings up the welcome window of the main window: the one loaded at
    // start-up while it is open, a new one after it was closed.
    static WelcomeWindow *bringUp(QWidget *mainWindow, StatusNotices *notices);

    QWebEngineView *browser() const { return m_browser; }

    // Sends the browser to the reference page beside the program, once.
    void showReferencePage();

    static QString referencePageName();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> m_main;
    StatusNotices *m_notices;
    QWebEngineView *m_browser = nullptr;
    QCheckBox *m_dontShow = nullptr;
    bool m_referenceSent = false;
};
