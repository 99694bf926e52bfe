// The program on a full disk, a read-only disk and folders it cannot use:
// nothing it had is lost, and the user is told what happened.
#include "snippets/openblockflag.h"
#include "shell/window/documentcommands.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"
#include "tests/support/fixture.h"
#include "tests/support/smalldisk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace TestSupport;

namespace {
// What a write that does not fit says: the system's words when nothing got
// through, the count of bytes when some did.
const QRegularExpression kDiskFull(QStringLiteral(
    "No space left on device|only \\d+ of \\d+ bytes could be written; the disk may be full"));

// Sets an environment variable for as long as the object lives.
class EnvironmentValue
{
public:
    // The constructor reads whether the variable is set and its old value before overwriting it,
    // so that the destructor can put back exactly what was there.
    EnvironmentValue(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        // m_wasSet tells a variable that was unset from one set to an empty value: an unset one is
        // removed again rather than left set to empty.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name passed in must live as long as the object; every use
    // here passes a string literal.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};
} // namespace

// Each test builds one fault, on a SmallDisk or in a folder it cannot use, drives the window
// through it with queued dialog answers, and then checks that files, folders and the editor text
// are as they were and what the messages say.
class DiskFaultsTest : public EditorTestCase
{
    Q_OBJECT

    // The main window anew, with its program folder on the small disk.
    void startOn(const SmallDisk &disk)
    {
        // The order matters: the old window goes first, then the variable is set and
        // ProgramFolder::init reads it, and only then reopenWindow builds a window on the disk's
        // folder.
        m_window.reset();
        qputenv("TAGSMITH_PROGRAM_FOLDER", disk.path().toUtf8());
        ProgramFolder::init();
        reopenWindow();
    }

private slots:
    // Each row pairs a page size with the bytes left free. 3000 bytes into 0 free can write
    // nothing; 12000 into 4096 and 60000 into 8192 can write only part, which gives the second
    // form of kDiskFull.
    void saveAsOnAFullDisk_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("room"); // left free on the disk
        // Pages of less than 16 KB were once held in a buffer whose failed
        // write nobody checked.
        QTest::newRow("small page, no room") << 3000 << qint64(0);
        QTest::newRow("small page, some room") << 12000 << qint64(4096);
        QTest::newRow("large page") << 60000 << qint64(8192);
    }
    void saveAsOnAFullDisk()
    {
        QFETCH(int, size);
        QFETCH(qint64, room);
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        const QString page = disk.file(QStringLiteral("page.html"));
        QVERIFY(writeFile(page, "<p>saved yesterday</p>\r\n"));
        QVERIFY(disk.fill(room) >= 0);
        const QStringList before = folderEntries(disk.path());
        // The page is exactly size bytes: for 3000, the 6 bytes of "<html>" plus 2994 'x'.
        const QByteArray text = "<html>" + QByteArray(size - 6, 'x');
        m_editor->SetSourceBytes(text);

        // The answers go to the dialogs in the order they open: the file dialog gets the page,
        // then OK closes the error box. texts().value(1) is the text of that second dialog, the
        // error message.
        ModalAnswers answers({chooseFile(page), pressButton(QStringLiteral("OK"))});
        QCOMPARE(m_window->documents()->saveAs(), MainWindow::SaveResult::Failed);
        QVERIFY(answers.allAnswered());
        const QString message = answers.texts().value(1);
        QVERIFY2(message.startsWith(QStringLiteral("Could not save the file %1.\n").arg(QDir::toNativeSeparators(page))),
                 qPrintable(message));
        QVERIFY2(message.contains(kDiskFull), qPrintable(message));
        // The file saved earlier keeps its bytes, and an unchanged list of entries means no
        // partial or temporary file was left beside it.
        QCOMPARE(fileBytes(page), QByteArray("<p>saved yesterday</p>\r\n"));
        QCOMPARE(folderEntries(disk.path()), before);
        QCOMPARE(m_editor->sourceBytes(), text);
    }

    void newAfterASaveThatDidNotFit()
    {
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        // fill(0) leaves no free room, so the save below cannot write anything.
        QVERIFY(disk.fill(0) >= 0);
        m_editor->SetSourceText(QStringLiteral("<html><p>only here</p>"));
        // Yes answers the question about the unsaved page, the file dialog gets a path on the full
        // disk, and OK closes the error box.
        ModalAnswers answers({pressButton(QStringLiteral("&Yes")), chooseFile(disk.file(QStringLiteral("page.html"))),
                              pressButton(QStringLiteral("OK"))});
        m_window->documents()->newPage();
        QVERIFY(answers.allAnswered());
        // The save failed, so newPage kept the page instead of clearing it.
        QCOMPARE(m_editor->text(), QStringLiteral("<html><p>only here</p>"));
    }

