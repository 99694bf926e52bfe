#pragma once

#include "publish/place.h"
#include "publish/publisher.h"
#include "shell/kit/windowkit.h"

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
    QList<QWidget *> m_serverFields;
    bool m_remembered = false; // the keyring was asked to keep the password
};
