/*
 * The window where the user says where the saved page's folder is published (by SFTP, FTP with
 * TLS, plain FTP or into a folder) and then watches it go. Publish checks the fields, saves the
 * place for this site and the password to the keyring, then runs a site check on a worker. If the
 * check finds something that holds up publishing, a pane lists it and waits for an answer;
 * otherwise, or on Publish Anyway, a new Publisher is made, planned and started, and its signals
 * drive the progress bar, the list of sent files and the outcome. m_checking and m_checkRun decide
 * whether a check's report still counts, and m_remembered says whether the keyring held the
 * password.
 */
#include "publish/publishwindow.h"

#include "shell/files/usersettings.h"
#include "shell/kit/pagehost.h"
#include "shell/kit/prompts.h"
#include "sitecheck/sitecheckwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>
#include <qt6keychain/keychain.h>

using Publish::Place;
using Publish::Publisher;

namespace {
const QString kTitle = QStringLiteral("Publish Site");
// Every place's password sits under this one keyring service, told apart by keyringKey().
const QString kKeyringService = QStringLiteral("Tagsmith Publish Site");
// Shown when a keyring read fails with any error but EntryNotFound, or when a write fails while
// Remember is ticked.
const QString kNoKeyring = QStringLiteral("No keyring can be reached on this desktop, so the password cannot be "
                                          "remembered: Tagsmith asks for it each time.");

// The settings of a site's place are kept under a name made from the site's
// folder, which may hold any character.
QString settingsGroup(const QString &siteFolder)
{
    // The group is "Publish/" and the first 32 hex digits of the SHA-256 of the folder's UTF-8
    // text, so it holds only hex digits whatever the path holds. The same folder text always gives
    // the same group, but two spellings of one folder give two groups.
    return QStringLiteral("Publish/")
        + QString::fromLatin1(
               QCryptographicHash::hash(siteFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString sizeText(qint64 bytes)
{
    // A negative count shows as zero. With one decimal and the traditional format, which counts in
    // 1024s with names like KB, 1536 bytes reads "1.5 KB".
    return QLocale().formattedDataSize(qMax<qint64>(bytes, 0), 1, QLocale::DataSizeTraditionalFormat);
}

// Plain text, so a path or a server message holding "<" or "&" shows as typed and is not taken for
// markup; wrapping keeps long paths inside the window.
QLabel *plainLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLineEdit *field(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// How many problems of a kind the check found, in words: "2 links that
// lead nowhere".
QString countOf(SiteCheck::Kind kind, int count)
{
    using SiteCheck::Kind;
    const bool one = count == 1;
    QString what;
    switch (kind) {
    case Kind::DeadLink:
        what = one ? QStringLiteral("link that leads nowhere") : QStringLiteral("links that lead nowhere");
        break;
    case Kind::WrongCase:
        what = one ? QStringLiteral("link whose capital letters differ from the file's name, which most servers "
                                    "do not forgive")
                   : QStringLiteral("links whose capital letters differ from the file's name, which most servers "
                                    "do not forgive");
        break;
    case Kind::NoSuchPlace:
        what = one ? QStringLiteral("link to a place that the page does not have")
                   : QStringLiteral("links to places that the pages do not have");
        break;
    case Kind::FileOutside:
        what = one ? QStringLiteral("file used by the pages that lies outside the site's folder")
                   : QStringLiteral("files used by the pages that lie outside the site's folder");
        break;
    case Kind::FileMissing:
        what = one ? QStringLiteral("file used by the pages that does not exist")
                   : QStringLiteral("files used by the pages that do not exist");
        break;
    case Kind::FileName:
        what = one ? QStringLiteral("file name that servers treat differently")
                   : QStringLiteral("file names that servers treat differently");
        break;
    // showProblems passes only the kinds that holdsUpPublishing keeps, all named above; any other
    // kind is still counted, under a general name.
    default:
        what = one ? QStringLiteral("other problem") : QStringLiteral("other problems");
        break;
    }
    return QStringLiteral("%1 %2").arg(count).arg(what);
}
} // namespace

// open() looks the window up in the registry by this name.
const QString PublishWindow::name = QStringLiteral("frmPublish");

PublishWindow *PublishWindow::open(PageHost &host)
{
    const QString page = host.pageFile();
    // The site is the folder of the page's file, so an unsaved page has nothing to publish.
    if (page.isEmpty()) {
        ShowMessage(host.dialogParent(),
                    QStringLiteral("Save the page first. Publish Site sends the folder the page is saved in, with "
                                   "its sub-folders, and a page that was never saved has no folder yet."),
                    kTitle);
        return nullptr;
    }
    const QString site = QFileInfo(page).absolutePath();
    auto *window = qobject_cast<PublishWindow *>(WindowKit::Registry::instance().find(name));
    // A window open for another site's page gives way to one for this page's.
    if (window && window->siteFolder() != site) {
        // A window that is still sending for another site is kept and brought forward, and this
        // call's site is not opened. A window that is only checking counts as not running: it is
        // closed, and its closeEvent lets the check go.
        if (window->publisher() && window->publisher()->running()) {
            WindowKit::bringToFront(window);
            return window;
        }
        window->close();
    }
    return WindowKit::Registry::instance().show<PublishWindow>(name,
                                                               [&] { return new PublishWindow(host, site); });
}

QString PublishWindow::recordsFolder()
{
    // One record per place is kept here; Publisher uses them to tell which files changed since the
    // last publish.
    return UserSettings::folder() + QStringLiteral("/Published");
}

QString PublishWindow::knownHostsFile()
{
    // The usual OpenSSH place for the user's known hosts. An accepted key reaches the Publisher
    // through setAcceptedHostKey.
    return QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
}

QString PublishWindow::keyringKey(const Place &place)
{
    // The key is the place's own description, so two places that describe the same share one
    // remembered password.
    return place.describe();
}

PublishWindow::PublishWindow(PageHost &host, const QString &siteFolder)
    : ToolWindow(name, kTitle, 8400, 8800, host.dialogParent()), m_host(host), m_siteFolder(siteFolder)
{
    auto *site = plainLabel(this, QStringLiteral("lblSite"),
                            QStringLiteral("The site: %1 and its sub-folders.").arg(QDir::toNativeSeparators(siteFolder)));

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cboPlace"));
    // Each item carries its Place::Kind as an int. place() and loadPlace() go through that data
    // and not the row, so the rows can be reordered without changing saved settings.
    m_kind->addItem(QStringLiteral("SFTP (secure)"), int(Place::Kind::Sftp));
    m_kind->addItem(QStringLiteral("FTP with TLS (secure)"), int(Place::Kind::FtpTls));
    m_kind->addItem(QStringLiteral("FTP (not secure)"), int(Place::Kind::Ftp));
    m_kind->addItem(QStringLiteral("A folder (a shared folder or a USB stick)"), int(Place::Kind::Folder));
    m_plainFtpWarning =
        plainLabel(this, QStringLiteral("lblPlainFtp"),
                   QStringLiteral("Plain FTP sends your password and your files unprotected: anyone on the network "
                                  "between you and the server can read them. Use SFTP or FTP with TLS if the server "
                                  "offers either."));

    m_server = field(this, QStringLiteral("txtServer"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("spnPort"));
    // 0 shows as "Usual" and is what place() passes as the port. A site with no saved port loads 0
    // as well.
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(QStringLiteral("Usual"));
    m_user = field(this, QStringLiteral("txtUser"));
    m_folder = field(this, QStringLiteral("txtFolder"));
    m_browseFolder = button(this, QStringLiteral("cmdBrowseFolder"), QStringLiteral("&Browse…"));
    m_keyFile = field(this, QStringLiteral("txtKeyFile"));
    // An empty key file means a password login; kindChanged names the secret field to match.
    m_keyFile->setPlaceholderText(QStringLiteral("None: log in with the password"));
    auto *browseKey = button(this, QStringLiteral("cmdBrowseKey"), QStringLiteral("Br&owse…"));
    m_passwordLabel = plainLabel(this, QStringLiteral("lblPassword"), QString());
    m_password = field(this, QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_remember = new QCheckBox(QStringLiteral("&Remember the password in this desktop's keyring"), this);
    m_remember->setObjectName(QStringLiteral("chkRemember"));
    m_keyring = plainLabel(this, QStringLiteral("lblKeyring"), QString());
    // Shown only after a keyring job fails.
    m_keyring->hide();
    m_homeAddress = field(this, QStringLiteral("txtHomeAddress"));
    m_homeAddress->setPlaceholderText(QStringLiteral("https://www.example.org/"));

    m_publish = button(this, QStringLiteral("cmdPublish"), QStringLiteral("&Publish"));
    m_cancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    m_close = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgPublish"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progressText = plainLabel(this, QStringLiteral("lblProgress"), QString());
    m_sentList = new QListWidget(this);
    m_sentList->setObjectName(QStringLiteral("lstSent"));
    m_outcome = plainLabel(this, QStringLiteral("lblOutcome"), QString());
    m_homeLink = new QLabel(this);
    m_homeLink->setObjectName(QStringLiteral("lblHomeLink"));
    m_homeLink->setTextFormat(Qt::RichText);
    m_homeLink->setOpenExternalLinks(true);
    // Its text is set in publishEnded, and only when a home address is given.
    m_homeLink->hide();

    // What the check found, shown before anything is sent.
    m_problems = new QWidget(this);
    m_problems->setObjectName(QStringLiteral("fraProblems"));
    m_problemsText = plainLabel(m_problems, QStringLiteral("lblProblems"), QString());
    m_problemList = new QListWidget(m_problems);
    m_problemList->setObjectName(QStringLiteral("lstProblems"));
    m_problemList->setAccessibleName(QStringLiteral("The problems the check found"));
    m_problemList->setWordWrap(true);
    m_publishAnyway = button(m_problems, QStringLiteral("cmdPublishAnyway"), QStringLiteral("Publish &Anyway"));
    m_openCheckSite = button(m_problems, QStringLiteral("cmdOpenCheckSite"), QStringLiteral("Open Check &Site"));
    m_goBack = button(m_problems, QStringLiteral("cmdGoBack"), QStringLiteral("&Go Back"));
    auto *problemButtons = new QHBoxLayout;
    problemButtons->addStretch();
    problemButtons->addWidget(m_publishAnyway);
    problemButtons->addWidget(m_openCheckSite);
    problemButtons->addWidget(m_goBack);
    auto *problemLayout = new QVBoxLayout(m_problems);
    problemLayout->setContentsMargins(0, 0, 0, 0);
    problemLayout->addWidget(m_problemsText);
    problemLayout->addWidget(m_problemList, 1);
    problemLayout->addLayout(problemButtons);
    m_problems->hide();

    // Every row's label is named too, for assistive tools and tests.
    auto *form = new QFormLayout;
    // fieldOrRow is generic so that one lambda serves both widget rows and layout rows. It returns
    // the label so that the caller can set a buddy, which must be the edit inside a row and never
    // the row's layout.
    const auto row = [&](const QString &labelName, const QString &caption, auto *fieldOrRow) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(labelName);
        form->addRow(label, fieldOrRow);
        return label;
    };
    row(QStringLiteral("lblPlace"), QStringLiteral("Publish &to:"), m_kind)->setBuddy(m_kind);
    // The warning spans the whole row. kindChanged shows it for plain FTP only.
    form->addRow(m_plainFtpWarning);
    QLabel *serverLabel = row(QStringLiteral("lblServer"), QStringLiteral("&Server:"), m_server);
    QLabel *portLabel = row(QStringLiteral("lblPort"), QStringLiteral("P&ort:"), m_port);
    QLabel *userLabel = row(QStringLiteral("lblUser"), QStringLiteral("&User name:"), m_user);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(m_browseFolder);
    row(QStringLiteral("lblFolder"), QStringLiteral("&Folder:"), folderRow)->setBuddy(m_folder);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_keyFile);
    keyRow->addWidget(browseKey);
    QLabel *keyLabel = row(QStringLiteral("lblKeyFile"), QStringLiteral("&Key file:"), keyRow);
    // The password label is added without row() because kindChanged rewrites its text.
    form->addRow(m_passwordLabel, m_password);
    form->addRow(m_remember);
    form->addRow(m_keyring);
    row(QStringLiteral("lblHomeAddress"), QStringLiteral("&Home page on the web:"), m_homeAddress);
    // With the buddies set, the label's mnemonic, as in "&Server", moves focus to its field.
    for (auto [label, buddy] : {std::pair<QLabel *, QWidget *>{serverLabel, m_server}, {portLabel, m_port},
                                {userLabel, m_user}, {keyLabel, m_keyFile}, {m_passwordLabel, m_password}})
        label->setBuddy(buddy);
    // These are all turned off together for a folder place. The key file field is also in the
    // list, and kindChanged then sets it on its own.
    m_serverFields = {m_server, m_port, m_user, m_keyFile, browseKey, m_passwordLabel, m_password,
                      m_remember, serverLabel, portLabel, userLabel, keyLabel};

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_publish);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(site);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The problems pane and the list of sent files take the spare height between them.
    layout->addWidget(m_problems, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_progressText);
    layout->addWidget(m_sentList, 1);
    layout->addWidget(m_outcome);
    layout->addWidget(m_homeLink);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &PublishWindow::kindChanged);
    // Typing a key file reruns kindChanged at once, so the label turns to "Passphrase of the key:"
    // while the path is still being typed.
    connect(m_keyFile, &QLineEdit::textChanged, this, &PublishWindow::kindChanged);
    connect(m_browseFolder, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("The Folder to Publish To"),
                                                                 m_folder->text(), QFileDialog::DontUseNativeDialog);
        // An empty answer means the dialog was cancelled, and the field keeps what it had.
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    connect(browseKey, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("The Key File"),
                                                          QDir::homePath() + QStringLiteral("/.ssh"), QString(),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        if (!file.isEmpty())
            m_keyFile->setText(file);
    });
    connect(m_publish, &QPushButton::clicked, this, &PublishWindow::publishClicked);
    connect(m_cancel, &QPushButton::clicked, this, &PublishWindow::cancelClicked);
    connect(m_publishAnyway, &QPushButton::clicked, this, [this] {
        m_problems->hide();
        // The check's findings are passed over. No key is accepted yet, so an unknown server still
        // stops at the host key question.
        startPublish(QByteArray());
    });
    connect(m_openCheckSite, &QPushButton::clicked, this, [this] {
        // The window goes back to idle before Check Site opens, so the problems pane is not left
        // half-answered behind it.
        leaveProblems(QStringLiteral("Nothing was sent. Check Site shows the problems, with a Fix where one is safe; "
                                     "publish again once they are mended."));
        SiteCheckWindow::open(m_host);
    });
    connect(m_goBack, &QPushButton::clicked, this, [this] { leaveProblems(QStringLiteral("Nothing was sent.")); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // loadPlace only fires currentIndexChanged when the index moves; when the saved kind is row 0
    // nothing fires, so kindChanged is also called directly. The keyring is read last, because it
    // needs the saved Remember tick and server.
    loadPlace();
    kindChanged();
    setBusy(false);
    readRememberedPassword();
}

Place PublishWindow::place() const
{
    Place place;
    place.kind = Place::Kind(m_kind->currentData().toInt());
    place.host = m_server->text().trimmed();
    place.port = m_port->value();
    place.user = m_user->text().trimmed();
    place.folder = m_folder->text().trimmed();
    // A key file is passed only for SFTP. The field keeps its text, and savePlace stores the raw
    // field, so switching kinds and back does not lose it.
    place.keyFile = place.kind == Place::Kind::Sftp ? m_keyFile->text().trimmed() : QString();
    place.homeAddress = m_homeAddress->text().trimmed();
    return place;
}

void PublishWindow::kindChanged()
{
    const Place::Kind kind = Place::Kind(m_kind->currentData().toInt());
    const bool server = kind != Place::Kind::Folder;
    for (QWidget *w : std::as_const(m_serverFields))
        w->setEnabled(server);
    // This runs after the loop, so the key file is on for SFTP only, even though the loop turned
    // it on for every server kind.
    m_keyFile->setEnabled(kind == Place::Kind::Sftp);
    m_browseFolder->setEnabled(!server);
    m_plainFtpWarning->setVisible(kind == Place::Kind::Ftp);
    const bool withKey = kind == Place::Kind::Sftp && !m_keyFile->text().trimmed().isEmpty();
    // For example, SFTP with "~/.ssh/id" typed gives "Passphrase of the key:"; FTP with the same
    // text still gives "Password:".
    m_passwordLabel->setText(withKey ? QStringLiteral("Passphrase of the key:") : QStringLiteral("Password:"));
}

void PublishWindow::loadPlace()
{
    auto settings = UserSettings::store();
    settings->beginGroup(settingsGroup(m_siteFolder));
    // With nothing saved the kind is SFTP. A saved value that no row carries makes findData return
    // -1, and qMax turns that into row 0.
    const int kind = m_kind->findData(settings->value(QStringLiteral("Kind"), int(Place::Kind::Sftp)).toInt());
    m_kind->setCurrentIndex(qMax(kind, 0));
    m_server->setText(settings->value(QStringLiteral("Server")).toString());
    m_port->setValue(settings->value(QStringLiteral("Port"), 0).toInt());
    m_user->setText(settings->value(QStringLiteral("User")).toString());
    m_folder->setText(settings->value(QStringLiteral("Folder")).toString());
    m_keyFile->setText(settings->value(QStringLiteral("Key File")).toString());
    m_homeAddress->setText(settings->value(QStringLiteral("Home Page")).toString());
    m_remember->setChecked(settings->value(QStringLiteral("Remember"), false).toBool());
    // This records whether the keyring is taken to hold this place's password, so that
    // keepPassword knows to delete it once Remember is unticked.
    m_remembered = m_remember->isChecked();
}

// Where the site goes, never the password.
void PublishWindow::savePlace()
{
    // Taken through place(), so what is saved is trimmed the same way as what is published.
    const Place p = place();
    auto settings = UserSettings::store();
    settings->beginGroup(settingsGroup(m_siteFolder));
    settings->setValue(QStringLiteral("Kind"), int(p.kind));
    settings->setValue(QStringLiteral("Server"), p.host);
    settings->setValue(QStringLiteral("Port"), p.port);
    settings->setValue(QStringLiteral("User"), p.user);
    settings->setValue(QStringLiteral("Folder"), p.folder);
    settings->setValue(QStringLiteral("Key File"), m_keyFile->text().trimmed());
    settings->setValue(QStringLiteral("Home Page"), p.homeAddress);
    settings->setValue(QStringLiteral("Remember"), m_remember->isChecked());
}

void PublishWindow::readRememberedPassword()
{
    const Place p = place();
    // The keyring key is made from the place, so without a server there is nothing to look up. A
    // folder place has no password.
    if (!m_remember->isChecked() || !p.isServer() || p.host.isEmpty())
        return;
    auto *job = new QKeychain::ReadPasswordJob(kKeyringService, this);
    job->setKey(keyringKey(p));
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        if (job->error() == QKeychain::NoError) {
            // The answer comes later, and a password the user has typed in the meantime is not
            // overwritten.
            if (m_password->text().isEmpty())
                m_password->setText(job->textData());
        } else if (job->error() != QKeychain::EntryNotFound) {
            m_keyring->setText(kNoKeyring);
            m_keyring->show();
        }
    });
    job->start();
}

// The password goes to the keyring when the user ticked Remember, and
// leaves it when not; nowhere else.
void PublishWindow::keepPassword()
{
    const Place p = place();
    if (!p.isServer())
        return;
    QKeychain::Job *job = nullptr;
    // When Remember is ticked but the field is empty, nothing is written and any stored password
    // stays.
    if (m_remember->isChecked() && !m_password->text().isEmpty()) {
        auto *write = new QKeychain::WritePasswordJob(kKeyringService, this);
        write->setTextData(m_password->text());
        job = write;
    } else if (!m_remember->isChecked() && m_remembered) {
        // Remember was ticked before and is not now: the keyring forgets.
        job = new QKeychain::DeletePasswordJob(kKeyringService, this);
    } else {
        return;
    }
    job->setKey(keyringKey(p));
    // m_remembered follows the tick as soon as the job starts, whether or not the keyring then
    // succeeds.
    const bool remembering = m_remember->isChecked();
    m_remembered = remembering;
    connect(job, &QKeychain::Job::finished, this, [this, job, remembering] {
        // A failed delete after unticking is not shown; the note appears only when a password was
        // meant to be kept.
        if (remembering && job->error() != QKeychain::NoError) {
            m_keyring->setText(kNoKeyring);
            m_keyring->show();
        }
    });
    job->start();
}

void PublishWindow::publishClicked()
{
    const Place p = place();
    if (p.isServer() && p.host.isEmpty()) {
        ShowMessage(this, QStringLiteral("Type the name of the server to publish to."), kTitle);
        return;
    }
    if (!p.isServer()) {
        // The site and the target are both cleaned so that the comparison below sees one form of
        // each path.
        const QString target = QDir::cleanPath(QDir(p.folder).absolutePath());
        const QString site = QDir::cleanPath(m_siteFolder);
        if (p.folder.isEmpty() || QDir::isRelativePath(p.folder)) {
            ShowMessage(this, QStringLiteral("Choose the folder to publish to."), kTitle);
            return;
        }
        // The "/" stops a sibling from matching. With site /home/a/site, the target
        // /home/a/site/out is refused and /home/a/site2 is allowed. The comparison is
        // case-sensitive.
        if (target == site || target.startsWith(site + QLatin1Char('/'))) {
            ShowMessage(this,
                        QStringLiteral("The site cannot be published into its own folder. Choose a folder outside %1.")
                            .arg(QDir::toNativeSeparators(site)),
                        kTitle);
            return;
        }
    }
    // The place and the password are kept before the check, so they stay even when the user then
    // goes back.
    savePlace();
    keepPassword();
    checkSite();
}

bool PublishWindow::holdsUpPublishing(const SiteCheck::Finding &finding)
{
    using SiteCheck::Kind;
    switch (finding.kind) {
    case Kind::DeadLink:
    case Kind::WrongCase:
    case Kind::NoSuchPlace:
    case Kind::FileOutside:
    case Kind::FileMissing:
    case Kind::FileName:
        return true;
    case Kind::LargePicture:
    case Kind::PageProblems:
    // A page the check could not read is not sent either, and the publish
    // names it.
    case Kind::Unread:
        return false;
    }
    // This is reached only for a value outside the named kinds.
    return false;
}

// The site as it is on disk is what goes, so that is what is checked, not
// the page's text in the editor.
void PublishWindow::checkSite()
{
    m_checking = true;
    // Each check gets a new number, and the report is taken only if it carries the latest one. If
    // check 1 is cancelled and check 2 started, check 1's report arrives with run 1, not 2, and is
    // dropped even though m_checking is true again.
    const int run = ++m_checkRun;
    m_problems->hide();
    m_sentList->clear();
    m_outcome->clear();
    m_homeLink->hide();
    m_progress->setValue(0);
    m_progressText->setText(QStringLiteral("Checking the site before publishing…"));
    setBusy(true);
    // A cancelled check cannot be stopped inside: its thread runs to its end
    // on its own and its findings are let go, even when the window is gone.
    SiteCheckWindow::checkOnWorker(m_siteFolder, QString(), QByteArray(), this,
                                   QStringLiteral("publishSiteCheckWorker"),
                                   [this, run](const SiteCheck::Report &report) {
                                       if (m_checking && run == m_checkRun) {
                                           m_checking = false;
                                           siteChecked(report);
                                       }
                                       // This is sent for every report, whether it was taken or
                                       // dropped.
                                       emit checkEnded();
                                   });
}

void PublishWindow::siteChecked(const SiteCheck::Report &report)
{
    QList<SiteCheck::Finding> problems;
    for (const SiteCheck::Finding &finding : report.findings)
        if (holdsUpPublishing(finding))
            problems << finding;
    // Only findings that hold up publishing count; with none, publishing starts without a
    // question.
    if (problems.isEmpty()) {
        startPublish(QByteArray());
        return;
    }
    showProblems(problems);
}

void PublishWindow::showProblems(const QList<SiteCheck::Finding> &problems)
{
    // Counted per kind, in the order the kinds are known in.
    QMap<int, int> counts;
    // QMap keeps its keys in order, so the kinds come in enum order. For DeadLink, FileName,
    // DeadLink the text reads "3 problems", then "- 2 links that lead nowhere", then "- 1 file
    // name that servers treat differently".
    for (const SiteCheck::Finding &finding : problems)
        ++counts[int(finding.kind)];
    QStringList lines;
    lines << (problems.size() == 1
                  ? QStringLiteral("The check of the site found 1 problem that visitors would meet once it is on "
                                   "the web:")
                  : QStringLiteral("The check of the site found %1 problems that visitors would meet once it is on "
                                   "the web:")
                        .arg(problems.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        lines << QStringLiteral("- ") + countOf(SiteCheck::Kind(it.key()), it.value());
    lines << QStringLiteral("Nothing has been sent yet. Publish anyway, open Check Site to mend them, or go back.");
    m_problemsText->setText(lines.join(QLatin1Char('\n')));
    m_problemList->clear();
    for (const SiteCheck::Finding &finding : problems) {
        // A line number above zero is shown after the page; otherwise the page alone is shown.
        const QString where = finding.line > 0
                                  ? QStringLiteral("%1, line %2").arg(finding.page).arg(finding.line)
                                  : finding.page;
        m_problemList->addItem(QStringLiteral("%1: %2").arg(where, finding.text));
    }
    m_progressText->clear();
    // The place stays as it was checked for until the user answers.
    m_publish->setEnabled(false);
    m_kind->setEnabled(false);
    // Cancel stays on so that it answers like Go Back: cancelClicked sees the pane shown.
    m_cancel->setEnabled(true);
    m_problems->show();
    m_publishAnyway->setFocus();
}

void PublishWindow::leaveProblems(const QString &outcome)
{
    m_problems->hide();
    setBusy(false);
    m_outcome->setText(outcome);
}

void PublishWindow::cancelClicked()
{
    // The check runs on; clearing the flag makes its report fail the test in checkSite and be
    // dropped.
    if (m_checking) {
        m_checking = false;
        setBusy(false);
        m_progressText->clear();
        m_outcome->setText(QStringLiteral("Publishing was cancelled while the site was checked: nothing was sent."));
        return;
    }
    // The states are tested in order: checking, then waiting on the problems pane, then sending.
    if (!m_problems->isHidden()) {
        leaveProblems(QStringLiteral("Nothing was sent."));
        return;
    }
    if (m_publisher)
        m_publisher->cancel();
}

void PublishWindow::startPublish(const QByteArray &acceptedKey)
{
    const Place p = place();
    // Each publish gets a new Publisher, which replaces the one before. It has no Qt parent, so
    // the unique_ptr alone owns it.
    m_publisher = std::make_unique<Publisher>(m_siteFolder, p, recordsFolder(), knownHostsFile());
    // The secret goes to the Publisher in memory, whether or not it is remembered.
    m_publisher->setSecret(m_password->text());
    m_publisher->setAcceptedHostKey(acceptedKey);
    // The connections are made before start(), so every signal it sends reaches the window.
    connect(m_publisher.get(), &Publisher::progress, this, &PublishWindow::progressed);
    connect(m_publisher.get(), &Publisher::fileSent, this,
            [this](const QString &file) { m_sentList->addItem(file); });
    connect(m_publisher.get(), &Publisher::ended, this, &PublishWindow::publishEnded);
    m_sentList->clear();
    m_outcome->clear();
    m_homeLink->hide();
    m_progress->setValue(0);
    m_progressText->setText(QStringLiteral("Looking for the files that changed…"));
    setBusy(true);
    // plan() must come first, because start() sends the list that plan() makes.
    m_publisher->plan();
    m_publisher->start();
}

void PublishWindow::progressed(const QString &file, qint64 fileDone, qint64 fileSize, qint64 done, qint64 total)
{
    // The bar runs from 0 to 1000. For example, 250 KB done of 1000 KB gives 250; qMin caps it at
    // 1000, and a total of 0 gives 0.
    m_progress->setValue(total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 0);
    m_progressText->setText(QStringLiteral("Sending %1: %2 of %3 (%4 of %5 in all)")
                                .arg(file, sizeText(fileDone), sizeText(fileSize), sizeText(done), sizeText(total)));
}

void PublishWindow::publishEnded()
{
    Publisher *publisher = m_publisher.get();
    setBusy(false);
    // Yes starts a new Publisher with the key the server showed, without checking the site again.
    // No leaves nothing sent.
    if (publisher->end() == Publisher::End::UnknownHostKey) {
        const QString question =
            QStringLiteral("This computer has not met the server %1 before. The server shows this key:\n\n%2\n\n"
                           "If the fingerprint is the one the server's owner gave you, answer Yes: the key is "
                           "remembered and publishing goes on. If you are not sure, answer No and ask them first.")
                .arg(place().host, publisher->hostKeyFingerprint());
        if (AskYesNo(this, question, kTitle)) {
            startPublish(publisher->hostKey());
            return;
        }
        m_outcome->setText(QStringLiteral("Nothing was sent: the server's key was not accepted."));
        m_progressText->clear();
        return;
    }
    // ChangedHostKey, a refused login and the other ends all show the Publisher's own message.
    if (publisher->end() != Publisher::End::Done) {
        m_outcome->setText(publisher->message());
        return;
    }
    m_progress->setValue(1000);
    m_progressText->clear();
    const int count = int(publisher->sent().size());
    // Done with no files sent means the record already matched the site.
    m_outcome->setText(count == 0 ? QStringLiteral("Nothing had changed since the last publish: no file was sent.")
                       : count == 1 ? QStringLiteral("Published: 1 file was sent.")
                                    : QStringLiteral("Published: %1 files were sent.").arg(count));
    const QUrl home = QUrl::fromUserInput(place().homeAddress);
    if (!place().homeAddress.isEmpty() && home.isValid()) {
        m_homeLink->setText(QStringLiteral("<a href=\"%1\">Open the published home page</a>")
                                .arg(QString::fromUtf8(home.toEncoded()).toHtmlEscaped()));
        m_homeLink->show();
    }
}

void PublishWindow::setBusy(bool busy)
{
    // While busy, only the kind is locked among the place fields; the others stay editable, and
    // publishEnded reads place() again as it is then.
    m_publish->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    m_kind->setEnabled(!busy);
}

void PublishWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window ends the publish; the record keeps what was sent.
    // A check under way is let go of.
    m_checking = false;
    // A cancel on a Publisher that has already ended is still called here.
    if (m_publisher)
        m_publisher->cancel();
    ToolWindow::closeEvent(event);
}