    void saveAsIntoAReadOnlyDisk()
    {
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        const QString page = disk.file(QStringLiteral("page.html"));
        QVERIFY(writeFile(page, "old"));
        // The file exists before the disk turns read-only, so the failed save has an old file it
        // must leave alone.
        QVERIFY(disk.setReadOnly(true));
        m_editor->SetSourceText(QStringLiteral("<html>new"));
        ModalAnswers answers({chooseFile(page), pressButton(QStringLiteral("OK"))});
        QCOMPARE(m_window->documents()->saveAs(), MainWindow::SaveResult::Failed);
        QVERIFY(answers.allAnswered());
        QVERIFY2(answers.texts().value(1).contains(QDir::toNativeSeparators(page)), qPrintable(answers.texts().value(1)));
        QCOMPARE(fileBytes(page), QByteArray("old"));
    }

    void printToPdfOnAFullDisk()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("A printer is installed here; the printout would go to it.");
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        // 4096 free bytes are left for the 400-line printout.
        QVERIFY(disk.fill(4096) >= 0);
        const QStringList before = folderEntries(disk.path());
        QByteArray many;
        for (int i = 1; i <= 400; ++i)
            many += "<p>line " + QByteArray::number(i) + "</p>\r\n";
        m_editor->SetSourceBytes(many);
        const QString pdf = disk.file(QStringLiteral("code.pdf"));
        // The two Yes answers come before the file dialog, so the error box is the fourth dialog
        // and its text is at index 3.
        ModalAnswers answers({pressButton(QStringLiteral("&Yes")), pressButton(QStringLiteral("&Yes")), chooseFile(pdf),
                              pressButton(QStringLiteral("OK"))});
        m_window->documents()->printCode();
        QVERIFY(answers.allAnswered());
        const QString message = answers.texts().value(3);
        QVERIFY2(message.startsWith(QStringLiteral("Could not write the file %1.").arg(QDir::toNativeSeparators(pdf))),
                 qPrintable(message));
        QVERIFY2(message.contains(kDiskFull), qPrintable(message));
        QCOMPARE(folderEntries(disk.path()), before); // no cut-off PDF left
    }

