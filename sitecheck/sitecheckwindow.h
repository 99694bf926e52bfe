#pragma once

#include "shell/kit/windowkit.h"
#include "sitecheck/sitecheck.h"

#include <QString>
#include <functional>
#include <memory>

class PageHost;
class QLabel;
class QPushButton;
class QTreeWidget;

// `frmSiteCheck` "Check Site": what Site Check finds in the folder of the
// saved page, one line each with the page, the line and the plain words,
// and a Fix button for the findings that can be mended safely. The check
// runs on a worker thread; the list fills when it is done. A fix is made
// only on the user's click: in the page open in the editor as one step of
// undo, in any other page as a whole write of its file after a backup copy.
class SiteCheckWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static const QString name;

    // Shows the window for the page's folder and starts a check, or brings
    // the open window to the front and checks again. A page never saved has
    // no folder: the user is told so instead, and nothing is returned.
    static SiteCheckWindow *open(PageHost &host);

    // The message shown for a page that was never saved.
    static QString unsavedMessage();

    // Checks the folder on a worker thread of the given name, reading the
    // site's files as Check Site reads them (never through a link or a file
    // of another user's), and the page open in the editor, when named, as
    // its text stands there. `done` gets the report on the receiver's
    // thread; a receiver gone by then lets the thread end on its own and its
    // findings go.
    static void checkOnWorker(const QString &folder, const QString &openPage, const QByteArray &openText,
                              QObject *receiver, const QString &threadName,
                              std::function<void(const SiteCheck::Report &)> done);

    QString folder() const { return m_folder; }
    // Whether a check is running.
    bool isChecking() const { return m_checking; }
    const SiteCheck::Report &report() const { return m_report; }

    // Checks the folder again (the list keeps showing the last findings
    // until the new ones are in).
    void checkAgain();

signals:
    void checked();

private:
    SiteCheckWindow(PageHost &host, const QString &folder);
    void showReport();
    void updateButtons();
    void fixSelected();
    // The fix of the finding: true when made; otherwise the user has been
    // told why not.
    bool applyFix(const SiteCheck::Finding &finding);

    PageHost &m_host;
    QString m_folder;
    bool m_checking = false;
    bool m_again = false;
    SiteCheck::Report m_report;
    QLabel *m_site = nullptr;
    QLabel *m_summary = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_fix = nullptr;
    QPushButton *m_checkAgain = nullptr;
    QPushButton *m_close = nullptr;
};
