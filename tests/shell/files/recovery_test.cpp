// A run that is killed leaves its page behind, and the next start offers it;
// a run that ends normally leaves nothing to offer; two copies at once keep
// out of each other's state files. The other copy of the program is this
// test program started again in a role (see runCopy() below), with the same
// main window, start-up and editor as the program itself.
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QSysInfo>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace TestSupport;

namespace {
const char kRole[] = "RECOVERY_TEST_ROLE";
const QString kCopy = QStringLiteral("tempfile.tsd");
const QString kBackup = QStringLiteral("Backupsave.tsd");
const QString kMarker = QStringLiteral("Running.lock");
const QString kQuestion = QStringLiteral("Tagsmith did not close normally last time. Open the page it was working on?");

// The files "Recovered <what> ....html" in the folder.
QStringList recovered(const QString &folder, const QString &what)
{
    return QDir(folder).entryList({QStringLiteral("Recovered %1 *.html").arg(what)}, QDir::Files, QDir::Name);
}

// What the other copy types in the role "type": RECOVERY_TEST_TEXT, or the
// page below; "\r\n" is typed as the Enter key.
QString textToType()
{
    const QString given = qEnvironmentVariable("RECOVERY_TEST_TEXT");
    return given.isEmpty() ? QStringLiteral("<body><p>typed before the end</p>\r\n<b>last words</b>") : given;
}

// The other copy: starts as the program does, in the program folder of the
// environment. "type" types into the page and has the backup written too,
// "run" only starts; each then says "ready" with its page and waits to be
// killed or closed. "end" types, says "ready" and ends at once, as
// declining the agreement does. "ask" waits for the question about a page
// left behind and says "ready" with its text, leaving it open.
int runCopy(const QByteArray &role)
{
    ProgramFolder::init();
    MainWindow window;
    QObject::connect(&window, &MainWindow::programEnds, qApp, [] { QCoreApplication::exit(0); });
    window.startUp();
    if (role == "ask") {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("AskYesNo"))
                return;
            watch.stop();
            const QByteArray text = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text().toUtf8();
            std::printf("ready %s\n", text.toBase64().constData());
            std::fflush(stdout);
        });
        watch.start(20);
        return QCoreApplication::exec();
    }
    if (!waitFor([&] { return window.isEnabled(); }))
        return 2;
    SourceEditor *editor = window.editor();
    if (role == "type" || role == "end") {
        editor->setFocus();
        const QStringList lines = textToType().split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, lines[i]);
        }
        // The backup follows at once rather than after half a minute.
        window.findChild<QTimer *>(QStringLiteral("Timer1"))->setInterval(20);
        const QString backup = ProgramFolder::statePath(kBackup);
        if (!waitFor([&] { return fileBytes(backup) == editor->sourceBytes() + "\r\n"; }))
            return 3;
    }
    std::printf("ready %s\n", editor->sourceBytes().toBase64().constData());
    std::fflush(stdout);
    if (role == "end") // from the event loop, as a click would
        QTimer::singleShot(0, &window, &MainWindow::endAtOnce);
    return QCoreApplication::exec();
}

// Starts the other copy in the folder and waits until it is ready; gives
// its page.
QByteArray startCopy(QProcess &copy, const QString &folder, const char *role, const QString &text = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAGSMITH_PROGRAM_FOLDER"), folder);
    env.insert(QString::fromLatin1(kRole), QString::fromLatin1(role));
    if (!text.isEmpty())
        env.insert(QStringLiteral("RECOVERY_TEST_TEXT"), text);
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(QCoreApplication::applicationFilePath(), {});
    QByteArray out;
    waitFor(
        [&] {
            copy.waitForReadyRead(50);
            out += copy.readAllStandardOutput();
            return out.contains('\n') || copy.state() == QProcess::NotRunning;
        },
        60000);
    if (!out.startsWith("ready "))
        return QByteArray();
    return QByteArray::fromBase64(out.mid(6).trimmed());
}

