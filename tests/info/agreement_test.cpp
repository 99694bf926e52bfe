/*
 * Tests the licence agreement window reached from the main window's menu: what it shows, what "I
 * Agree", "I Do Not Agree" and the close control each do, and how a missing agreement text is
 * reported. init makes a fresh temporary folder the process's current folder, so agreement.tsd
 * starts absent in every test, and cleanup restores the former folder before deleting the
 * temporary one. A QSignalSpy on MainWindow::programEnds counts how often the program ends. It is
 * made after the base init, which supplies m_window, and dropped before the base cleanup.
 */
#include "info/agreementwindow.h"
#include "shell/mainwindow.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/windowkit.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {
// The agreement text the window loads from the program folder (m_folder); the tests read it there
// or delete it.
const QString kAgreementText = QStringLiteral("QVTR.txt");
// A bare relative name, so the file written on agreeing lands in the current working folder and
// not the program folder.
const QString kAgreementFile = QStringLiteral("agreement.tsd");
const QByteArray kMissing = "<missing>"; // what the sandbox reads for an absent file

// Reads the Text1 box of the open agreement window through WindowKit::fieldText.
QString shownText()
{
    return WindowKit::fieldText(control<QPlainTextEdit>(openWindow(AgreementWindow::name), QStringLiteral("Text1")));
}
} // namespace

class AgreementTest : public EditorTestCase
{
    Q_OBJECT
    // The working folder of the process while a test runs, where the
    // agreement file lands.
    std::unique_ptr<QTemporaryDir> m_workingFolder;
    // Saved in init so cleanup can make it current again before the temporary folder is deleted.
    QString m_formerWorkingFolder;
    // Counts emissions of programEnds; tests expect 0, or exactly 1 after "I Do Not Agree".
    std::unique_ptr<QSignalSpy> m_ended;

    // Gives kMissing when the file cannot be opened, so a single QByteArray comparison covers both
    // "never written" and "written with these bytes".
    QByteArray agreementFile() const
    {
        QFile f(m_workingFolder->filePath(kAgreementFile));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : kMissing;
    }
    // Opens the window as the user does, through the menu action found by its object name, and
    // checks that the window is then registered as open.
    void openFromMenu()
    {
        QAction *action = m_window->findChild<QAction *>(QStringLiteral("mnulicenseagreement"));
        QVERIFY(action);
        action->trigger();
        QVERIFY(openWindow(AgreementWindow::name));
    }
    // QVERIFY2 prints the button's object name when no such button exists in the open window.
    void click(const char *button)
    {
        auto *b = control<QPushButton>(openWindow(AgreementWindow::name), QString::fromLatin1(button));
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void init()
    {
        // The base init comes first because m_window, which the spy below watches, comes from it.
        EditorTestCase::init();
        m_workingFolder = std::make_unique<QTemporaryDir>();
        m_formerWorkingFolder = QDir::currentPath();
        // Every later relative path, including the one the window writes on agreeing, resolves
        // inside the temporary folder.
        QVERIFY(QDir::setCurrent(m_workingFolder->path()));
        m_ended = std::make_unique<QSignalSpy>(m_window.get(), &MainWindow::programEnds);
    }
    void cleanup()
    {
        // Dropped before the base cleanup runs, while the window it watches still exists.
        m_ended.reset();
        EditorTestCase::cleanup();
        // The former folder is made current again before the temporary one is removed, so the
        // process is never left in a deleted folder.
        QDir::setCurrent(m_formerWorkingFolder);
        m_workingFolder.reset();
    }

    void opening()
    {
        openFromMenu();
        QWidget *w = openWindow(AgreementWindow::name);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Login Agreement"));
        QVERIFY(!w->isModal());
        auto *title = control<QLabel>(openWindow(AgreementWindow::name), QStringLiteral("Label1"));
        QCOMPARE(title->text(), QStringLiteral("Quorvel Consumer Agreement"));
        QVERIFY(title->font().bold() && title->font().italic() && title->font().underline());
        QCOMPARE(textOf<QLabel>(openWindow(AgreementWindow::name), QStringLiteral("Label2")),
                 QStringLiteral("Below is an agreement that I recommend you read. If you do not agree, please click "
                                "the \"I do not agree\" button."));
        QCOMPARE(textOf<QPushButton>(openWindow(AgreementWindow::name), QStringLiteral("Command1")),
                 QStringLiteral("I Agree"));
        QCOMPARE(textOf<QPushButton>(openWindow(AgreementWindow::name), QStringLiteral("Command2")),
                 QStringLiteral("I Do Not Agree"));

        // The whole agreement text, which the user cannot change.
        auto *box = control<QPlainTextEdit>(openWindow(AgreementWindow::name), QStringLiteral("Text1"));
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const QString text = QString::fromUtf8(m_folder->read(kAgreementText));
        // Guards against a trivial pass: an empty or one-line file would make the comparison below
        // prove little.
        QVERIFY(text.size() > 100);
        QCOMPARE(shownText(), text);
        box->setFocus();
        // Typing and Delete into the read-only box must leave the shown text exactly as it was
        // loaded.
        QTest::keyClicks(box, QStringLiteral("changed"));
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(shownText(), text);

        openFromMenu();
        // A second menu command gives the same window object, not a second window.
        QCOMPARE(openWindow(AgreementWindow::name), w);
    }

    // "I Agree" in two openings leaves one "Yes" line, whatever the file
    // held before; the window closes and the main window comes forward.
    void agreeTwice()
    {
        QFile old(m_workingFolder->filePath(kAgreementFile));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A prior file holding "No" and an extra line; after agreeing it must hold only "Yes\r\n",
        // so it is replaced, not appended to.
        old.write("No\r\nsomething else\r\n");
        old.close();
        // Two rounds: the second agrees over the file the first wrote, and still leaves a single
        // line.
        for (int opening = 0; opening < 2; ++opening) {
            openFromMenu();
            click("Command1");
            // QTRY because the window may disappear only after pending events have run.
            QTRY_VERIFY(!openWindow(AgreementWindow::name));
            QCOMPARE(agreementFile(), QByteArray("Yes\r\n"));
            QVERIFY(m_window->isVisible());
            QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        }
        QCOMPARE(m_ended->count(), 0);
        // m_folder is the program folder, which agreeing must not touch.
        QVERIFY(!QFile::exists(m_folder->file(kAgreementFile))); // the working folder, not the program folder
    }

    void closeControlWritesNothing()
    {
        openFromMenu();
        // close() stands for the title bar's close control and must be accepted.
        QVERIFY(openWindow(AgreementWindow::name)->close());
        QTRY_VERIFY(!openWindow(AgreementWindow::name));
        QCOMPARE(agreementFile(), kMissing);
        QCOMPARE(m_ended->count(), 0);
    }

    // Without a readable agreement text the window says so in one line,
    // naming the file, and the program goes on.
    void unreadableAgreementText_data()
    {
        QTest::addColumn<bool>("folderInstead");
        // Each row deletes the shipped text; the second also puts a folder of that name in its
        // place, so the name exists but cannot be read as a file.
        QTest::newRow("missing") << false;
        QTest::newRow("a folder of that name") << true;
    }
    void unreadableAgreementText()
    {
        QFETCH(bool, folderInstead);
        QVERIFY(QFile::remove(m_folder->file(kAgreementText)));
        if (folderInstead)
            QVERIFY(QDir(m_folder->path()).mkdir(kAgreementText));
        openFromMenu();
        const QString shown = shownText();
        // The message starts with a fixed sentence, names the path with native separators, and has
        // no line break.
        QVERIFY2(shown.startsWith(QStringLiteral("The agreement text could not be read from ")), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(m_folder->file(kAgreementText))), qPrintable(shown));
        QVERIFY(!shown.contains(QLatin1Char('\n')));
        QVERIFY(openWindow(AgreementWindow::name)->isVisible());
        QCOMPARE(m_ended->count(), 0);
        // Accepting still works.
        click("Command1");
        QCOMPARE(agreementFile(), QByteArray("Yes\r\n"));
    }