    void backupOnAFullDiskKeepsTheLastGoodOne()
    {
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        startOn(disk);
        // The test waits on the backup file after cutting Timer1's interval to 20 ms, so the
        // backup is written on its ticks.
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        const QString backup = disk.file(QStringLiteral("Backupsave.tsd"));
        m_editor->SetSourceText(QStringLiteral("<html><p>good</p>"));
        timer->setInterval(20);
        // The backup ends with "\r\n", which the text set in the editor does not have.
        QTRY_COMPARE_WITH_TIMEOUT(fileBytes(backup), QByteArray("<html><p>good</p>\r\n"), 5000);
        // The timer stays stopped while the disk is filled and the page grows, so no backup runs
        // until start() below.
        timer->stop();

        // The page grows past what the disk holds: the preview copy cannot
        // follow, the backup keeps the last page that fitted.
        QVERIFY(disk.fill(4096) >= 0);
        m_editor->SetSourceBytes("<html>" + QByteArray(50000, 'y'));
        // Setting the large page alone produces this notice, which is looked up by the name of the
        // preview copy.
        const QString previewNotice = m_window->notices()->text(QStringLiteral("tempfile.tsd"));
        QVERIFY2(previewNotice.contains(kDiskFull), qPrintable(previewNotice));
        timer->start();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->notices()->text(QStringLiteral("Backupsave.tsd")).isEmpty(), 5000);
        const QString backupNotice = m_window->notices()->text(QStringLiteral("Backupsave.tsd"));
        QVERIFY2(backupNotice.startsWith(QStringLiteral("Could not write ") + QDir::toNativeSeparators(backup)),
                 qPrintable(backupNotice));
        QVERIFY2(backupNotice.contains(kDiskFull), qPrintable(backupNotice));
        // The wait lets more timer ticks try the backup, and each one must leave the last good
        // file as it is.
        QTest::qWait(100); // more backups fail
        QCOMPARE(fileBytes(backup), QByteArray("<html><p>good</p>\r\n"));
        // A failed write leaves no ".part" file beside the backup.
        QVERIFY(!QFileInfo::exists(backup + QStringLiteral(".part")));
        // The window goes while the disk is still there, before the SmallDisk is destroyed at the
        // end of the function.
        m_window.reset();
    }

    void backupLinkedOutOfTheFolder()
    {
        // A link of the backup's name never leads the write elsewhere.
        QTemporaryDir outside;
        const QString victim = outside.filePath(QStringLiteral("victim.html"));
        QVERIFY(writeFile(victim, "<p>not the program's</p>"));
        const QString backup = m_folder->file(QStringLiteral("Backupsave.tsd"));
        // QFile::link makes a symbolic link here, so the backup's name leads to victim.
        QVERIFY(QFile::link(victim, backup));
        m_editor->SetSourceText(QStringLiteral("<html>typed"));
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        timer->setInterval(20);
        QTRY_COMPARE_WITH_TIMEOUT(fileBytes(backup), QByteArray("<html>typed\r\n"), 5000);
        // After the backup the name holds a plain file, not the link.
        QVERIFY(!QFileInfo(backup).isSymLink());
        QCOMPARE(fileBytes(victim), QByteArray("<p>not the program's</p>"));
    }

    void relativeProgramFolderIsMadeAbsolute()
    {
        // The working folder becomes the parent of the program folder, and the variable holds only
        // the folder's own name, so ProgramFolder::init gets a relative path.
        m_window.reset();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QFileInfo(m_folder->path()).path()));
        {
            EnvironmentValue folder("TAGSMITH_PROGRAM_FOLDER", QFileInfo(m_folder->path()).fileName().toUtf8());
            ProgramFolder::init();
        }
        // The working folder is put back before the compare, so ProgramFolder::path must already
        // be absolute, not resolved against the current folder later.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(ProgramFolder::path(), m_folder->path());
        reopenWindow();
        // The spy is made before refreshButton so that loadFinished cannot fire before the test
        // listens.
        QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
        m_editor->SetSourceText(QStringLiteral("<html><title>shown</title>"));
        m_window->refreshButton();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.first().first().toBool(), true);
        // The preview loads the copy by the folder's absolute path.
        QCOMPARE(m_preview->url(), QUrl::fromLocalFile(m_folder->file(QStringLiteral("tempfile.tsd"))));
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->title(), QStringLiteral("shown"), 10000);
    }

    void noFolderCanTakeTheWorkingFiles()
    {
        m_window.reset();
        // Folders below a plain file can never be made or written, even by
        // root: the program folder and the per-user one.
        m_folder->write(QStringLiteral("plain"), "x");
        const QString program = m_folder->file(QStringLiteral("plain/program"));
        {
            // HOME also points below the plain file, so the per-user folder cannot be made either.
            EnvironmentValue home("HOME", m_folder->file(QStringLiteral("plain/home")).toUtf8());
            EnvironmentValue folder("TAGSMITH_PROGRAM_FOLDER", program.toUtf8());
            ProgramFolder::init();
        }
        QVERIFY(!ProgramFolder::canKeepStateFiles());
        reopenWindow();
        const QString notice = m_window->notices()->text(QStringLiteral("folder"));
        QVERIFY2(notice.startsWith(QStringLiteral("Tagsmith cannot keep its working files: neither the program folder ")
                                   + QDir::toNativeSeparators(program)),
                 qPrintable(notice));
        // No fallback folder is named in the notice, since none could be made.
        QVERIFY2(!notice.contains(QStringLiteral("are kept in")), qPrintable(notice));
        auto *status = m_window->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        QStringList messages;
        // Only non-empty messages are kept, because clearing the status bar also emits
        // messageChanged.
        connect(status, &QStatusBar::messageChanged, this, [&](const QString &m) {
            if (!m.isEmpty())
                messages << m;
        });
        m_window->findChild<QTimer *>(QStringLiteral("Timer1"))->setInterval(20);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral("<p>still editing"));
        // The flag write and the backups on the 20 ms timer would each meet the folder that cannot
        // be used.
        OpenBlockFlag::write(*m_window, true);
        QTest::qWait(100);
        QCOMPARE(m_editor->text(), QStringLiteral("<p>still editing"));
        // Said once: no notice for each file that cannot be written.
        QCOMPARE(messages, QStringList());
        // Exactly one "Notice:" label sits in the status bar, the one for the folder.
        QCOMPARE(status->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^Notice:"))).size(), 1);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    DiskFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "diskfaults_test.moc"