void stopCopy(QProcess &copy)
{
    copy.kill();
    copy.waitForFinished(10000);
}

// Sets a file's times to that many seconds ago, the file itself and not
// what a link names.
bool age(const QString &path, int seconds)
{
    const QDateTime then = QDateTime::currentDateTime().addSecs(-seconds);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = then.toSecsSinceEpoch();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

qint64 secondsSinceChange(const QString &path)
{
    return QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime());
}

// The question asked when other pages are waiting too: it begins as the
// plain one and names each of them on a line of its own.
QStringList namedInQuestion(const QString &question)
{
    QStringList lines = question.split(QLatin1Char('\n'));
    QStringList named;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('/')))
            named << line;
    }
    return named;
}
} // namespace

class RecoveryTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<UnexpectedModalGuard> m_guard;
    std::unique_ptr<ProgramFolderSandbox> m_folder;
    std::unique_ptr<MainWindow> m_window;

    QString file(const QString &name) const { return m_folder->file(name); }

    // Starts the program here, as a new run in the same folder.
    void start()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
    }

    // Leaves what a killed run leaves: its marker, its preview copy and its
    // backup, both holding the page it had typed; gives that page.
    QByteArray killedWhileTyping(const QString &text = QString())
    {
        QProcess copy;
        const QByteArray page = startCopy(copy, m_folder->path(), "type", text);
        stopCopy(copy);
        return page;
    }

    // Starts the program here and answers the question about the pages left
    // behind; gives its text.
    QString startAndAnswer(const QString &answer)
    {
        start();
        ModalAnswers answers({pressButton(answer)});
        if (!waitFor([&] { return answers.allAnswered(); }))
            return QStringLiteral("<no question>");
        return answers.texts().value(0);
    }

    // Quits the program as the user does, answering No to saving.
    void quit()
    {
        ModalAnswers answers({pressButton(QStringLiteral("&No"))});
        m_window->close();
        QVERIFY(answers.allAnswered());
        m_window.reset();
    }

