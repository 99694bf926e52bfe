// The state files are the program's own: a program folder that other users
// can change is not used for them, and a link or a file someone planted
// where a state file or a numbered folder goes is never followed. The
// attacks by another user are played by a child process that gives up
// root for a user of its own; they need root and are skipped otherwise.
#include "info/agreementwindow.h"
#include "info/tipwindow.h"
#include "snippets/openblockflag.h"
#include "shell/mainwindow.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"
#include "shell/window/welcome.h"
#include "shell/kit/windowkit.h"
#include "tests/support/controls.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSysInfo>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {
const QString kCopy = QStringLiteral("tempfile.tsd");
const QString kBackup = QStringLiteral("Backupsave.tsd");
const QString kFlag = QStringLiteral("TempKill.tsd");
const QString kSwitch = QStringLiteral("Donotshow.tsd");
const QString kMarker = QStringLiteral("Running.lock");
// The user the attacker is: "nobody" on Debian.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

QByteArray path8(const QString &path)
{
    return QFile::encodeName(path);
}

// What stands at a path, links not followed, with its mode: "file 600",
// "link", "folder 700" or "none".
QString kindAt(const QString &path)
{
    struct stat s;
    if (::lstat(path8(path).constData(), &s) != 0)
        return QStringLiteral("none");
    if (S_ISLNK(s.st_mode))
        return QStringLiteral("link");
    const QString mode = QString::number(s.st_mode & 07777, 8);
    return (S_ISDIR(s.st_mode) ? QStringLiteral("folder ") : QStringLiteral("file ")) + mode;
}

// What the other user plants: a link to `linkTo`, or a file holding
// `content`, or a folder, at a path.
struct Plant
{
    QByteArray at;
    QByteArray linkTo;
    QByteArray content;
    bool folder = false;
};

// Plants them from a child process that has become the other user; false
// when it could not become that user or a plant failed. The child only
// makes system calls: it is a copy of a process with threads.
bool plantAsOtherUser(const QList<Plant> &plants)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(1);
        for (const Plant &plant : plants) {
            if (plant.folder) {
                if (::mkdir(plant.at.constData(), 0755) != 0)
                    ::_exit(4);
                continue;
            }
            if (!plant.linkTo.isEmpty()) {
                if (::symlink(plant.linkTo.constData(), plant.at.constData()) != 0)
                    ::_exit(2);
                continue;
            }
            const int fd = ::open(plant.at.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::write(fd, plant.content.constData(), plant.content.size()) != plant.content.size())
                ::_exit(3);
            ::close(fd);
        }
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool plantLink(const QString &target, const QString &at)
{
    return ::symlink(path8(target).constData(), path8(at).constData()) == 0;
}

// What a planting of a test's table stands for, below `folder`:
// "link:NAME>TARGET" (TARGET relative to `outside`), "folder:NAME",
// "file:NAME>CONTENT".
Plant plantFrom(const QString &planting, const QString &folder, const QString &outside)
{
    const QString kind = planting.section(QLatin1Char(':'), 0, 0);
    const QString rest = planting.section(QLatin1Char(':'), 1);
    const QString name = rest.section(QLatin1Char('>'), 0, 0);
    const QString value = rest.section(QLatin1Char('>'), 1);
    const QByteArray at = path8(folder + QLatin1Char('/') + name);
    if (kind == QLatin1String("link"))
        return {at, path8(outside + QLatin1Char('/') + value), {}};
    if (kind == QLatin1String("folder"))
        return {at, {}, {}, true};
    return {at, {}, value.toUtf8()};
}

// What a browser shows as text, once it says.
QString pageText(QWebEngineView *view)
{
    auto text = std::make_shared<std::optional<QString>>();
    view->page()->toPlainText([text](const QString &shown) { *text = shown; });
    waitFor([&] { return text->has_value(); }, 10000);
    return text->value_or(QString());
}

// A file only root may read, that a test must never show or change.
const QByteArray kSecret = "<html><title>SECRET</title><p>only root may read this</p></html>\r\n";
} // namespace

class PlantedLinksTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<UnexpectedModalGuard> m_guard;
    std::unique_ptr<ProgramFolderSandbox> m_folder;
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_home;          // the per-user folder lies below it
    QTemporaryDir m_outside;       // where planted links lead
    QByteArray m_oldHome;

    QString file(const QString &name) const { return m_folder->file(name); }
    QString outside(const QString &name) const { return m_outside.filePath(name); }
    QString perUserFolder() const { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

    // Starts the program here; the welcome window, which comes up where no
    // switch file is found, is closed.
    void start()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
        if (QWidget *welcome = WindowKit::Registry::instance().find(QStringLiteral("frmReference")))
            welcome->close();
        QVERIFY(waitFor([&] { return m_window->isEnabled(); }));
    }

private slots:
    void initTestCase()
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
    }
    void cleanupTestCase()
    {
        qputenv("HOME", m_oldHome);
    }
    void init()
    {
        m_guard = std::make_unique<UnexpectedModalGuard>();
        m_folder = std::make_unique<ProgramFolderSandbox>();
        m_folder->write(kSwitch, "No \r\n");
        QDir(perUserFolder()).removeRecursively();
        for (const QString &name : folderEntries(m_outside.path()))
            QFile::remove(outside(name));
    }
    void cleanup()
    {
        qputenv("HOME", m_home.path().toUtf8());
        m_window.reset();
        m_folder.reset();
        QCOMPARE(std::exchange(m_guard, nullptr)->closed(), QStringList());
    }

    void folderOthersCanChangeIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner"); // the folder belongs to another user
        QTest::addColumn<QString>("reason");  // why it is refused; empty: used
        QTest::newRow("only the user's") << 0700 << false << "";
        QTest::newRow("readable by all") << 0755 << false << "";
        QTest::newRow("writable by all") << 0777 << false << "can be changed by other users";
        QTest::newRow("writable by the group") << 0775 << false << "can be changed by other users";
        QTest::newRow("writable by all, sticky") << 01777 << false << "";
        QTest::newRow("another user's") << 0755 << true << "belongs to another user";
    }
    void folderOthersCanChangeIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QFETCH(QString, reason);
        if (otherOwner && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QVERIFY(::chmod(path8(m_folder->path()).constData(), mode) == 0);
        if (otherOwner)
            QVERIFY(::chown(path8(m_folder->path()).constData(), kOtherUser, kOtherGroup) == 0);
        ProgramFolder::init();
        const QString notice = ProgramFolder::relocationNotice();
        if (reason.isEmpty()) {
            QCOMPARE(ProgramFolder::statePath(kCopy), file(kCopy));
            QCOMPARE(notice, QString());
            return;
        }
        // Refused as a folder that cannot be written is: the per-user folder
        // takes the state files, and the status bar says why.
        QCOMPARE(ProgramFolder::statePath(kCopy), perUserFolder() + QLatin1Char('/') + kCopy);
        QVERIFY2(notice.contains(QDir::toNativeSeparators(m_folder->path())), qPrintable(notice));
        QVERIFY2(notice.contains(reason), qPrintable(notice));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(perUserFolder())), qPrintable(notice));
        start();
        QCOMPARE(m_window->notices()->text(QStringLiteral("folder")), notice);
        QCOMPARE(kindAt(file(kCopy)), QStringLiteral("none"));
        QCOMPARE(fileBytes(perUserFolder() + QLatin1Char('/') + kCopy), QByteArray("<html>\r\n"));
    }

    void linksPlantedByAnotherUserAreNotFollowed()
    {
        if (::geteuid() != 0)
            QSKIP("playing another user needs root");
        // Files only this user may read or write, and a folder of theirs.
        QTemporaryDir mine;
        const QString secret = mine.filePath(QStringLiteral("secret"));
        const QString precious = mine.filePath(QStringLiteral("precious"));
        QVERIFY(writeFile(secret, "only root may read this\r\n") && writeFile(precious, "keep me\r\n"));
        QVERIFY(::chmod(path8(secret).constData(), 0600) == 0);
        const QString elsewhere = mine.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));

        // A program folder anyone may change, and what another user plants
        // there: links where the state files and a numbered folder go, and a
        // lock that names this machine and a run that is gone.
        QVERIFY(::chmod(path8(m_folder->path()).constData(), 0777) == 0);
        QFile::remove(file(kSwitch));
        const QByteArray lock = "999999\ntagsmith\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        const QString folder = m_folder->path();
        const auto at = [&](const QString &name) { return path8(folder + QLatin1Char('/') + name); };
        QVERIFY(plantAsOtherUser({{at(kCopy), path8(precious), {}},
                                  {at(kFlag), path8(precious), {}},
                                  {at(kBackup), path8(secret), {}},
                                  {at(kSwitch), path8(precious), {}},
                                  {at(QStringLiteral("2")), path8(elsewhere), {}},
                                  {at(kMarker), {}, lock}}));
        const QStringList planted = folderEntries(folder);

        ProgramFolder::init();
        start();
        m_window->editor()->SetSourceText(QStringLiteral("<html><p>mine</p>"));
        m_window->copies()->WriteBackupCopy();
        OpenBlockFlag::write(*m_window, true);

        QVERIFY2(m_window->notices()->text(QStringLiteral("folder")).contains(QStringLiteral("can be changed by other users")),
                 qPrintable(m_window->notices()->text(QStringLiteral("folder"))));
        QCOMPARE(fileBytes(precious), QByteArray("keep me\r\n"));
        QCOMPARE(fileBytes(secret), QByteArray("only root may read this\r\n"));
        QCOMPARE(folderEntries(elsewhere), QStringList());
        QCOMPARE(folderEntries(folder), planted);
        QCOMPARE(fileBytes(ProgramFolder::statePath(kCopy)), QByteArray("<html><p>mine</p>\r\n"));
    }

    void stateFilesAreNeverWrittenThroughALink_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("link"); // a link to a file elsewhere stands at the name
        for (const QString &name : {kCopy, kBackup, kFlag, kSwitch}) {
            QTest::addRow("%s", qPrintable(name)) << name << false;
            QTest::addRow("%s, a link", qPrintable(name)) << name << true;
        }
    }
    void stateFilesAreNeverWrittenThroughALink()
    {
        QFETCH(QString, name);
        QFETCH(bool, link);
        const QString target = outside(QStringLiteral("target"));
        QVERIFY(writeFile(target, "1\r\n"));
        if (link) {
            QFile::remove(file(name));
            QVERIFY(plantLink(target, file(name)));
            // Read as if there were no such file: an open block is not
            // taken from a file elsewhere.
            QCOMPARE(OpenBlockFlag::read(), false);
        }
        ProgramFolder::init();
        start();
        m_window->editor()->SetSourceText(QStringLiteral("<html><p>mine</p>"));
        QVERIFY(m_window->copies()->WritePreviewCopy());
        QVERIFY(m_window->copies()->WriteBackupCopy());
        QVERIFY(OpenBlockFlag::write(*m_window, true));
        QVERIFY(m_window->writeStateFile(kSwitch, QStringLiteral("No ")));

        QCOMPARE(fileBytes(target), QByteArray("1\r\n"));
        // The program's own file stands at the name, readable by this user
        // alone.
        QCOMPARE(kindAt(file(name)), QStringLiteral("file 600"));
        const QByteArray expected = name == kFlag ? "1\r\n" : name == kSwitch ? "No \r\n" : "<html><p>mine</p>\r\n";
        QCOMPARE(fileBytes(file(name)), expected);
    }

    // The three files that ship with the program, each a link to a file
    // only root may read: the window that shows it says it could not be
    // read, and shows nothing of that file.
    void shippedFilesAreNotReadThroughALink_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shared"); // planted by another user in a folder anyone may change
        for (const QString &name : ShippedFile::All) {
            QTest::addRow("%s, another user's link in a shared folder", qPrintable(name)) << name << true;
            QTest::addRow("%s, a link in the user's own folder", qPrintable(name)) << name << false;
        }
    }
    void shippedFilesAreNotReadThroughALink()
    {
        QFETCH(QString, name);
        QFETCH(bool, shared);
        if (shared && ::geteuid() != 0)
            QSKIP("playing another user needs root");
        QTemporaryDir mine;
        const QString secret = mine.filePath(QStringLiteral("secret"));
        QVERIFY(writeFile(secret, kSecret));
        QVERIFY(::chmod(path8(secret).constData(), 0600) == 0);
        QVERIFY(QFile::remove(file(name)));
        if (shared) {
            QVERIFY(::chmod(path8(m_folder->path()).constData(), 0777) == 0);
            QVERIFY(plantAsOtherUser({{path8(file(name)), path8(secret), {}}}));
        } else {
            QVERIFY(plantLink(secret, file(name)));
        }
        ProgramFolder::init();
        start();

        QString shown;
        QString refusal;
        if (name == ShippedFile::Agreement) {
            QVERIFY(AgreementWindow::open(*m_window));
            shown = WindowKit::fieldText(
                control<QPlainTextEdit>(openWindow(AgreementWindow::name), QStringLiteral("Text1")));
            refusal = QStringLiteral("The agreement text could not be read from ");
        } else if (name == ShippedFile::Tips) {
            QVERIFY(TipWindow::open(*m_window));
            shown = textOf<QLabel>(openWindow(TipWindow::name), QStringLiteral("lblTipText"));
            refusal = TipWindow::notFoundMessage();
        } else {
            m_window->reference();
            auto *welcome = qobject_cast<WelcomeWindow *>(openWindow(QLatin1String(WelcomeWindow::kName)));
            QVERIFY(welcome);
            refusal = QStringLiteral("The reference page could not be read from ");
            QTRY_VERIFY_WITH_TIMEOUT(pageText(welcome->browser()).contains(refusal)
                                         || pageText(welcome->browser()).contains(QStringLiteral("only root")),
                                     30000);
            shown = pageText(welcome->browser());
            QVERIFY(welcome->browser()->url() != QUrl::fromLocalFile(file(name)));
            welcome->close();
        }
        QVERIFY2(!shown.contains(QStringLiteral("only root")), qPrintable(shown));
        QVERIFY2(shown.contains(refusal), qPrintable(shown));
        QCOMPARE(fileBytes(secret), kSecret);
    }

    // I Agree writes agreement.tsd in the working folder as a state file is
    // written: whatever stands at the name is replaced by the user's own
    // file, never written through.
    void agreementIsNeverWrittenThroughALink_data()
    {
        QTest::addColumn<QString>("planted"); // at agreement.tsd
        QTest::addColumn<bool>("shared");     // by another user, in a working folder anyone may change
        QTest::newRow("another user's link in a shared folder") << "link:agreement.tsd>precious" << true;
        QTest::newRow("another user's file in a shared folder") << "file:agreement.tsd>theirs" << true;
        QTest::newRow("a link in the user's own folder") << "link:agreement.tsd>precious" << false;
    }
    void agreementIsNeverWrittenThroughALink()
    {
        QFETCH(QString, planted);
        QFETCH(bool, shared);
        if (shared && ::geteuid() != 0)
            QSKIP("playing another user needs root");
        QVERIFY(writeFile(outside(QStringLiteral("precious")), "keep me\r\n"));
        QTemporaryDir working;
        const Plant plant = plantFrom(planted, working.path(), m_outside.path());
        if (shared) {
            QVERIFY(::chmod(path8(working.path()).constData(), 0777) == 0);
            QVERIFY(plantAsOtherUser({plant}));
        } else {
            QVERIFY(plantLink(QFile::decodeName(plant.linkTo), QFile::decodeName(plant.at)));
        }
        const QString former = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working.path()));
        start();
        QVERIFY(AgreementWindow::open(*m_window));
        QTest::mouseClick(control<QPushButton>(openWindow(AgreementWindow::name), QStringLiteral("Command1")),
                          Qt::LeftButton);
        QDir::setCurrent(former);
        QCOMPARE(fileBytes(outside(QStringLiteral("precious"))), QByteArray("keep me\r\n"));
        const QString agreement = working.filePath(QStringLiteral("agreement.tsd"));
        QCOMPARE(kindAt(agreement), QStringLiteral("file 600"));
        QCOMPARE(QFileInfo(agreement).ownerId(), uint(::geteuid()));
        QCOMPARE(fileBytes(agreement), QByteArray("Yes\r\n"));
        QCOMPARE(m_window->statusBar()->currentMessage(), QString());
    }

    // A home folder that other users may add to (sticky, as a shared folder
    // is), and what another user planted in it on the way to the settings
    // file or to the per-user folder that takes the working files when the
    // program folder cannot: neither a file nor a folder of root's is
    // written through it.
    void settingsAndPerUserFolderInASharedHome_data()
    {
        QTest::addColumn<QString>("what");          // "settings" or "working files"
        QTest::addColumn<QStringList>("planted");   // below the home folder
        QTest::addColumn<QString>("why");           // in the notice
        const QString conf = QStringLiteral(".qttest/config/Quorvel/%1.conf")
                                 .arg(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        QTest::newRow("settings, a link on the way") << "settings" << QStringList{"link:.qttest>rootonly"}
                                                     << "is a link that another user made";
        QTest::newRow("settings, the file a link in another user's folders")
            << "settings"
            << QStringList{"folder:.qttest", "folder:.qttest/config", "folder:.qttest/config/Quorvel",
                           "link:" + conf + ">precious"}
            << "belongs to another user";
        QTest::newRow("working files, a link on the way") << "working files" << QStringList{"link:.qttest>rootonly"}
                                                          << "is a link that another user made";
        QTest::newRow("working files, a link in another user's folder")
            << "working files" << QStringList{"folder:.qttest", "link:.qttest/share>rootonly"}
            << "belongs to another user";
    }
    void settingsAndPerUserFolderInASharedHome()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, planted);
        QFETCH(QString, why);
        if (::geteuid() != 0)
            QSKIP("playing another user needs root");
        // A folder only root may read, and a file of root's.
        QTemporaryDir mine;
        const QString rootOnly = mine.filePath(QStringLiteral("rootonly"));
        const QString precious = mine.filePath(QStringLiteral("precious"));
        QVERIFY(QDir().mkpath(rootOnly + QStringLiteral("/config/Quorvel")));
        QVERIFY(::chmod(path8(rootOnly).constData(), 0700) == 0);
        QVERIFY(writeFile(precious, "keep me\r\n"));
        QTemporaryDir home;
        QVERIFY(::chmod(path8(home.path()).constData(), 01777) == 0);
        QList<Plant> plants;
        for (const QString &planting : planted)
            plants << plantFrom(planting, home.path(), mine.path());
        QVERIFY(plantAsOtherUser(plants));
        const QStringList inRootOnly = folderEntries(rootOnly + QStringLiteral("/config/Quorvel"));
        qputenv("HOME", home.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral(".qttest/config")));
        if (what == QLatin1String("working files"))
            QVERIFY(::chmod(path8(m_folder->path()).constData(), 0777) == 0);
        ProgramFolder::init();
        start();
        // A setting changed at once: the tip window stores its box.
        QVERIFY(TipWindow::open(*m_window));
        QTest::mouseClick(control<QCheckBox>(openWindow(TipWindow::name), QStringLiteral("chkLoadTipsAtStartup")),
                          Qt::LeftButton);
        m_window->editor()->SetSourceText(QStringLiteral("<html><p>mine</p>"));
        m_window->copies()->WriteBackupCopy();
        qputenv("HOME", m_home.path().toUtf8());

        QCOMPARE(fileBytes(precious), QByteArray("keep me\r\n"));
        QCOMPARE(folderEntries(rootOnly), QStringList{QStringLiteral("config")});
        QCOMPARE(folderEntries(rootOnly + QStringLiteral("/config/Quorvel")), inRootOnly);
        const QString notice = m_window->notices()->text(what == QLatin1String("settings") ? QStringLiteral("settings")
                                                                                           : QStringLiteral("folder"));
        QVERIFY2(notice.contains(why), qPrintable(notice));
        QVERIFY2(notice.contains(what == QLatin1String("settings") ? QStringLiteral("settings for this run only")
                                                                   : QStringLiteral("cannot keep its working files")),
                 qPrintable(notice));
    }

    // A run marker or numbered folders that another user planted in a
    // program folder anyone may add to: never taken for another copy at
    // work, and the notice names what was found.
    void plantedMarkerIsNotAnotherCopy_data()
    {
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<bool>("otherCopy"); // a copy of the program holds the folder
        QTest::addColumn<QString>("own");    // the folder this run takes
        QTest::addColumn<QString>("notice"); // %1: the program folder, %2: the one taken
        QTest::newRow("marker a link, 2 and 3 planted")
            << QStringList{"link:Running.lock>nothing", "folder:2", "folder:3"} << false << "4"
            << "Tagsmith left alone what it found in %1 that is not its own: Running.lock (a link), 2 (a folder of "
               "another user), 3 (a folder of another user). This copy keeps its working files in %2.";
        QTest::newRow("marker another user's, naming a live process")
            << QStringList{"file:Running.lock>1\ntagsmith\n" + QSysInfo::machineHostName() + "\n"} << false << "2"
            << "Tagsmith left alone what it found in %1 that is not its own: Running.lock (a file of another "
               "user). This copy keeps its working files in %2.";
        QTest::newRow("another copy at work, 2 a link")
            << QStringList{"link:2>nothing"} << true << "3"
            << "Another copy of Tagsmith is using %1; this copy keeps its working files in %2. Tagsmith left alone "
               "what it found there that is not its own: 2 (a link).";
    }
    void plantedMarkerIsNotAnotherCopy()
    {
        QFETCH(QStringList, planted);
        QFETCH(bool, otherCopy);
        QFETCH(QString, own);
        QFETCH(QString, notice);
        if (::geteuid() != 0)
            QSKIP("playing another user needs root");
        // Anyone may add to the folder, nobody may take away what is
        // another's: the program keeps its working files there.
        QVERIFY(::chmod(path8(m_folder->path()).constData(), 01777) == 0);
        QLockFile other(file(kMarker));
        if (otherCopy)
            QVERIFY(other.tryLock(0));
        QList<Plant> plants;
        for (const QString &planting : planted)
            plants << plantFrom(planting, m_folder->path(), m_outside.path());
        QVERIFY(plantAsOtherUser(plants));
        const QStringList before = folderEntries(m_folder->path());
        ProgramFolder::init();
        start();
        QCOMPARE(ProgramFolder::statePath(kCopy), file(own + QLatin1Char('/') + kCopy));
        QCOMPARE(kindAt(file(own)), QStringLiteral("folder 700"));
        QCOMPARE(m_window->notices()->text(QStringLiteral("folder")),
                 notice.arg(QDir::toNativeSeparators(m_folder->path()), QDir::toNativeSeparators(file(own))));
        QStringList after = folderEntries(m_folder->path());
        QVERIFY(after.removeOne(own));
        QCOMPARE(after, before);
        QCOMPARE(folderEntries(m_outside.path()), QStringList());
    }

    void numberedFolderHoldingALinkIsSkipped()
    {
        // Another copy holds the shared folder; a link stands where the
        // first numbered folder goes.
        QLockFile other(file(kMarker));
        QVERIFY(other.tryLock(0));
        QVERIFY(plantLink(m_outside.path(), file(QStringLiteral("2"))));
        start();
        QCOMPARE(ProgramFolder::statePath(kCopy), file(QStringLiteral("3/") + kCopy));
        QCOMPARE(kindAt(file(QStringLiteral("3"))), QStringLiteral("folder 700"));
        QCOMPARE(folderEntries(m_outside.path()), QStringList());
        QCOMPARE(kindAt(file(QStringLiteral("2"))), QStringLiteral("link"));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PlantedLinksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "plantedlinks_test.moc"
