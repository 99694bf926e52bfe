// The state files are the program's own: a program folder that other users
// can change is not used for them, and a link or a file someone planted
// where a state file or a numbered folder goes is never followed. The
// attacks by another user are played by a child process that gives up
// root for a user of its own; they need root and are skipped otherwise.
#include "snippets/openblockflag.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "shell/sourceeditor.h"
#include "shell/windowkit.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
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
// `content`, at a path.
struct Plant
{
    QByteArray at;
    QByteArray linkTo;
    QByteArray content;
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
