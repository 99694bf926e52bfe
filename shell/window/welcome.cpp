/*
 * Builds the start-up welcome window from a heading, an introduction, a browser for the reference
 * page, a do-not-show box and a button that closes it. The window registry keeps it under its
 * name, so bringUp returns the open one or makes a new one. Showing the window puts off the page's
 * load until after the first paint. Closing it, by any route, writes the switch file when the box
 * is ticked and then shows and re-enables the main window.
 */
#include "shell/window/welcome.h"

#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/window/statusnotices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

using WindowKit::twips;

// 10230 × 6675 twips come to 682 × 445 pixels at 96 dpi.
WelcomeWindow::WelcomeWindow(QWidget *mainWindow, StatusNotices *notices)
    : ToolWindow(QLatin1String(kName), QStringLiteral("Welcome to Tagsmith 1.00"), 10230, 6675,
                 mainWindow),
      m_main(mainWindow), m_notices(notices)
{
    auto *heading = new QLabel(QStringLiteral("Welcome To Tagsmith"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont(QStringLiteral("MS Sans Serif"));
    headingFont.setPointSize(30);
    headingFont.setBold(true);
    headingFont.setItalic(true);
    headingFont.setUnderline(true);
    heading->setFont(headingFont);
    heading->setFixedHeight(twips(855));

    auto *intro = new QLabel(
        QStringLiteral("Welcome to Tagsmith. The screen below shows the Tagsmith reference. Read through it to get "
                       "a feel for Tagsmith. If you do not want this dialog to come up again, click Do not show "
                       "again."),
        this);
    intro->setObjectName(QStringLiteral("Label2"));
    intro->setWordWrap(true);
    intro->setFixedHeight(twips(495));

    // The browser keeps at least an inch (1440 twips) of height. Its stretch factor of 1 in the
    // layout below gives it all the spare height.
    m_browser = new LazyBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setMinimumHeight(twips(1440));

    m_dontShow = new QCheckBox(QStringLiteral("Do not show again"), this);
    m_dontShow->setObjectName(QStringLiteral("Check1"));
    m_dontShow->setFixedSize(WindowKit::twipsSize(4575, 255));

    auto *proceed = new QPushButton(QStringLiteral("Continue To Tagsmith"), this);
    proceed->setObjectName(QStringLiteral("Command1"));
    proceed->setFixedSize(WindowKit::twipsSize(2055, 375));
    // Continue goes through close(), so closeEvent saves the box and re-enables the main window
    // just as for any other way of closing.
    connect(proceed, &QPushButton::clicked, this, &QWidget::close);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(twips(120), 0, 0, 0);
    bottom->addWidget(m_dontShow, 0, Qt::AlignTop);
    bottom->addStretch();
    bottom->addWidget(proceed, 0, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(twips(105));
    layout->addWidget(heading);
    layout->addWidget(intro);
    layout->addWidget(m_browser, 1);
    layout->addLayout(bottom);
}

WelcomeWindow *WelcomeWindow::bringUp(QWidget *mainWindow, StatusNotices *notices)
{
    // The factory runs only when no window of this name is open; either way the window comes to
    // the front. A window registered under this name but of another class stops the program.
    return WindowKit::Registry::instance().show<WelcomeWindow>(
        QLatin1String(kName), [mainWindow, notices] { return new WelcomeWindow(mainWindow, notices); });
}

QString WelcomeWindow::referencePageName()
{
    return ShippedFile::ReferencePage;
}

void WelcomeWindow::showReferencePage()
{
    // The flag turns repeated shows, and a direct call followed by the after-paint step, into a
    // single request.
    if (m_referenceSent)
        return;
    m_referenceSent = true;
    m_browser->load(ProgramFolder::shippedPageUrl(referencePageName(),
                                                  QStringLiteral("The reference page could not be read from %1")));
}

void WelcomeWindow::showEvent(QShowEvent *event)
{
    ToolWindow::showEvent(event);
    // The engine's start takes a while: the window is on the screen first.
    WindowKit::whenPainted(this, {[this] { showReferencePage(); }});
}

void WelcomeWindow::closeEvent(QCloseEvent *event)
{
    // m_main is a QPointer, so it reads null once the main window is gone; then nothing is written
    // or re-enabled. A ticked box writes "No " to the switch file, and noteStateFile keeps a
    // failed write in the status bar under the file's name.
    if (m_dontShow->isChecked() && m_main)
        m_notices->noteStateFile(StateFile::WelcomeSwitch,
                                 ProgramFolder::writeStateFile(StateFile::WelcomeSwitch, QStringLiteral("No ")));
    if (m_main) {
        m_main->show();
        m_main->setEnabled(true);
    }
    // The base call comes last, after the main window is back; ToolWindow set WA_DeleteOnClose, so
    // the window goes once the close is accepted.
    ToolWindow::closeEvent(event);
}