private slots:
    void init()
    {
        m_guard = std::make_unique<UnexpectedModalGuard>();
        m_folder = std::make_unique<ProgramFolderSandbox>();
        m_folder->write(QStringLiteral("Donotshow.tsd"), "No \r\n");
    }
    void cleanup()
    {
        m_window.reset();
        m_folder.reset();
        QCOMPARE(std::exchange(m_guard, nullptr)->closed(), QStringList());
    }

    void killedRunIsOfferedAtTheNextStart_data()
    {
        QTest::addColumn<bool>("welcome"); // the welcome window comes up first
        QTest::addColumn<bool>("open");    // the answer to the question
        QTest::addColumn<QString>("text"); // typed before the kill; empty: the usual page
        QTest::newRow("opened") << false << true << QString();
        QTest::newRow("kept aside") << false << false << QString();
        QTest::newRow("asked once the welcome window has closed") << true << true << QString();
        QTest::newRow("page ending in a line break") << false << true << "<p>one</p>\r\n<p>two</p>\r\n";
    }
    void killedRunIsOfferedAtTheNextStart()
    {
        QFETCH(bool, welcome);
        QFETCH(bool, open);
        QFETCH(QString, text);
        const QByteArray typed = killedWhileTyping(text);
        QVERIFY(typed.startsWith("<html>") && typed.size() > 6);
        QVERIFY(QFileInfo::exists(file(kMarker)));
        QCOMPARE(fileBytes(file(kCopy)), typed + "\r\n");
        if (welcome)
            QFile::remove(file(QStringLiteral("Donotshow.tsd")));

        start();
        // Moved aside before the start wrote its own preview copy and flag.
        const QStringList pages = recovered(m_folder->path(), QStringLiteral("page"));
        const QStringList backups = recovered(m_folder->path(), QStringLiteral("backup"));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(backups.size(), 1);
        const QString page = file(pages.first());
        QVERIFY2(pages.first().contains(QDate::currentDate().toString(Qt::ISODate)), qPrintable(pages.first()));
        // The page as it was at the kill, byte for byte.
        QCOMPARE(fileBytes(page), typed);
        QCOMPARE(fileBytes(file(backups.first())), typed);
        QCOMPARE(fileBytes(file(kCopy)), QByteArray("<html>\r\n"));
        QCOMPARE(m_window->editor()->text(), QStringLiteral("<html>"));

        if (welcome) {
            // Nothing is asked while the welcome window holds the main one.
            QWidget *reference = WindowKit::Registry::instance().find(QStringLiteral("frmReference"));
            QVERIFY(reference && reference->isVisible());
            QTest::qWait(300);
            QVERIFY(!QApplication::activeModalWidget());
            reference->close();
        }
        ModalAnswers answers({pressButton(open ? QStringLiteral("&Yes") : QStringLiteral("&No"))});
        QVERIFY(waitFor([&] { return answers.allAnswered(); }));
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Tagsmith")});
        QCOMPARE(answers.texts(), QStringList{kQuestion});
        if (open) {
            QCOMPARE(m_window->editor()->sourceBytes(), typed);
            QCOMPARE(fileBytes(file(kCopy)), typed + "\r\n");
            QTRY_COMPARE_WITH_TIMEOUT(m_window->preview()->url(), Preview::previewCopyUrl(), 20000);
            QCOMPARE(m_window->notices()->text(QStringLiteral("recovery")), QString());
        } else {
            QCOMPARE(m_window->editor()->text(), QStringLiteral("<html>"));
            const QString where = m_window->notices()->text(QStringLiteral("recovery"));
            QVERIFY2(where.contains(QDir::toNativeSeparators(page)), qPrintable(where));
        }
        QCOMPARE(fileBytes(page), typed); // the file stays either way

        // This run ends normally: the next start asks nothing.
        quit();
        QVERIFY(!QFileInfo::exists(file(kMarker)));
        start();
        QTest::qWait(300);
        QCOMPARE(recovered(m_folder->path(), QStringLiteral("page")), pages);
    }

    // Every run that is killed leaves its pages; once the user has answered
    // about the newest, those of earlier answers go, so that kill after
    // kill leaves the last pages only.
    void answeredPagesGiveWayToTheNext_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("opened each time") << "&Yes";
        QTest::newRow("kept aside each time") << "&No";
    }
    void answeredPagesGiveWayToTheNext()
    {
        QFETCH(QString, answer);
        for (int kill = 1; kill <= 3; ++kill) {
            const QByteArray typed = killedWhileTyping(QStringLiteral("<p>run %1</p>").arg(kill));
            QVERIFY(typed.contains("run"));
            QCOMPARE(startAndAnswer(answer), kQuestion);
            const QStringList pages = recovered(m_folder->path(), QStringLiteral("page"));
            const QStringList backups = recovered(m_folder->path(), QStringLiteral("backup"));
            QCOMPARE(pages.size(), 1);
            QCOMPARE(backups.size(), 1);
            QCOMPARE(fileBytes(file(pages.first())), typed);
            QCOMPARE(fileBytes(file(backups.first())), typed);
            quit();
        }
    }

    void endedAtOnceIsOfferedToo()
    {
        QProcess copy;
        const QByteArray typed = startCopy(copy, m_folder->path(), "end");
        QVERIFY(copy.waitForFinished(30000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
        QVERIFY(QFileInfo::exists(file(kMarker)));
        start();
        ModalAnswers answers({pressButton(QStringLiteral("&Yes"))});
        QVERIFY(waitFor([&] { return answers.allAnswered(); }));
        QCOMPARE(answers.texts(), QStringList{kQuestion});
        QCOMPARE(m_window->editor()->sourceBytes(), typed);
    }

    void onlyTheBackupLeft()
    {
        // Killed while the preview copy was being rewritten: it is empty, the
        // backup still holds the page of a moment before.
        const QByteArray typed = killedWhileTyping();
        QFile::resize(file(kCopy), 0);
        start();
        QCOMPARE(recovered(m_folder->path(), QStringLiteral("page")), QStringList());
        const QStringList backups = recovered(m_folder->path(), QStringLiteral("backup"));
        QCOMPARE(backups.size(), 1);
        ModalAnswers answers({pressButton(QStringLiteral("&Yes"))});
        QVERIFY(waitFor([&] { return answers.allAnswered(); }));
        QCOMPARE(m_window->editor()->sourceBytes(), typed);
    }

    void nothingToOffer_data()
    {
        QTest::addColumn<QByteArray>("copy");   // the preview copy left
        QTest::addColumn<QByteArray>("backup"); // the backup left
        QTest::newRow("blank preview copy, no backup") << QByteArray(" \r\n") << QByteArray("<missing>");
        QTest::newRow("both empty") << QByteArray() << QByteArray();
    }
    void nothingToOffer()
    {
        QFETCH(QByteArray, copy);
        QFETCH(QByteArray, backup);
        killedWhileTyping();
        m_folder->write(kCopy, copy);
        QFile::remove(file(kBackup));
        if (backup != "<missing>")
            m_folder->write(kBackup, backup);
        start();
        QTest::qWait(300); // a question would come up now; the guard would close it
        QCOMPARE(recovered(m_folder->path(), QStringLiteral("*")), QStringList());
        QCOMPARE(fileBytes(file(kCopy)), QByteArray("<html>\r\n"));
    }

    void normalEndLeavesNothingToOffer_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("No") << QStringList{"&No"};
        QTest::newRow("Yes, dialog cancelled") << QStringList{"&Yes", "cancel"};
        QTest::newRow("Yes, saved") << QStringList{"&Yes", "save"};
    }
    void normalEndLeavesNothingToOffer()
    {
        QFETCH(QStringList, answers);
        start();
        QVERIFY(QFileInfo::exists(file(kMarker)));
        m_window->editor()->SetSourceText(QStringLiteral("<html><p>saved or not</p>"));
        m_window->copies()->WriteBackupCopy();
        QTemporaryDir documents;
        QList<ModalAnswers::Action> actions;
        for (const QString &answer : answers) {
            if (answer == QLatin1String("cancel"))
                actions << pressCancel();
            else if (answer == QLatin1String("save"))
                actions << chooseFile(documents.filePath(QStringLiteral("page.html")));
            else
                actions << pressButton(answer);
        }
        {
            ModalAnswers modals(actions);
            m_window->close();
            QVERIFY(modals.allAnswered());
        }
        m_window.reset();
        QVERIFY(!QFileInfo::exists(file(kMarker)));
        QVERIFY(!QFileInfo::exists(file(kCopy)));
        // The backup keeps the last text the timer wrote.
        QCOMPARE(fileBytes(file(kBackup)), QByteArray("<html><p>saved or not</p>\r\n"));
        start();
        QTest::qWait(300);
        QCOMPARE(recovered(m_folder->path(), QStringLiteral("*")), QStringList());
        QCOMPARE(fileBytes(file(kBackup)), QByteArray("<html><p>saved or not</p>\r\n"));
    }

    void twoCopiesKeepToTheirOwnFiles()
    {
        QProcess first;
        const QByteArray typed = startCopy(first, m_folder->path(), "type");
        QVERIFY(!typed.isEmpty());

        start(); // the second copy
        const QString own = file(QStringLiteral("2"));
        QCOMPARE(ProgramFolder::statePath(kCopy), own + QLatin1Char('/') + kCopy);
        const QString notice = m_window->notices()->text(QStringLiteral("folder"));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(own)), qPrintable(notice));
        // The welcome switch is shared: "No " keeps the window away here too.
        QVERIFY(m_window->isEnabled());
        QCOMPARE(fileBytes(file(kCopy)), typed + "\r\n");
        QCOMPARE(fileBytes(own + QLatin1Char('/') + kCopy), QByteArray("<html>\r\n"));
        m_window->editor()->SetSourceText(QStringLiteral("<html>second"));
        m_window->copies()->WriteBackupCopy();
        QCOMPARE(fileBytes(file(kBackup)), typed + "\r\n");
        QCOMPARE(fileBytes(own + QLatin1Char('/') + kBackup), QByteArray("<html>second\r\n"));

        // The second copy ends: the first one's files stay.
        quit();
        QCOMPARE(fileBytes(file(kCopy)), typed + "\r\n");
        QVERIFY(QFileInfo::exists(file(kMarker)));
        QVERIFY(!QFileInfo::exists(own + QLatin1Char('/') + kCopy));
        QVERIFY(!QFileInfo::exists(own + QLatin1Char('/') + kMarker));

        // Once the first copy is gone, a start takes the shared folder again
        // and offers what the first one left.
        stopCopy(first);
        start();
        QCOMPARE(ProgramFolder::statePath(kCopy), file(kCopy));
        ModalAnswers answers({pressButton(QStringLiteral("&No"))});
        QVERIFY(waitFor([&] { return answers.allAnswered(); }));
        QCOMPARE(recovered(m_folder->path(), QStringLiteral("page")).size(), 1);
    }

    void secondCrashDuringTheQuestion_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("opened at the third start") << true;
        QTest::newRow("kept aside at the third start") << false;
    }
    void secondCrashDuringTheQuestion()
    {
        QFETCH(bool, open);
        const QByteArray typed = killedWhileTyping();
        // The second start is killed while it asks about the page.
        QProcess second;
        QCOMPARE(startCopy(second, m_folder->path(), "ask"), kQuestion.toUtf8());
        stopCopy(second);
        QCOMPARE(recovered(m_folder->path(), QStringLiteral("page")).size(), 1);

        // The third start offers the page typed before the first kill, as
        // the first question did; nothing else is waiting.
        QCOMPARE(startAndAnswer(open ? QStringLiteral("&Yes") : QStringLiteral("&No")), kQuestion);
        const QStringList pages = recovered(m_folder->path(), QStringLiteral("page"));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(fileBytes(file(pages.first())), typed);
        if (open) {
            QCOMPARE(m_window->editor()->sourceBytes(), typed);
        } else {
            QCOMPARE(m_window->editor()->text(), QStringLiteral("<html>"));
            const QString where = m_window->notices()->text(QStringLiteral("recovery"));
            QVERIFY2(where.contains(QDir::toNativeSeparators(file(pages.first()))), qPrintable(where));
        }
        // Answered: the next start asks nothing.
        quit();
        start();
        QTest::qWait(300);
        QCOMPARE(recovered(m_folder->path(), QStringLiteral("page")), pages);
    }

    void everyPageLeftIsOfferedMostTextFirst()
    {
        // A first copy types a little and a second one, in its own folder,
        // types more; both are killed.
        QProcess first;
        const QByteArray little = startCopy(first, m_folder->path(), "type", QStringLiteral("<p>little</p>"));
        QVERIFY(!little.isEmpty());
        QProcess second;
        const QByteArray more =
            startCopy(second, m_folder->path(), "type", QStringLiteral("<p>a good deal more text</p>\r\n<p>here</p>"));
        QVERIFY(more.size() > little.size());
        stopCopy(second);
        stopCopy(first);

        // A start offers both, whichever folder each was left in, and is
        // killed while it asks.
        QProcess third;
        const QString asked = QString::fromUtf8(startCopy(third, m_folder->path(), "ask"));
        stopCopy(third);
        QVERIFY2(asked.startsWith(kQuestion), qPrintable(asked));
        const QString littlePage = file(recovered(m_folder->path(), QStringLiteral("page")).value(0));
        const QString morePage = file(QStringLiteral("2/") + recovered(file(QStringLiteral("2")), QStringLiteral("page")).value(0));
        QCOMPARE(fileBytes(littlePage), little);
        QCOMPARE(fileBytes(morePage), more);
        // The page with more text is the one offered; the other is named.
        QVERIFY2(namedInQuestion(asked).contains(QDir::toNativeSeparators(littlePage)), qPrintable(asked));
        QVERIFY2(!namedInQuestion(asked).contains(QDir::toNativeSeparators(morePage)), qPrintable(asked));

        // The next start still offers both, in the same way.
        QCOMPARE(startAndAnswer(QStringLiteral("&Yes")), asked);
        QCOMPARE(m_window->editor()->sourceBytes(), more);
        const QString where = m_window->notices()->text(QStringLiteral("recovery"));
        QVERIFY2(where.contains(QDir::toNativeSeparators(littlePage)), qPrintable(where));
    }

    void crashedSecondCopyIsOfferedToAnyStart()
    {
        QProcess first;
        QVERIFY(!startCopy(first, m_folder->path(), "run").isEmpty());
        QProcess second;
        const QByteArray typed = startCopy(second, m_folder->path(), "type");
        stopCopy(second);
        stopCopy(first);
        // This start takes the shared folder and finds the second copy's
        // page in the numbered one.
        QCOMPARE(startAndAnswer(QStringLiteral("&Yes")), kQuestion);
        QCOMPARE(ProgramFolder::statePath(kCopy), file(kCopy));
        QCOMPARE(m_window->editor()->sourceBytes(), typed);
        // The numbered folder is free again.
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("2/") + kMarker)));
    }

    void lockOfAnotherMachine_data()
    {
        QTest::addColumn<int>("untouchedFor"); // seconds since the other machine touched its lock
        QTest::addColumn<bool>("taken");       // this start takes the folder
        QTest::newRow("untouched for ten minutes") << 600 << true;
        QTest::newRow("touched a moment ago") << 0 << false;
    }
    void lockOfAnotherMachine()
    {
        QFETCH(int, untouchedFor);
        QFETCH(bool, taken);
        // A lock as the program writes it, from a machine of another name.
        const QByteArray page = "<html><p>written on another machine</p>";
        m_folder->write(kMarker, "4242\ntagsmith\nelsewhere.example\n");
        m_folder->write(kCopy, page + "\r\n");
        QVERIFY(age(file(kMarker), untouchedFor));

        QCOMPARE(startAndAnswer(QStringLiteral("&Yes")), kQuestion);
        QCOMPARE(m_window->editor()->sourceBytes(), page);
        const QString notice = m_window->notices()->text(QStringLiteral("folder"));
        if (taken) {
            QCOMPARE(ProgramFolder::statePath(kCopy), file(kCopy));
            QCOMPARE(notice, QString());
        } else {
            // The other machine may still be at work: its files stay, and
            // this copy works in a folder of its own.
            QCOMPARE(ProgramFolder::statePath(kCopy), file(QStringLiteral("2/") + kCopy));
            QCOMPARE(fileBytes(file(kCopy)), page + "\r\n");
            QVERIFY2(notice.contains(QStringLiteral("elsewhere.example")), qPrintable(notice));
            QVERIFY2(!notice.contains(QStringLiteral("Another copy of Tagsmith is using")), qPrintable(notice));
        }
    }

    void runningCopyKeepsItsFolderHowEverOld()
    {
        QProcess first;
        QVERIFY(!startCopy(first, m_folder->path(), "run").isEmpty());
        QVERIFY(age(file(kMarker), 3600));
        start();
        QCOMPARE(ProgramFolder::statePath(kCopy), file(QStringLiteral("2/") + kCopy));
        QVERIFY(m_window->notices()->text(QStringLiteral("folder")).contains(QStringLiteral("Another copy of Tagsmith is using")));
        stopCopy(first);
    }

    void runKeepsItsLockFresh()
    {
        start();
        QVERIFY(age(file(kMarker), 3600));
        auto *touch = qApp->findChild<QTimer *>(QStringLiteral("RunMarkerTouch"));
        QVERIFY(touch && touch->isActive());
        touch->setInterval(20);
        QVERIFY(waitFor([&] { return secondsSinceChange(file(kMarker)) < 60; }));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    if (const QByteArray role = qgetenv(kRole); !role.isEmpty())
        return runCopy(role);
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "recovery_test.moc"