    // "I Do Not Agree" ends the program without a question and leaves every
    // state file in place; the text typed since the last backup is in the
    // backup copy.
    void disagreeEndsAtOnce()
    {
        const QStringList stateFiles{"tempfile.tsd", "TempKill.tsd", "Donotshow.tsd"};
        // Seeded state files whose contents must survive the program ending.
        m_folder->write(QStringLiteral("TempKill.tsd"), "1\r\n");
        m_folder->write(QStringLiteral("Donotshow.tsd"), "No \r\n");
        m_editor->SetSourceText(QStringLiteral("<html>"));
        // After this backup, Backupsave.tsd holds "<html>\r\n"; the typing below is newer than it.
        QVERIFY(m_copies->WriteBackupCopy());
        m_editor->setFocus();
        // Position 6 is just past the six characters of "<html>", so the typed text follows it, as
        // the expected bytes show.
        m_editor->setCaretSelection(6, 0);
        QTest::keyClicks(m_editor, QStringLiteral("<p>unsaved</p>"));
        const QByteArray typed = "<html><p>unsaved</p>\r\n";
        QCOMPARE(previewCopy(), typed);
        QCOMPARE(m_folder->read(QStringLiteral("Backupsave.tsd")), QByteArray("<html>\r\n"));

        openFromMenu();
        // A question box would hold up the click until it is answered.
        ModalAnswers anyQuestion({pressButton(QStringLiteral("No")), pressButton(QStringLiteral("No"))});
        click("Command2");
        QCOMPARE(anyQuestion.answered(), 0);
        QCOMPARE(m_ended->count(), 1);
        // Ending writes the unsaved text into the backup copy, replacing the older "<html>\r\n".
        QCOMPARE(m_folder->read(QStringLiteral("Backupsave.tsd")), typed);
        QCOMPARE(previewCopy(), typed);
        QCOMPARE(m_folder->read(QStringLiteral("TempKill.tsd")), QByteArray("1\r\n"));
        QCOMPARE(m_folder->read(QStringLiteral("Donotshow.tsd")), QByteArray("No \r\n"));
        QCOMPARE(agreementFile(), kMissing);

        // A close request after the end asks nothing and ends nothing twice.
        m_window->close();
        QCOMPARE(anyQuestion.answered(), 0);
        QCOMPARE(m_ended->count(), 1);
    }
};

int main(int argc, char *argv[])
{
    // initMain runs before the QApplication is built.
    TestSupport::initMain();
    QApplication app(argc, argv);
    AgreementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "agreement_test.moc"
