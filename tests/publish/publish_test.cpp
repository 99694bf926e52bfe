// Publish Site on a page without the main window: the window driven by its
// controls, against a folder and real servers on loopback (OpenSSH's sshd,
// pyftpdlib), each started by the test in a temporary folder.
#include "publish/commands.h"
#include "publish/publishwindow.h"
#include "publish/record.h"
#include "shell/files/programfolder.h"
#include "shell/files/usersettings.h"
#include "shell/kit/menunames.h"
#include "shell/kit/windowkit.h"
#include "sitecheck/sitecheck.h"
#include "sitecheck/sitecheckwindow.h"
#include "tests/publish/servers.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Publish::Place;
using Publish::Publisher;
using PublishTest::Server;

namespace {
// Every message the program and Qt wrote while the tests ran: none may hold
// a secret.
QStringList &messages()
{
    static QStringList all;
    return all;
}
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages() << text;
    fprintf(stderr, "%s\n", qPrintable(text));
}

const QString kPassword = QStringLiteral("Tr0ub4dor-and-3-horses");
const QString kPassphrase = QStringLiteral("correct horse battery staple 7");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Each file under a folder, by its path there, with its bytes and time.
QMap<QString, QString> snapshot(const QString &folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path),
                     QString::fromLatin1(readFile(path).toHex()) + QLatin1Char(' ')
                         + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()));
    }
    return files;
}

// The files under a folder that hold the text.
QStringList filesHolding(const QString &folder, const QString &text)
{
    QStringList found;
    if (folder.isEmpty())
        return found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (readFile(path).contains(text.toUtf8()))
            found << path;
    }
    return found;
}

// Answers the modal boxes that come up, in turn, from a timer: the window
// asks inside its own event loop, where the test's code does not run.
class BoxAnswers
{
public:
    explicit BoxAnswers(QList<QMessageBox::StandardButton> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            texts << box->text();
            const QMessageBox::StandardButton answer =
                m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
            if (QAbstractButton *button = box->button(answer))
                button->click();
            else
                box->reject();
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// The OpenSSH server: a host key made for it, key and password logins for
// root (the tests run as root), SFTP inside the server.
struct Sshd
{
    QTemporaryDir dir;
    Server server;
    QString hostKey;   // the private key file; .pub beside it
    QString clientKey; // the user's key, opened by kPassphrase

    // Empty when it runs, else why not. fileSizeLimit: see Server::start.
    QString start(int port = PublishTest::freePort(), qint64 fileSizeLimit = 0)
    {
        if (::geteuid() != 0)
            return QStringLiteral("sshd logs users in only when run as root, and the tests do not run as root");
        if (!QFileInfo(QStringLiteral("/usr/sbin/sshd")).isExecutable())
            return QStringLiteral("/usr/sbin/sshd is not installed (openssh-server)");
        if (hostKey.isEmpty()) {
            hostKey = dir.filePath(QStringLiteral("host_ed25519"));
            clientKey = dir.filePath(QStringLiteral("id_ed25519"));
            if (PublishTest::run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", hostKey}).isNull()
                || PublishTest::run(QStringLiteral("ssh-keygen"),
                                    {"-q", "-t", "ed25519", "-N", kPassphrase, "-f", clientKey})
                       .isNull())
                return QStringLiteral("ssh-keygen could not make the keys");
            QFile::copy(clientKey + QStringLiteral(".pub"), dir.filePath(QStringLiteral("authorized_keys")));
            // The server's own folder for its unprivileged part.
            QDir().mkpath(QStringLiteral("/run/sshd"));
            const QString config = QStringLiteral("ListenAddress 127.0.0.1\n"
                                                  "HostKey %1\n"
                                                  "PidFile %2/sshd.pid\n"
                                                  "AuthorizedKeysFile %2/authorized_keys\n"
                                                  "StrictModes no\n"
                                                  "PermitRootLogin yes\n"
                                                  "PasswordAuthentication yes\n"
                                                  "KbdInteractiveAuthentication no\n"
                                                  "UsePAM no\n"
                                                  "Subsystem sftp internal-sftp\n"
                                                  "LogLevel ERROR\n")
                                       .arg(hostKey, dir.path());
            QFile file(dir.filePath(QStringLiteral("sshd_config")));
            if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) != config.toUtf8().size())
                return QStringLiteral("could not write the server's settings");
        }
        if (!server.start(QStringLiteral("/usr/sbin/sshd"),
                          {"-D", "-e", "-f", dir.filePath(QStringLiteral("sshd_config")), "-p", QString::number(port)},
                          port, fileSizeLimit))
            return QStringLiteral("sshd did not start: ") + QString::fromLocal8Bit(server.output());
        return QString();
    }
    // What ssh-keygen prints for the host key: "SHA256:...".
    QString fingerprint() const
    {
        const QByteArray line = PublishTest::run(QStringLiteral("ssh-keygen"), {"-l", "-f", hostKey + ".pub"});
        return QString::fromLatin1(line.split(' ').value(1));
    }
    QByteArray hostKeyLine() const { return readFile(hostKey + QStringLiteral(".pub")).split(' ').mid(0, 2).join(' '); }
};

// pyftpdlib serving a folder to one user, plain or with TLS required.
struct FtpServer
{
    QTemporaryDir dir;
    Server server;
    QString root;
    QString certificate;

