#pragma once

#include "publish/place.h"
#include "publish/publisher.h"
#include "shell/kit/windowkit.h"
#include "sitecheck/sitecheck.h"

#include <memory>

class PageHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

// `frmPublish` "Publish Site": where the site of the saved page goes (a
// server by SFTP, FTP with TLS or plain FTP, or a folder), and the publish
// itself with its progress, its list of what was sent and a link to the
// published home page. The password is held by the window only, and by the
// desktop's keyring when the user asks for it to be remembered; never in a
// file.
//
// Before anything is sent the site is checked as Check Site checks it, on a
// worker thread. What would break the site for its visitors (links that
// lead nowhere, files that are missing or lie outside the site, names that
// servers treat differently) is shown first, and the publish goes on only
// when the user chooses "Publish Anyway"; a site without such problems is
// published straight away.
class PublishWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static const QString name;

    // Shows the window for the site of the page, or brings the open one to
    // the front. A page that was never saved has no site: the user is told
    // so and no window opens.
    static PublishWindow *open(PageHost &host);

    // The records of places, beside the program's settings.
    static QString recordsFolder();
    // The user's known SSH hosts.
    static QString knownHostsFile();
    // The keyring's name for the password of a place.
    static QString keyringKey(const Publish::Place &place);

    QString siteFolder() const { return m_siteFolder; }
    // The publish under way or last ended; nullptr before the first.
    Publish::Publisher *publisher() const { return m_publisher.get(); }
    // Whether the site is being checked before a publish.
    bool isChecking() const { return m_checking; }

    // Whether a finding of Check Site is one that holds up a publish: it
    // breaks the site for its visitors. Advice (Page Check's counts, large
    // pictures) does not.
    static bool holdsUpPublishing(const SiteCheck::Finding &finding);

signals:
    // A check of the site has ended, whether the window still waited for
    // it or not (cancelled, or followed by another).
    void checkEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PublishWindow(PageHost &host, const QString &siteFolder);
    Publish::Place place() const;
    void kindChanged();
    void loadPlace();
    void savePlace();
    void readRememberedPassword();
    void keepPassword();
    void publishClicked();
    void checkSite();
    void siteChecked(const SiteCheck::Report &report);
    void showProblems(const QList<SiteCheck::Finding> &problems);
    void leaveProblems(const QString &outcome);
    void cancelClicked();
    void startPublish(const QByteArray &acceptedKey);
    void progressed(const QString &file, qint64 fileDone, qint64 fileSize, qint64 done, qint64 total);
    void publishEnded();
    void setBusy(bool busy);

    PageHost &m_host;
    const QString m_siteFolder;
    std::unique_ptr<Publish::Publisher> m_publisher;
    QComboBox *m_kind = nullptr;
    QLabel *m_plainFtpWarning = nullptr;
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_browseFolder = nullptr;
    QLineEdit *m_keyFile = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_remember = nullptr;
    QLabel *m_keyring = nullptr;
    QLineEdit *m_homeAddress = nullptr;
    QPushButton *m_publish = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QListWidget *m_sentList = nullptr;
    QLabel *m_outcome = nullptr;
    QLabel *m_homeLink = nullptr;
    QWidget *m_problems = nullptr;
    QLabel *m_problemsText = nullptr;
    QListWidget *m_problemList = nullptr;
    QPushButton *m_publishAnyway = nullptr;
    QPushButton *m_openCheckSite = nullptr;
    QPushButton *m_goBack = nullptr;
    QList<QWidget *> m_serverFields;
    bool m_remembered = false; // the keyring was asked to keep the password
    bool m_checking = false;
    // Counts the checks started: a check that ends after it was cancelled,
    // or after another began, is not the one the window waits for.
    int m_checkRun = 0;
};