    // The user's folder on the server is home, or the folder given.
    QString start(bool tls, const QString &home = QString())
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()
            || PublishTest::run(QStringLiteral("/usr/bin/python3"), {"-c", "import pyftpdlib"}).isNull())
            return QStringLiteral("pyftpdlib is not installed (python3-pyftpdlib)");
        root = home.isEmpty() ? dir.filePath(QStringLiteral("home")) : home;
        QDir().mkpath(root);
        certificate = dir.filePath(QStringLiteral("server.pem"));
        if (tls && PublishTest::run(QStringLiteral("openssl"),
                                    {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                     "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                     certificate, "-out", certificate})
                       .isNull())
            return QStringLiteral("openssl could not make a certificate");
        const QString script = QStringLiteral(
            "import sys\n"
            "from pyftpdlib.authorizers import DummyAuthorizer\n"
            "from pyftpdlib.servers import FTPServer\n"
            "from pyftpdlib import handlers\n"
            "auth = DummyAuthorizer()\n"
            "auth.add_user('ann', sys.argv[3], sys.argv[2], perm='elradfmwMT')\n"
            "if sys.argv[4] == 'tls':\n"
            // pyftpdlib reads a data connection's TLS hello only once the
            // transfer's command came; libcurl sends the hello first and
            // waits for the answer. This server answers at once.
            "    class DataChannel(handlers.TLS_DTPHandler):\n"
            "        def readable(self):\n"
            "            return self._ssl_accepting or super().readable()\n"
            "    handler = handlers.TLS_FTPHandler\n"
            "    handler.dtp_handler = DataChannel\n"
            "    handler.certfile = sys.argv[5]\n"
            "    handler.tls_control_required = True\n"
            "    handler.tls_data_required = True\n"
            "else:\n"
            "    handler = handlers.FTPHandler\n"
            "handler.authorizer = auth\n"
            "FTPServer(('127.0.0.1', int(sys.argv[1])), handler).serve_forever()\n");
        const QString scriptFile = dir.filePath(QStringLiteral("serve.py"));
        writeFile(scriptFile, script.toUtf8());
        const int port = PublishTest::freePort();
        if (!server.start(QStringLiteral("/usr/bin/python3"),
                          {scriptFile, QString::number(port), root, kPassword, tls ? "tls" : "plain", certificate},
                          port))
            return QStringLiteral("pyftpdlib did not start: ") + QString::fromLocal8Bit(server.output());
        if (tls)
            qputenv("CURL_CA_BUNDLE", QFile::encodeName(certificate));
        return QString();
    }
    ~FtpServer() { qunsetenv("CURL_CA_BUNDLE"); }
};
} // namespace

class PublishSiteTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::TestHost> m_host;
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_site;
    QString m_remote;

    QString knownHosts() const { return m_home.filePath(QStringLiteral(".ssh/known_hosts")); }

    PublishWindow *openPublish()
    {
        Publish::feature().commands.value(QLatin1String(MenuName::mnupublishsite))(*m_host);
        return qobject_cast<PublishWindow *>(WindowKit::Registry::instance().find(PublishWindow::name));
    }

    template <class T>
    static T *get(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }

    static void type(QWidget *window, const char *name, const QString &text)
    {
        auto *edit = get<QLineEdit>(window, name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void fill(PublishWindow *window, Place::Kind kind, int port, const QString &user, const QString &folder,
              const QString &keyFile, const QString &secret)
    {
        auto *kinds = get<QComboBox>(window, "cboPlace");
        kinds->setCurrentIndex(kinds->findData(int(kind)));
        if (kind != Place::Kind::Folder) {
            type(window, "txtServer", QStringLiteral("127.0.0.1"));
            get<QSpinBox>(window, "spnPort")->setValue(port);
            type(window, "txtUser", user);
            if (kind == Place::Kind::Sftp)
                type(window, "txtKeyFile", keyFile);
            type(window, "txtPassword", secret);
        }
        type(window, "txtFolder", folder);
        type(window, "txtHomeAddress", QStringLiteral("https://www.example.org/"));
    }

    // Clicks Publish and waits for the publish to end.
    static Publisher::End publish(PublishWindow *window)
    {
        QTest::mouseClick(get<QPushButton>(window, "cmdPublish"), Qt::LeftButton);
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            QTest::qWait(20);
            Publisher *p = window->publisher();
            if (p && !p->running() && p->end() != Publisher::End::None && get<QPushButton>(window, "cmdPublish")->isEnabled())
                return p->end();
        }
        return Publisher::End::None;
    }

    static QStringList sentList(QWidget *window)
    {
        QStringList items;
        auto *list = get<QListWidget>(window, "lstSent");
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }

    static QString outcome(QWidget *window) { return get<QLabel>(window, "lblOutcome")->text(); }

    // Root reads every file whatever its mode, so a test of a file that
    // cannot be read runs, when the tests run as root, again in a process
    // of its own as the unprivileged user "nobody": the one test function
    // with its data row, in a temporary folder of that user's, and passes
    // when that run passes. Whether it did is in *ran; false when the test
    // runs unprivileged already and goes on itself.
    static void runUnprivileged(bool *ran)
    {
        *ran = false;
        if (::geteuid() != 0)
            return;
        *ran = true;
        constexpr uid_t kNobody = 65534;
        const QString setpriv = QStringLiteral("/usr/bin/setpriv");
        if (!QFileInfo(setpriv).isExecutable())
            QSKIP("setpriv (util-linux) is not installed, and as root every file can be read");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(::chown(QFile::encodeName(folder.path()).constData(), kNobody, kNobody), 0);
        const QString program = QCoreApplication::applicationFilePath();
        const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        if (PublishTest::run(setpriv, asNobody + QStringList{"test", "-x", program}).isNull())
            QSKIP(qPrintable(QStringLiteral("%1 cannot be run by an unprivileged user here, and as root every file "
                                            "can be read")
                                 .arg(program)));
        const QString test = QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                          QString::fromLatin1(QTest::currentDataTag()));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"TMPDIR", "HOME", "XDG_RUNTIME_DIR"})
            environment.insert(QString::fromLatin1(name), folder.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(folder.path());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(setpriv, asNobody + QStringList{program, test});
        QVERIFY(child.waitForFinished(240000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : PublishSiteTest::" + test.toUtf8().replace(':', '(') + ')'),
                 output.constData());
    }

    QStringList allSiteFiles() const
    {
        return {".htaccess", "about.html", "css/style.css", "images/cat.png", "index.html"};
    }

    // The published copy of each site file is the site's, byte for byte.
    void checkRemoteCopy(const QString &remote, const QStringList &files)
    {
        for (const QString &file : files)
            QVERIFY2(readFile(QDir(remote).filePath(file)) == readFile(QDir(m_site).filePath(file)), qPrintable(file));
        QVERIFY(!QFileInfo::exists(QDir(remote).filePath(QStringLiteral(".git"))));
    }

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(keepMessage);
        // The user's own folder, with the known hosts file, is the test's.
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        m_host = std::make_unique<TestSupport::TestHost>();
        m_host->window().show();
        m_site = m_work->filePath(QStringLiteral("site"));
        m_remote = m_work->filePath(QStringLiteral("remote/www"));
        QByteArray picture(40 * 1024, '\0');
        QRandomGenerator random(7);
        for (char &c : picture)
            c = char(random.bounded(256));
        writeFile(m_site + QStringLiteral("/index.html"), "<html><a href=\"about.html\">About</a></html>");
        writeFile(m_site + QStringLiteral("/about.html"), "<html>About me</html>");
        writeFile(m_site + QStringLiteral("/css/style.css"), "body { color: navy }");
        writeFile(m_site + QStringLiteral("/images/cat.png"), picture);
        writeFile(m_site + QStringLiteral("/.htaccess"), "DirectoryIndex index.html");
        writeFile(m_site + QStringLiteral("/.git/HEAD"), "ref: refs/heads/main");
        // A backup Check Site's fix left: never published.
        writeFile(m_site + QStringLiteral("/about.html.bak"), "<html>About me, before</html>");
        m_host->file = m_site + QStringLiteral("/index.html");
    }

    void cleanup()
    {
        if (QWidget *window = WindowKit::Registry::instance().find(PublishWindow::name))
            window->close();
        QTest::qWait(0);
        // Neither secret is in any file of the program's, the settings, the
        // user's folder, or anything the program said.
        for (const QString &secret : {kPassword, kPassphrase}) {
            QCOMPARE(filesHolding(ProgramFolder::path(), secret), QStringList());
            QCOMPARE(filesHolding(UserSettings::folder(), secret), QStringList());
            QCOMPARE(filesHolding(m_home.path(), secret), QStringList());
            for (const QString &message : std::as_const(messages()))
                QVERIFY2(!message.contains(secret), "a secret in the program's messages");
        }
        m_host.reset();
        m_work.reset();
    }

    // A page that was never saved has no folder to publish: the user is
    // told so in words, and no window opens.
    void unsavedPageIsTold()
    {
        m_host->file.clear();
        BoxAnswers answers({QMessageBox::Ok});
        QVERIFY(!openPublish());
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY(answers.texts.first().startsWith(QStringLiteral("Save the page first.")));
        QVERIFY(!WindowKit::Registry::instance().find(PublishWindow::name));
    }

    // The window belongs to the page's window, names every control, says
    // what the site is, and warns of plain FTP only when it is chosen.
    void windowShowsThePlace()
    {
        PublishWindow *window = openPublish();
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &m_host->window());
        QCOMPARE(window->windowTitle(), QStringLiteral("Publish Site"));
        QCOMPARE(window->siteFolder(), m_site);
        QVERIFY(get<QLabel>(window, "lblSite")->text().contains(QDir::toNativeSeparators(m_site)));
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->isVisibleTo(window) && !w->parentWidget()->inherits("QAbstractSpinBox")
                && !w->parentWidget()->inherits("QComboBox") && !w->inherits("QScrollBar")
                && w->parentWidget() == window)
                QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
        }
        auto *kinds = get<QComboBox>(window, "cboPlace");
        QLabel *warning = get<QLabel>(window, "lblPlainFtp");
        for (Place::Kind kind : {Place::Kind::Sftp, Place::Kind::FtpTls, Place::Kind::Ftp, Place::Kind::Folder}) {
            kinds->setCurrentIndex(kinds->findData(int(kind)));
            QCOMPARE(warning->isVisibleTo(window), kind == Place::Kind::Ftp);
            QCOMPARE(get<QLineEdit>(window, "txtPassword")->isEnabled(), kind != Place::Kind::Folder);
        }
        QVERIFY(warning->text().contains(QStringLiteral("sends your password and your files unprotected")));
        QCOMPARE(get<QLineEdit>(window, "txtPassword")->echoMode(), QLineEdit::Password);
    }

    // The first publish sends every file of the site; the next, nothing;
    // after one file changed, that file alone. The site is only read.
    void firstThenChangedOnly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("folder") << int(Place::Kind::Folder);
        QTest::newRow("sftp") << int(Place::Kind::Sftp);
        QTest::newRow("ftp") << int(Place::Kind::Ftp);
        QTest::newRow("ftp with tls") << int(Place::Kind::FtpTls);
    }
    void firstThenChangedOnly()
    {
        QFETCH(int, kind);
        const auto placeKind = Place::Kind(kind);
        Sshd sshd;
        FtpServer ftp;
        QString remote = m_remote;
        QString folder = m_remote;
        int port = 0;
        QString user = QStringLiteral("root");
        if (placeKind == Place::Kind::Sftp) {
            if (const QString why = sshd.start(); !why.isEmpty())
                QSKIP(qPrintable(why));
            port = sshd.server.port();
            writeFile(knownHosts(), "[127.0.0.1]:" + QByteArray::number(port) + ' ' + sshd.hostKeyLine() + '\n');
        } else if (placeKind != Place::Kind::Folder) {
            if (const QString why = ftp.start(placeKind == Place::Kind::FtpTls); !why.isEmpty())
                QSKIP(qPrintable(why));
            port = ftp.server.port();
            user = QStringLiteral("ann");
            folder = QStringLiteral("www");
            remote = ftp.root + QStringLiteral("/www");
        }
        const QMap<QString, QString> siteBefore = snapshot(m_site);

        PublishWindow *window = openPublish();
        QVERIFY(window);
        fill(window, placeKind, port, user, folder, placeKind == Place::Kind::Sftp ? sshd.clientKey : QString(),
             placeKind == Place::Kind::Sftp ? kPassphrase : kPassword);
        QVERIFY2(publish(window) == Publisher::End::Done, qPrintable(outcome(window)));
        QCOMPARE(sentList(window), allSiteFiles());
        QCOMPARE(outcome(window), QStringLiteral("Published: 5 files were sent."));
        QCOMPARE(get<QProgressBar>(window, "prgPublish")->value(), 1000);
        checkRemoteCopy(remote, allSiteFiles());
        QVERIFY(get<QLabel>(window, "lblHomeLink")->isVisible());
        QVERIFY(get<QLabel>(window, "lblHomeLink")->text().contains(QStringLiteral("href=\"https://www.example.org/\"")));

        // The record of the place lies beside the settings, for this user
        // alone, with the sizes and hashes of what was sent.
        const QString recordFile = window->publisher()->recordFile();
        QVERIFY(recordFile.startsWith(UserSettings::folder() + QLatin1Char('/')));
        QCOMPARE(QFileInfo(recordFile).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        Publish::Record record;
        QVERIFY(record.load(recordFile));
        QCOMPARE(record.files.size(), 5);
        QCOMPARE(record.files.value(QStringLiteral("about.html")).size, 21);

        QCOMPARE(publish(window), Publisher::End::Done);
        QCOMPARE(sentList(window), QStringList());
        QCOMPARE(outcome(window), QStringLiteral("Nothing had changed since the last publish: no file was sent."));

        writeFile(m_site + QStringLiteral("/about.html"), "<html>About me, changed</html>");
        QCOMPARE(publish(window), Publisher::End::Done);
        QCOMPARE(sentList(window), QStringList{QStringLiteral("about.html")});
        QCOMPARE(outcome(window), QStringLiteral("Published: 1 file was sent."));
        checkRemoteCopy(remote, allSiteFiles());

        QMap<QString, QString> siteAfter = snapshot(m_site);
        siteAfter.remove(QStringLiteral("about.html"));
        QMap<QString, QString> expected = siteBefore;
        expected.remove(QStringLiteral("about.html"));
        QCOMPARE(siteAfter, expected);
    }

    // Remember with no keyring to be reached: the window says so, the
    // password is kept nowhere, and the next time it is asked for again.
    void rememberWithoutKeyring()
    {
        FtpServer ftp;
        if (const QString why = ftp.start(false); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_work->filePath(QStringLiteral("no-bus"))));
        const auto restore = qScopeGuard([bus] {
            if (bus.isNull())
                qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            else
                qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        });
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Ftp, ftp.server.port(), QStringLiteral("ann"), QStringLiteral("www"), QString(),
             kPassword);
        auto *remember = get<QCheckBox>(window, "chkRemember");
        QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(8, remember->height() / 2));
        QVERIFY(remember->isChecked());
        QCOMPARE(publish(window), Publisher::End::Done);
        const QString noKeyring = QStringLiteral("No keyring can be reached on this desktop, so the password cannot be "
                                                 "remembered: Tagsmith asks for it each time.");
        QTRY_COMPARE_WITH_TIMEOUT(get<QLabel>(window, "lblKeyring")->text(), noKeyring, 30000);
        QVERIFY(get<QLabel>(window, "lblKeyring")->isVisible());
        window->close();
        QTest::qWait(0);

        window = openPublish();
        QVERIFY(get<QCheckBox>(window, "chkRemember")->isChecked());
        QCOMPARE(get<QLineEdit>(window, "txtServer")->text(), QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(get<QLabel>(window, "lblKeyring")->text(), noKeyring, 30000);
        QCOMPARE(get<QLineEdit>(window, "txtPassword")->text(), QString());
    }

    // A server that never answers ends the publish after the time limit,
    // in words; nothing is recorded as sent.
    void silentServerMeetsTheTimeLimit()
    {
        PublishTest::SilentServer silent;
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Sftp, silent.port(), QStringLiteral("root"), m_remote, QString(), kPassword);
        QCOMPARE(publish(window), Publisher::End::NoAnswer);
        QVERIFY2(outcome(window).startsWith(QStringLiteral("The server 127.0.0.1 did not answer for 30 seconds")),
                 qPrintable(outcome(window)));
        QCOMPARE(sentList(window), QStringList());
        Publish::Record record;
        QVERIFY(record.load(window->publisher()->recordFile()));
        QVERIFY(record.files.isEmpty());
    }

    // FTP with TLS never goes on without it: a server that offers none,
    // and one whose certificate is not trusted, are refused before the
    // login, with words that say why.
    void ftpTlsIsRequiredAndVerified_data()
    {
        QTest::addColumn<bool>("serverHasTls");
        QTest::addColumn<QString>("says");
        QTest::newRow("no TLS") << false << QStringLiteral("The server 127.0.0.1 does not offer TLS");
        QTest::newRow("untrusted certificate") << true
                                               << QStringLiteral("The certificate of the server 127.0.0.1 could not be verified");
    }
    void ftpTlsIsRequiredAndVerified()
    {
        QFETCH(bool, serverHasTls);
        QFETCH(QString, says);
        FtpServer ftp;
        if (const QString why = ftp.start(serverHasTls); !why.isEmpty())
            QSKIP(qPrintable(why));
        // The certificate made for the server is not among the trusted.
        qunsetenv("CURL_CA_BUNDLE");
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::FtpTls, ftp.server.port(), QStringLiteral("ann"), QStringLiteral("www"), QString(),
             kPassword);
        QCOMPARE(publish(window), Publisher::End::Failed);
        QVERIFY2(outcome(window).startsWith(says), qPrintable(outcome(window)));
        QCOMPARE(sentList(window), QStringList());
        QVERIFY(!QFileInfo::exists(ftp.root + QStringLiteral("/www")));
    }

    // A server this computer has not met is asked about once, with the
    // fingerprint of its key as ssh prints it: accepted, it goes into the
    // known hosts and the publish goes on; declined, nothing is sent and
    // nothing is remembered.
    void unknownHostKeyIsAsked_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }
    void unknownHostKeyIsAsked()
    {
        QFETCH(bool, accept);
        Sshd sshd;
        if (const QString why = sshd.start(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QFile::remove(knownHosts());
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Sftp, sshd.server.port(), QStringLiteral("root"), m_remote, sshd.clientKey,
             kPassphrase);
        BoxAnswers answers({accept ? QMessageBox::Yes : QMessageBox::No});
        const Publisher::End end = publish(window);
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts.first().contains(sshd.fingerprint()), qPrintable(answers.texts.first()));
        QVERIFY(sshd.fingerprint().startsWith(QStringLiteral("SHA256:")));
        if (accept) {
            QCOMPARE(end, Publisher::End::Done);
            QCOMPARE(sentList(window), allSiteFiles());
            QCOMPARE(readFile(knownHosts()),
                     "[127.0.0.1]:" + QByteArray::number(sshd.server.port()) + ' ' + sshd.hostKeyLine() + '\n');
            // Known now: the next publish asks nothing.
            writeFile(m_site + QStringLiteral("/about.html"), "<html>Again</html>");
            QCOMPARE(publish(window), Publisher::End::Done);
            QCOMPARE(answers.texts.size(), 1);
        } else {
            QCOMPARE(end, Publisher::End::UnknownHostKey);
            QCOMPARE(outcome(window), QStringLiteral("Nothing was sent: the server's key was not accepted."));
            QCOMPARE(sentList(window), QStringList());
            QVERIFY(!QFileInfo::exists(knownHosts()));
            QVERIFY(!QFileInfo::exists(m_remote));
        }
    }

    // A server whose key is not the one the known hosts list for it is
    // refused with a warning in words; nothing is asked, sent or changed.
    void changedHostKeyIsRefused()
    {
        Sshd sshd;
        if (const QString why = sshd.start(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString otherKey = sshd.dir.filePath(QStringLiteral("other"));
        QVERIFY(!PublishTest::run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", otherKey}).isNull());
        const QByteArray known = "[127.0.0.1]:" + QByteArray::number(sshd.server.port()) + ' '
            + readFile(otherKey + QStringLiteral(".pub")).split(' ').mid(0, 2).join(' ') + '\n';
        writeFile(knownHosts(), known);
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Sftp, sshd.server.port(), QStringLiteral("root"), m_remote, sshd.clientKey,
             kPassphrase);
        BoxAnswers answers({});
        QCOMPARE(publish(window), Publisher::End::ChangedHostKey);
        QCOMPARE(answers.texts, QStringList());
        QVERIFY2(outcome(window).startsWith(QStringLiteral("Warning: the server 127.0.0.1 shows a different key")),
                 qPrintable(outcome(window)));
        QVERIFY(outcome(window).contains(sshd.fingerprint()));
        QCOMPARE(sentList(window), QStringList());
        QVERIFY(!QFileInfo::exists(m_remote));
        QCOMPARE(readFile(knownHosts()), known);
    }

    // A wrong password, or a wrong passphrase for the key file, ends with
    // the refused login in words.
    void refusedLogin_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::newRow("password") << false;
        QTest::newRow("key passphrase") << true;
    }
    void refusedLogin()
    {
        QFETCH(bool, withKey);
        Sshd sshd;
        if (const QString why = sshd.start(); !why.isEmpty())
            QSKIP(qPrintable(why));
        writeFile(knownHosts(), "[127.0.0.1]:" + QByteArray::number(sshd.server.port()) + ' ' + sshd.hostKeyLine() + '\n');
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Sftp, sshd.server.port(), QStringLiteral("root"), m_remote,
             withKey ? sshd.clientKey : QString(), withKey ? kPassword : kPassword);
        QCOMPARE(publish(window), Publisher::End::LoginRefused);
        QVERIFY2(outcome(window).startsWith(QStringLiteral("The server 127.0.0.1 refused the login")),
                 qPrintable(outcome(window)));
        QCOMPARE(sentList(window), QStringList());
        QVERIFY(!QFileInfo::exists(m_remote));
    }

    // The server killed in the middle of a publish: the message says so,
    // the files sent before it are recorded, and the next publish sends
    // the rest only.
    void resumesAfterTheServerWasKilled()
    {
        Sshd sshd;
        if (const QString why = sshd.start(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const int port = sshd.server.port();
        writeFile(knownHosts(), "[127.0.0.1]:" + QByteArray::number(port) + ' ' + sshd.hostKeyLine() + '\n');
        // The server's copy of the picture is a pipe nobody reads: the
        // server holds the publish there until the test cuts it.
        QDir().mkpath(m_remote + QStringLiteral("/images"));
        const QString pipe = m_remote + QStringLiteral("/images/cat.png");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Sftp, port, QStringLiteral("root"), m_remote, sshd.clientKey, kPassphrase);
        QTest::mouseClick(get<QPushButton>(window, "cmdPublish"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(get<QLabel>(window, "lblProgress")->text().startsWith(QStringLiteral("Sending images/cat.png")), 60000);
        QCOMPARE(sentList(window), (QStringList{".htaccess", "about.html", "css/style.css"}));
        QVERIFY(get<QPushButton>(window, "cmdCancel")->isEnabled());
        sshd.server.kill();
        QTRY_VERIFY_WITH_TIMEOUT(!window->publisher()->running(), 60000);
        QCOMPARE(window->publisher()->end(), Publisher::End::Failed);
        QVERIFY2(outcome(window).contains(QStringLiteral("the next publish goes on from there")), qPrintable(outcome(window)));

        QFile::remove(pipe);
        QCOMPARE(sshd.start(port), QString());
        QCOMPARE(publish(window), Publisher::End::Done);
        QCOMPARE(sentList(window), (QStringList{"images/cat.png", "index.html"}));
        checkRemoteCopy(m_remote, allSiteFiles());
    }

    // Cancel ends a publish at once; the next publish goes on from there.
    void cancelThenResume()
    {
        Sshd sshd;
        if (const QString why = sshd.start(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const int port = sshd.server.port();
        writeFile(knownHosts(), "[127.0.0.1]:" + QByteArray::number(port) + ' ' + sshd.hostKeyLine() + '\n');
        QDir().mkpath(m_remote + QStringLiteral("/css"));
        const QString pipe = m_remote + QStringLiteral("/css/style.css");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Sftp, port, QStringLiteral("root"), m_remote, sshd.clientKey, kPassphrase);
        QTest::mouseClick(get<QPushButton>(window, "cmdPublish"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(get<QLabel>(window, "lblProgress")->text().startsWith(QStringLiteral("Sending css/style.css")), 60000);
        QTest::mouseClick(get<QPushButton>(window, "cmdCancel"), Qt::LeftButton);
        QVERIFY(!window->publisher()->running());
        QCOMPARE(window->publisher()->end(), Publisher::End::Cancelled);
        QVERIFY(outcome(window).startsWith(QStringLiteral("Publishing was cancelled.")));
        QVERIFY(get<QPushButton>(window, "cmdPublish")->isEnabled());
        // A reader for the pipe lets the server's process that waits on it
        // go on, find the connection gone and end; the next publish writes
        // a file of that name.
        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const auto closeReader = qScopeGuard([reader] { ::close(reader); });
        QVERIFY(QFile::remove(pipe));
        QCOMPARE(publish(window), Publisher::End::Done);
        QCOMPARE(sentList(window), (QStringList{"css/style.css", "images/cat.png", "index.html"}));
        checkRemoteCopy(m_remote, allSiteFiles());
    }

    // Before anything is sent the site is checked. Problems that visitors
    // would meet are shown in words, counted per kind and each with its
    // page and line, and nothing goes until the user answers: Publish
    // Anyway sends the site; Open Check Site opens it instead; Go Back and
    // Cancel return to the place. Only the first sends a file.
    void problemsAreShownFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("publish anyway") << QStringLiteral("cmdPublishAnyway");
        QTest::newRow("open check site") << QStringLiteral("cmdOpenCheckSite");
        QTest::newRow("go back") << QStringLiteral("cmdGoBack");
        QTest::newRow("cancel") << QStringLiteral("cmdCancel");
    }
    void problemsAreShownFirst()
    {
        QFETCH(QString, answer);
        const QByteArray page = "<html><a href=\"about.html\">About</a>\n<a href=\"gone.html\">Gone</a>\n"
                                "<p><a href=\"lost.html\">Lost</a> <img src=\"/nowhere/at/all/cat.jpg\" alt=\"Cat\"></p>"
                                "</html>";
        writeFile(m_site + QStringLiteral("/index.html"), page);
        // The page is open in the editor, saved as it stands there.
        m_host->source = QString::fromUtf8(page);
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Folder, 0, QString(), m_remote, QString(), QString());
        auto *problems = get<QWidget>(window, "fraProblems");
        QVERIFY(!problems->isVisible());
        QTest::mouseClick(get<QPushButton>(window, "cmdPublish"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(problems->isVisible(), 60000);

        // Nothing has gone yet.
        QVERIFY(!window->publisher());
        QVERIFY(!QFileInfo::exists(m_remote));
        QCOMPARE(sentList(window), QStringList());
        QVERIFY(!get<QPushButton>(window, "cmdPublish")->isEnabled());
        QCOMPARE(get<QLabel>(window, "lblProblems")->text(),
                 QStringLiteral("The check of the site found 3 problems that visitors would meet once it is on the web:\n"
                                "- 2 links that lead nowhere\n"
                                "- 1 file used by the pages that does not exist\n"
                                "Nothing has been sent yet. Publish anyway, open Check Site to mend them, or go back."));
        QStringList listed;
        auto *list = get<QListWidget>(window, "lstProblems");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QCOMPARE(listed.size(), 3);
        QCOMPARE(listed[0], QStringLiteral("index.html, line 2: The link to \u201cgone.html\u201d leads nowhere: the site "
                                           "has no file \u201cgone.html\u201d."));
        QCOMPARE(listed[1], QStringLiteral("index.html, line 3: The link to \u201clost.html\u201d leads nowhere: the site "
                                           "has no file \u201clost.html\u201d."));
        QVERIFY2(listed[2].startsWith(QStringLiteral("index.html, line 3: The picture \u201c/nowhere/at/all/cat.jpg\u201d")),
                 qPrintable(listed[2]));
        // Page Check's advice on these bare pages is not among them.
        QVERIFY(!listed.join(QLatin1Char('\n')).contains(QStringLiteral("Page Check")));

        QTest::mouseClick(get<QPushButton>(window, qPrintable(answer)), Qt::LeftButton);
        QVERIFY(!problems->isVisible());
        if (answer == QLatin1String("cmdPublishAnyway")) {
            QTRY_VERIFY_WITH_TIMEOUT(window->publisher() && !window->publisher()->running(), 120000);
            QCOMPARE(window->publisher()->end(), Publisher::End::Done);
            QCOMPARE(sentList(window), allSiteFiles());
            QCOMPARE(outcome(window), QStringLiteral("Published: 5 files were sent."));
            checkRemoteCopy(m_remote, allSiteFiles());
            return;
        }
        QVERIFY(get<QPushButton>(window, "cmdPublish")->isEnabled());
        QVERIFY(!get<QPushButton>(window, "cmdCancel")->isEnabled());
        QVERIFY(!window->publisher());
        QVERIFY(!QFileInfo::exists(m_remote));
        if (answer == QLatin1String("cmdOpenCheckSite")) {
            QVERIFY2(outcome(window).startsWith(QStringLiteral("Nothing was sent. Check Site shows the problems")),
                     qPrintable(outcome(window)));
            auto *check = qobject_cast<SiteCheckWindow *>(WindowKit::Registry::instance().find(SiteCheckWindow::name));
            QVERIFY(check);
            QVERIFY(check->isVisible());
            QCOMPARE(check->folder(), m_site);
            QTRY_VERIFY_WITH_TIMEOUT(!check->isChecking(), 60000);
            QCOMPARE(std::count_if(check->report().findings.begin(), check->report().findings.end(),
                                   [](const SiteCheck::Finding &f) { return f.kind == SiteCheck::Kind::DeadLink; }),
                     2);
            check->close();
        } else {
            QCOMPARE(outcome(window), QStringLiteral("Nothing was sent."));
        }
    }

    // A site without problems for its visitors is published straight on,
    // without a question; Page Check's advice on a page does not hold it
    // up. The check did run.
    void cleanSiteGoesStraightOn_data()
    {
        QTest::addColumn<bool>("withAdvice");
        QTest::newRow("nothing to say") << false;
        QTest::newRow("page check advice only") << true;
    }
    void cleanSiteGoesStraightOn()
    {
        QFETCH(bool, withAdvice);
        if (!withAdvice) {
            const QByteArray head = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Home</title>"
                                    "</head><body>\n";
            writeFile(m_site + QStringLiteral("/index.html"),
                      head + "<p><a href=\"about.html\">About me</a></p>\n</body></html>\n");
            writeFile(m_site + QStringLiteral("/about.html"),
                      head + "<p><a href=\"index.html\">Home</a></p>\n</body></html>\n");
        }
        const SiteCheck::Report report = SiteCheck::check(m_site, {[](const QString &path, QByteArray *bytes) {
                                                                       QFile file(path);
                                                                       if (!file.open(QIODevice::ReadOnly))
                                                                           return false;
                                                                       *bytes = file.readAll();
                                                                       return true;
                                                                   },
                                                                   {},
                                                                   {}});
        QCOMPARE(report.findings.isEmpty(), !withAdvice);
        for (const SiteCheck::Finding &finding : report.findings)
            QCOMPARE(finding.kind, SiteCheck::Kind::PageProblems);

        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Folder, 0, QString(), m_remote, QString(), QString());
        QSignalSpy checks(window, &PublishWindow::checkEnded);
        auto *problems = get<QWidget>(window, "fraProblems");
        // Any showing of the question, however short, is seen.
        int shown = 0;
        struct ShowCounter : QObject
        {
            int *count;
            explicit ShowCounter(int *c) : count(c) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Show)
                    ++*count;
                return false;
            }
        } counter(&shown);
        problems->installEventFilter(&counter);
        QCOMPARE(publish(window), Publisher::End::Done);
        problems->removeEventFilter(&counter);
        QCOMPARE(checks.count(), 1);
        QCOMPARE(shown, 0);
        QCOMPARE(sentList(window), allSiteFiles());
        checkRemoteCopy(m_remote, allSiteFiles());
    }

    // Cancel while the site is being checked ends the publish there:
    // nothing is sent, also once the check's worker is done, and the next
    // publish works as ever.
    void cancelWhileChecking()
    {
        PublishWindow *window = openPublish();
        fill(window, Place::Kind::Folder, 0, QString(), m_remote, QString(), QString());
        QSignalSpy checks(window, &PublishWindow::checkEnded);
        QTest::mouseClick(get<QPushButton>(window, "cmdPublish"), Qt::LeftButton);
        // The check's end comes through the event loop, which has not run
        // since the click: the check is under way.
        QVERIFY(window->isChecking());
        QVERIFY(get<QPushButton>(window, "cmdCancel")->isEnabled());
        QCOMPARE(get<QLabel>(window, "lblProgress")->text(), QStringLiteral("Checking the site before publishing\u2026"));
        QTest::mouseClick(get<QPushButton>(window, "cmdCancel"), Qt::LeftButton);
        QVERIFY(!window->isChecking());
        QCOMPARE(outcome(window), QStringLiteral("Publishing was cancelled while the site was checked: nothing was sent."));
        QVERIFY(get<QPushButton>(window, "cmdPublish")->isEnabled());
        QVERIFY(!get<QPushButton>(window, "cmdCancel")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 1, 60000);
        QVERIFY(!window->publisher());
        QVERIFY(!get<QWidget>(window, "fraProblems")->isVisible());
        QVERIFY(!QFileInfo::exists(m_remote));

        QCOMPARE(publish(window), Publisher::End::Done);
        QCOMPARE(checks.count(), 2);
        QCOMPARE(sentList(window), allSiteFiles());
    }

    // The place cannot take a file: its disk is full (a small disk of the
    // test's own), or the server may write no file past a size. The
    // message names the file in words, the files before it are sent and
    // recorded, that file is not; once there is room, the next publish
    // sends it and the rest.
    void fullDiskOnThePlace_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sizeLimit"); // else a full small disk
        QTest::newRow("folder, full disk") << int(Place::Kind::Folder) << false;
        QTest::newRow("sftp, full disk") << int(Place::Kind::Sftp) << false;
        QTest::newRow("sftp, file size limit") << int(Place::Kind::Sftp) << true;
        QTest::newRow("ftp, full disk") << int(Place::Kind::Ftp) << false;
    }
    void fullDiskOnThePlace()
    {
        QFETCH(int, kind);
        QFETCH(bool, sizeLimit);
        const auto placeKind = Place::Kind(kind);
        TestSupport::SmallDisk disk;
        QString remote = m_remote;
        if (!sizeLimit) {
            SKIP_UNLESS_MOUNTED(disk);
            remote = disk.file(QStringLiteral("www"));
        }
        // Room for the three small files, a page of the disk each, and not
        // for the picture.
        const qint64 room = 4 * 4096;
        const qint64 limit = 16 * 1024;
        Sshd sshd;
        FtpServer ftp;
        int port = 0;
        QString user = QStringLiteral("root");
        QString folder = remote;
        if (placeKind == Place::Kind::Sftp) {
            if (const QString why = sshd.start(PublishTest::freePort(), sizeLimit ? limit : 0); !why.isEmpty())
                QSKIP(qPrintable(why));
            port = sshd.server.port();
            writeFile(knownHosts(), "[127.0.0.1]:" + QByteArray::number(port) + ' ' + sshd.hostKeyLine() + '\n');
        } else if (placeKind == Place::Kind::Ftp) {
            if (const QString why = ftp.start(false, disk.path()); !why.isEmpty())
                QSKIP(qPrintable(why));
            port = ftp.server.port();
            user = QStringLiteral("ann");
            folder = QStringLiteral("www");
        }
        if (!sizeLimit)
            QVERIFY(disk.fill(room) >= 0);

        PublishWindow *window = openPublish();
        fill(window, placeKind, port, user, folder, placeKind == Place::Kind::Sftp ? sshd.clientKey : QString(),
             placeKind == Place::Kind::Sftp ? kPassphrase : kPassword);
        const Publisher::End end = publish(window);
        QVERIFY2(end == Publisher::End::RemoteFull, qPrintable(outcome(window)));
        const QStringList before{".htaccess", "about.html", "css/style.css"};
        QCOMPARE(sentList(window), before);
        QVERIFY2(outcome(window).contains(QStringLiteral("images/cat.png could not be")), qPrintable(outcome(window)));
        QVERIFY2(outcome(window).contains(QStringLiteral("full")), qPrintable(outcome(window)));
        QVERIFY2(outcome(window).endsWith(QStringLiteral("The files sent before are recorded: the next publish goes on "
                                                         "from there.")),
                 qPrintable(outcome(window)));
        Publish::Record record;
        QVERIFY(record.load(window->publisher()->recordFile()));
        QCOMPARE(QStringList(record.files.keys()).size(), 3);
        for (const QString &file : before)
            QVERIFY2(record.files.contains(file), qPrintable(file));
        QVERIFY(!record.files.contains(QStringLiteral("images/cat.png")));
        checkRemoteCopy(remote, before);

        // Room again: the picture goes, and what came after it.
        if (sizeLimit) {
            sshd.server.kill();
            QCOMPARE(sshd.start(port), QString());
        } else {
            QVERIFY(QFile::remove(disk.file(QStringLiteral(".filler"))));
        }
        QVERIFY2(publish(window) == Publisher::End::Done, qPrintable(outcome(window)));
        QCOMPARE(sentList(window), (QStringList{"images/cat.png", "index.html"}));
        checkRemoteCopy(remote, allSiteFiles());
    }

    // A file of the site that cannot be read: the publish names it in
    // words, sends the others and does not record it; once it can be read,
    // the next publish sends it.
    void unreadableFileIsNamed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("folder") << int(Place::Kind::Folder);
        QTest::newRow("ftp") << int(Place::Kind::Ftp);
    }
    void unreadableFileIsNamed()
    {
        bool ran = false;
        runUnprivileged(&ran);
        if (ran)
            return;
        QFETCH(int, kind);
        const auto placeKind = Place::Kind(kind);
        FtpServer ftp;
        QString remote = m_remote;
        QString folder = m_remote;
        int port = 0;
        if (placeKind == Place::Kind::Ftp) {
            if (const QString why = ftp.start(false); !why.isEmpty())
                QSKIP(qPrintable(why));
            port = ftp.server.port();
            folder = QStringLiteral("www");
            remote = ftp.root + QStringLiteral("/www");
        }
        const QString picture = m_site + QStringLiteral("/images/cat.png");
        QVERIFY(QFile::setPermissions(picture, QFile::Permissions()));
        QFile reader(picture);
        QVERIFY2(!reader.open(QIODevice::ReadOnly), "the test's user can read a file of mode 000");

        PublishWindow *window = openPublish();
        fill(window, placeKind, port, QStringLiteral("ann"), folder, QString(), kPassword);
        QCOMPARE(publish(window), Publisher::End::Unreadable);
        const QStringList others{".htaccess", "about.html", "css/style.css", "index.html"};
        QCOMPARE(sentList(window), others);
        QCOMPARE(outcome(window), QStringLiteral("Could not read the file %1, so it was not sent. The other 4 files "
                                                 "that had changed were sent. The next publish tries it again.")
                                      .arg(QDir::toNativeSeparators(picture)));
        checkRemoteCopy(remote, others);
        QVERIFY(!QFileInfo::exists(remote + QStringLiteral("/images/cat.png")));
        Publish::Record record;
        QVERIFY(record.load(window->publisher()->recordFile()));
        QCOMPARE(QStringList(record.files.keys()).size(), 4);
        QVERIFY(!record.files.contains(QStringLiteral("images/cat.png")));

        QVERIFY(QFile::setPermissions(picture, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(publish(window), Publisher::End::Done);
        QCOMPARE(sentList(window), QStringList{QStringLiteral("images/cat.png")});
        checkRemoteCopy(remote, allSiteFiles());
    }
};

QTEST_MAIN(PublishSiteTest)
#include "publish_test.moc"
