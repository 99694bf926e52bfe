/*
 * Tests the program's start-up and quit against a sandboxed program folder. init makes a modal
 * guard and the sandbox; each test then calls start(), which prepares the switch file before the
 * MainWindow is built and started. The tests then read the state files back, find the welcome
 * window through the window registry and watch the two browser views load. The quit questions are
 * answered in order through ModalAnswers. cleanup tears down in a fixed order and finally requires
 * that the guard closed no modal window that a test left unanswered.
 */
#include "snippets/formprompts.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"
#include "shell/window/splash.h"
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace TestSupport;

namespace {
// The switch file: going by the start-up data, its first three bytes decide the welcome window.
// "Yes\r\n", "Yesterday", an empty file or no file show it; "yes\r\n", "No" and "No \r\n" keep it
// hidden.
const QString kSwitch = QStringLiteral("Donotshow.tsd");
// startUp writes "1\r\n" here before starting and expects "0\r\n" afterwards; shutdown expects the
// file to be gone after the quit.
const QString kFlag = QStringLiteral("TempKill.tsd");
// The preview copy: after start-up it holds the editor text with "\r\n" appended ("<html>" becomes
// "<html>\r\n"), and shutdown expects it removed.
const QString kCopy = QStringLiteral("tempfile.tsd");
// Also passed to start() to mean "write no switch file", so a test can begin from a true first
// run.
const QByteArray kMissing = "<missing>"; // what the sandbox reads for an absent file

// Types a full path into the file dialog, which keeps it as it is, and
// accepts.
ModalAnswers::Action typePath(const QString &path)
{
    // The lambda captures the path by value, so the answer still holds its path when the dialog
    // opens later, inside a ModalAnswers run.
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // The path goes into the dialog's own file name field, found by object name, instead of
        // through the navigation controls.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

// Returns null once the welcome window has been closed and dropped from the registry; several
// tests and cleanup depend on that null.
QWidget *welcomeWindow()
{
    return WindowKit::Registry::instance().find(QStringLiteral("frmReference"));
}

// Returns the first visible top-level widget with that object name, or null; a hidden window with
// the name does not count.
QWidget *visibleTopLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}
} // namespace

// Each test gets a fresh sandbox, window, spy and guard, so no state file or window carries over
// between rows.
class StartupTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ProgramFolderSandbox> m_folder;
    // Built only by start() or by a test itself; reset in cleanup before the sandbox goes, so the
    // window's quit still finds the folder.
    std::unique_ptr<MainWindow> m_window;
    // Counts programEnds for this window; shutdown tests expect exactly one emission however many
    // times closing is asked for.
    std::unique_ptr<QSignalSpy> m_ended;
    // Made first in init and destroyed last in cleanup, so it covers the whole life of the window.
    std::unique_ptr<UnexpectedModalGuard> m_guard;

    // Starts the program with the switch file as given (kMissing: none).
    void start(const QByteArray &switchFile)
    {
        // An empty QByteArray is still written, as an empty file; that is a different case from
        // kMissing, which leaves no file at all.
        if (switchFile != kMissing)
            m_folder->write(kSwitch, switchFile);
        // The switch file must exist before the window is built, and the spy must be attached
        // before startUp, so that a programEnds during start-up is not missed.
        m_window = std::make_unique<MainWindow>();
        m_ended = std::make_unique<QSignalSpy>(m_window.get(), &MainWindow::programEnds);
        // Set to true before start-up so that startUp can check the start-up clears it.
        FormPrompts::setFormOpened(*m_window, true);
        m_window->startUp();
    }
    SourceEditor *editor() const { return m_window->editor(); }
    // Looks up the QAction by object name among the window's children; returns null when no such
    // entry exists.
    QAction *menuEntry(const char *name) const
    {
        return m_window->findChild<QAction *>(QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        m_guard = std::make_unique<UnexpectedModalGuard>();
        m_folder = std::make_unique<ProgramFolderSandbox>();
    }
    // The order matters: the spy goes before the window it watches. The welcome window must vanish
    // with the main window, and the guard is checked only after both are gone.
    void cleanup()
    {
        m_ended.reset();
        m_window.reset();
        QVERIFY(!welcomeWindow()); // it goes with the main window
        m_folder.reset();
        // std::exchange moves the guard out, so it is destroyed at the end of this statement,
        // after closed() has been read.
        QCOMPARE(std::exchange(m_guard, nullptr)->closed(), QStringList());
    }

    // switchFileAfter shows that only a missing switch file is written at start-up, with
    // "Yes\r\n"; any existing content is left byte for byte.
    void startUp_data()
    {
        QTest::addColumn<QByteArray>("switchFile");
        QTest::addColumn<bool>("welcomeShown");
        QTest::addColumn<QByteArray>("switchFileAfter");
        QTest::newRow("first run, no switch file") << kMissing << true << QByteArray("Yes\r\n");
        QTest::newRow("switched off") << QByteArray("No \r\n") << false << QByteArray("No \r\n");
        QTest::newRow("empty file") << QByteArray() << true << QByteArray();
        QTest::newRow("Yes") << QByteArray("Yes\r\n") << true << QByteArray("Yes\r\n");
        QTest::newRow("only the first three count") << QByteArray("Yesterday") << true << QByteArray("Yesterday");
        QTest::newRow("case counts") << QByteArray("yes\r\n") << false << QByteArray("yes\r\n");
        QTest::newRow("anything else") << QByteArray("No") << false << QByteArray("No");
    }
    void startUp()
    {
        QFETCH(QByteArray, switchFile);
        QFETCH(bool, welcomeShown);
        QFETCH(QByteArray, switchFileAfter);
        // Written as "1\r\n" so the expected "0\r\n" afterwards proves the start-up rewrote the
        // flag.
        m_folder->write(kFlag, "1\r\n");
        start(switchFile);

        // The editor starts with "<html>", the caret after its sixth character, and nothing
        // selected.
        QCOMPARE(editor()->text(), QStringLiteral("<html>"));
        QCOMPARE(editor()->caretPosition(), 6);
        QCOMPARE(editor()->selectionLength(), 0);
        QCOMPARE(m_folder->read(kCopy), QByteArray("<html>\r\n"));
        QCOMPARE(m_folder->read(kFlag), QByteArray("0\r\n"));
        QCOMPARE(m_folder->read(kSwitch), switchFileAfter);
        QVERIFY(!FormPrompts::formOpened(*m_window));
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->isMaximized());
        // The status bar clock panel is expected to be named "Date".
        QCOMPARE(m_window->clock()->panel()->objectName(), QStringLiteral("Date"));
        // The splash must already be hidden when startUp returns.
        QVERIFY(!visibleTopLevel(QStringLiteral("frmSplash")));

        // The welcome window was loaded either way, on the reference page.
        QWidget *welcome = welcomeWindow();
        QVERIFY(welcome);
        auto *reference = welcome->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        // The browser loads asynchronously, so the address is polled for up to 10 seconds rather
        // than read once.
        QTRY_COMPARE_WITH_TIMEOUT(reference->url(),
                                  QUrl::fromLocalFile(m_folder->file(QStringLiteral("Tagsmith Reference.html"))),
                                  10000);
        // The main window is disabled exactly while the welcome window is shown.
        QCOMPARE(welcome->isVisible(), welcomeShown);
        QCOMPARE(m_window->isEnabled(), !welcomeShown);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->preview()->url(), Preview::previewCopyUrl(), 10000);

        // With the box left unchecked, the button enables the main window and drops the welcome
        // window, but leaves the switch file as it was.
        if (welcomeShown) {
            QTest::mouseClick(welcome->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
            QVERIFY(m_window->isEnabled());
            QVERIFY(!welcomeWindow());
            QCOMPARE(m_folder->read(kSwitch), switchFileAfter); // unchecked: untouched
        }
    }

    void welcomeWindowContent()
    {
        start(kMissing);
        QWidget *welcome = welcomeWindow();
        QCOMPARE(welcome->objectName(), QStringLiteral("frmReference"));
        QCOMPARE(welcome->windowTitle(), QStringLiteral("Welcome to Tagsmith 1.00"));
        QCOMPARE(welcome->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Welcome To Tagsmith"));
        QCOMPARE(welcome->findChild<QLabel *>(QStringLiteral("Label2"))->text(),
                 QStringLiteral("Welcome to Tagsmith. The screen below shows the Tagsmith reference. Read through it "
                                "to get a feel for Tagsmith. If you do not want this dialog to come up again, click "
                                "Do not show again."));
        auto *box = welcome->findChild<QCheckBox *>(QStringLiteral("Check1"));
        QCOMPARE(box->text(), QStringLiteral("Do not show again"));
        QVERIFY(!box->isChecked());
        QCOMPARE(welcome->findChild<QPushButton *>(QStringLiteral("Command1"))->text(),
                 QStringLiteral("Continue To Tagsmith"));
        QVERIFY(welcome->isEnabled());
    }

    // Both ways of closing (the button or a plain close) apply the box: checked writes "No \r\n",
    // unchecked writes "Yes\r\n".
    void closingTheWelcomeWindow_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QByteArray>("switchFileAfter");
        QTest::newRow("button, checked") << false << true << true << QByteArray("No \r\n");
        QTest::newRow("close control, checked") << false << false << true << QByteArray("No \r\n");
        QTest::newRow("button, unchecked") << false << true << false << QByteArray("Yes\r\n");
        QTest::newRow("close control, unchecked") << false << false << false << QByteArray("Yes\r\n");
        QTest::newRow("from the menu, checked") << true << true << true << QByteArray("No \r\n");
        QTest::newRow("from the menu, close control, unchecked") << true << false << false << QByteArray("Yes\r\n");
    }
    void closingTheWelcomeWindow()
    {
        QFETCH(bool, fromMenu);
        QFETCH(bool, byButton);
        QFETCH(bool, checked);
        QFETCH(QByteArray, switchFileAfter);
        start(kMissing);
        // Closes the start-up's welcome window, waits until the registry has dropped it, then
        // reopens it from the menu, so the closing steps are also tested on a window opened later.
        if (fromMenu) {
            welcomeWindow()->close();
            QTRY_VERIFY(!welcomeWindow());
            menuEntry("mnuref")->trigger();
        }
        QWidget *welcome = welcomeWindow();
        QVERIFY(welcome && welcome->isVisible());
        // A first run has already written "Yes\r\n", so any change seen later comes from closing
        // the window.
        QCOMPARE(m_folder->read(kSwitch), QByteArray("Yes\r\n"));
        if (checked) {
            auto *box = welcome->findChild<QCheckBox *>(QStringLiteral("Check1"));
            // Clicks 8 pixels from the box's left edge, halfway down its height.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); // on its square
            QVERIFY(box->isChecked());
        }
        if (byButton)
            QTest::mouseClick(welcome->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        else
            QVERIFY(welcome->close()); // as the window's close control does
        QCOMPARE(m_folder->read(kSwitch), switchFileAfter);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->isEnabled());
        QVERIFY(!welcomeWindow());
    }

    // The browser engine starts once the start-up is done and the windows
    // are on the screen; the preview and the welcome window's browser then
    // go to their pages, and the main window stays the window it was (on a
    // display that draws through OpenGL it would otherwise be made anew).
    void browsersStartAfterTheStartUp_data()
    {
        QTest::addColumn<QByteArray>("switchFile");
        QTest::newRow("welcome window kept away") << QByteArray("No \r\n");
        QTest::newRow("welcome window shown") << QByteArray("Yes\r\n");
    }
    void browsersStartAfterTheStartUp()
    {
        QFETCH(QByteArray, switchFile);
        start(switchFile);
        // Recorded before any page loads; the last check requires that loading the browsers kept
        // the same native window.
        const WId window = m_window->winId();
        auto *reference = welcomeWindow()->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        // Right after startUp neither view has a page yet: the preview reports none, and the
        // reference view has no QWebEnginePage as a direct child.
        QVERIFY(!m_window->preview()->hasPage());
        QVERIFY(!reference->findChild<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly));
        // Nothing here asks the views for their address before they have
        // loaded: asking makes a page.
        QSignalSpy loaded(m_window->preview(), &QWebEngineView::loadFinished);
        QSignalSpy referenceLoaded(reference, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(20000));
        // The reference may finish while the test waits on the preview, so a load already counted
        // is accepted before waiting again.
        QVERIFY(referenceLoaded.count() > 0 || referenceLoaded.wait(20000));
        QCOMPARE(m_window->preview()->url(), Preview::previewCopyUrl());
        QCOMPARE(reference->url(), QUrl::fromLocalFile(m_folder->file(QStringLiteral("Tagsmith Reference.html"))));
        QCOMPARE(m_window->winId(), window);
    }

    // A page the preview is sent to before the start-up's own refresh has
    // come (a web page named on the command line) stays in the preview.
    void pageSentBeforeTheStartUpsRefreshStays()
    {
        // "No \r\n" keeps the welcome window hidden, so only the preview's load is in play.
        start("No \r\n");
        m_folder->write(QStringLiteral("elsewhere.html"), "<html><p>elsewhere</p></html>");
        const QUrl elsewhere = QUrl::fromLocalFile(m_folder->file(QStringLiteral("elsewhere.html")));
        QSignalSpy loaded(m_window->preview(), &QWebEngineView::loadFinished);
        // Sent right after start-up returns, before the start-up's own refresh has reached the
        // preview.
        m_window->preview()->load(elsewhere);
        auto *reference = welcomeWindow()->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        // The last of the start-up's steps has run.
        QTRY_VERIFY_WITH_TIMEOUT(reference->findChild<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly), 10000);
        QVERIFY(loaded.count() > 0 || loaded.wait(10000));
        // Gives a late start-up refresh 200 ms to replace the address, had it been going to.
        QTest::qWait(200);
        QCOMPARE(m_window->preview()->url(), elsewhere);
    }

    void referenceShowsTheWindowLoadedAtStart()
    {
        start("No \r\n");
        QWidget *loaded = welcomeWindow();
        QVERIFY(loaded && !loaded->isVisible());
        menuEntry("mnuref")->trigger();
        QCOMPARE(welcomeWindow(), loaded);
        QVERIFY(loaded->isVisible());
        // Choosing it again keeps the one window, with its box as it is.
        loaded->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        menuEntry("mnuref")->trigger();
        QCOMPARE(welcomeWindow(), loaded);
        QVERIFY(loaded->findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
        // Counts the visible frmReference windows; more than one would mean the menu made a second
        // window.
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            open += w->objectName() == QLatin1String("frmReference") && w->isVisible();
        QCOMPARE(open, 1);
    }

    // As the rows show, the name is trimmed and upper-cased after "Licensed To:  " (two spaces). A
    // null name gives "Licensed To: " with one space.
    void splashUserLine_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("line");
        QTest::newRow("name") << "alice" << "Licensed To:  ALICE";
        QTest::newRow("blanks trimmed, inner kept") << "  Bob Smith " << "Licensed To:  BOB SMITH";
        QTest::newRow("system cannot tell") << QString() << "Licensed To: ";
    }
    void splashUserLine()
    {
        QFETCH(QString, user);
        QFETCH(QString, line);
        QCOMPARE(SplashWindow::userLine(user), line);
    }

    void splashShowsTheLoggedOnUserAndAnimates()
    {
        // USER is changed only around the constructor and restored right after, so the label shows
        // the name the splash read while being built.
        const QByteArray saved = qgetenv("USER");
        qputenv("USER", " carol ");
        SplashWindow splash;
        qputenv("USER", saved);
        QCOMPARE(splash.objectName(), QStringLiteral("frmSplash"));
        QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("lblLicenseTo"))->text(),
                 QStringLiteral("Licensed To:  CAROL"));
        QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("lblProductName"))->text(), QStringLiteral("Tagsmith 1.00"));
        auto *load = splash.findChild<QLabel *>(QStringLiteral("lblload"));
        QCOMPARE(load->text(), QStringLiteral("Loading..."));
        auto *timer = splash.findChild<QTimer *>(QStringLiteral("Timer2"));
        // A 250 ms tick. The label starts at "Loading...", and the ticks cycle the dots 0, 1, 2,
        // 3, 0, 1.
        QCOMPARE(timer->interval(), 250);
        // Connected after the splash's own handler, so it sees each tick's text.
        QStringList seen;
        connect(timer, &QTimer::timeout, this, [&] { seen << load->text(); });
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 6, 10000);
        QCOMPARE(seen.mid(0, 6), QStringList({"Loading", "Loading.", "Loading..", "Loading...", "Loading",
                                              "Loading."}));
    }

    void shutdown_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::addColumn<QStringList>("answers");
        // Dialog titles are not compared, so "*" stands for whatever title the file dialog has.
        QTest::addColumn<QStringList>("titles"); // "*" for the file dialog
        QTest::addColumn<QString>("savedAs");    // where the text ends up, if anywhere
        QTest::addColumn<QString>("goneBefore"); // a state file removed before the quit
        const QStringList no{"No"};
        QTest::newRow("close, No") << false << no << QStringList{"Save"} << "" << "";
        QTest::newRow("Exit, No") << true << no << QStringList{"Save"} << "" << "";
        QTest::newRow("Yes, dialog cancelled") << false << QStringList{"Yes", "cancel"} << QStringList{"Save", "*"}
                                               << "" << "";
        QTest::newRow("Yes, saved") << true << QStringList{"Yes", "good"} << QStringList{"Save", "*"} << "good"
                                    << "";
        // The save fails, the "Tagsmith" box is acknowledged with OK, and the Save question comes
        // again, answered No this time.
        QTest::newRow("Yes, save fails, then No")
            << false << QStringList{"Yes", "bad", "OK", "No"} << QStringList{"Save", "*", "Tagsmith", "Save"} << ""
            << "";
        QTest::newRow("Yes, save fails, then another file")
            << true << QStringList{"Yes", "bad", "OK", "Yes", "good"}
            << QStringList{"Save", "*", "Tagsmith", "Save", "*"} << "good" << "";
        // The quit must still end once and leave no state file behind, even when one is missing
        // beforehand.
        QTest::newRow("preview copy already gone") << false << no << QStringList{"Save"} << "" << kCopy;
        QTest::newRow("flag file already gone") << false << no << QStringList{"Save"} << "" << kFlag;
    }
    void shutdown()
    {
        QFETCH(bool, byExit);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, titles);
        QFETCH(QString, savedAs);
        QFETCH(QString, goneBefore);
        start("No \r\n");
        // Set without a line ending; the saved file is expected to end in "\r\n".
        editor()->SetSourceText(QStringLiteral("<html><body>keep me"));
        if (!goneBefore.isEmpty())
            QVERIFY(QFile::remove(m_folder->file(goneBefore)));

        QTemporaryDir documents;
        const QString good = documents.filePath(QStringLiteral("page.html"));
        // "notafolder" is a plain file, so a path beneath it cannot be created and the save to it
        // fails.
        m_folder->write(QStringLiteral("notafolder"), "x");
        const QString bad = m_folder->file(QStringLiteral("notafolder")) + QStringLiteral("/page.html");
        QList<ModalAnswers::Action> actions;
        for (const QString &a : answers) {
            if (a == QLatin1String("cancel"))
                actions << pressCancel();
            else if (a == QLatin1String("good"))
                actions << typePath(good);
            else if (a == QLatin1String("bad"))
                actions << typePath(bad);
            else
                actions << pressButton(a);
        }
        // One more answer that must never be needed: nothing else comes up.
        actions << pressCancel();
        ModalAnswers modals(actions);
        if (byExit)
            menuEntry("mnuExit")->trigger();
        else
            m_window->close();

        // The extra cancel answer is not counted here, so a question beyond the expected ones
        // makes this count too high.
        QCOMPARE(modals.answered(), answers.size());
        QStringList seen = modals.titles();
        // The loop is bounded by both lists, so a shorter list of seen titles fails at the
        // comparison below instead of indexing past its end.
        for (qsizetype i = 0; i < titles.size() && i < seen.size(); ++i)
            if (titles[i] == QLatin1String("*"))
                seen[i] = QStringLiteral("*");
        QCOMPARE(seen, titles);
        for (qsizetype i = 0; i < titles.size(); ++i) {
            if (titles[i] == QLatin1String("Save"))
                QCOMPARE(modals.texts().at(i), QStringLiteral("Save document before quitting?"));
            if (titles[i] == QLatin1String("Tagsmith"))
                QVERIFY(modals.texts().at(i).contains(QDir::toNativeSeparators(bad)));
        }
        QCOMPARE(m_ended->count(), 1);
        QCOMPARE(QFile::exists(good), savedAs == QLatin1String("good"));
        if (!savedAs.isEmpty()) {
            QFile saved(good);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), QByteArray("<html><body>keep me\r\n"));
        }
        QVERIFY(!QFile::exists(m_folder->file(kCopy)));
        QVERIFY(!QFile::exists(m_folder->file(kFlag)));
        // Quitting leaves the switch file as it is.
        QCOMPARE(m_folder->read(kSwitch), QByteArray("No \r\n"));
    }

    // Asks for closing again from inside the first question; only one question may come up, and
    // the program ends once.
    void closeWhileAskingAsksNothingMore()
    {
        start("No \r\n");
        MainWindow *window = m_window.get();
        ModalAnswers modals({[window](QWidget *question) {
                                 window->close(); // the system asks again
                                 pressButton(QStringLiteral("No"))(question);
                             },
                             pressCancel()});
        m_window->close();
        QCOMPARE(modals.answered(), 1);
        QCOMPARE(m_ended->count(), 1);
    }

    // Closing the main window neither applies the welcome window's box nor closes it. That window
    // is torn down only in cleanup, together with the main window.
    void endingLeavesOtherWindowsAsTheyAre()
    {
        // First run: the welcome window holds the main window disabled.
        start(kMissing);
        QWidget *welcome = welcomeWindow();
        welcome->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        QVERIFY(!m_window->isEnabled());
        ModalAnswers modals({pressButton(QStringLiteral("No")), pressCancel()});
        m_window->close();
        QCOMPARE(modals.answered(), 1);
        QCOMPARE(m_ended->count(), 1);
        // The welcome window ran none of its closing steps.
        QCOMPARE(m_folder->read(kSwitch), QByteArray("Yes\r\n"));
        QCOMPARE(welcomeWindow(), welcome);
        QVERIFY(welcome->isVisible());
    }

    // The program folder points at a path that does not exist, so ProgramFolder::init moves the
    // state files elsewhere. init must run before the window is built so that start-up writes
    // there.
    void unwritableProgramFolderStillEdits()
    {
        // A program folder that cannot take files: the state files move.
        qputenv("TAGSMITH_PROGRAM_FOLDER", m_folder->file(QStringLiteral("no/such/folder")).toUtf8());
        ProgramFolder::init();
        const QString notice = ProgramFolder::relocationNotice();
        QVERIFY(!notice.isEmpty());
        const QString moved = ProgramFolder::statePath(kSwitch);
        QVERIFY(!moved.startsWith(m_folder->path()));
        // Removing the moved switch file makes this a first run, which is why the welcome window
        // is closed before typing.
        QFile::remove(moved);
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
        QCOMPARE(m_window->notices()->text(QStringLiteral("folder")), notice);
        QVERIFY(notice.contains(QDir::toNativeSeparators(QFileInfo(moved).path())));
        welcomeWindow()->close();
        QVERIFY(m_window->isEnabled());
        editor()->setFocus();
        // The caret sits after "<html>", so the typed tag follows it, and the preview copy at the
        // moved path is rewritten to match.
        QTest::keyClicks(editor(), QStringLiteral("<p>"));
        QCOMPARE(editor()->text(), QStringLiteral("<html><p>"));
        QFile copy(ProgramFolder::statePath(kCopy));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("<html><p>\r\n"));
        // The moved state files lie outside the sandbox, so cleanup would not remove them; they
        // are deleted here.
        for (const QString &name : {kSwitch, kCopy, kFlag})
            QFile::remove(ProgramFolder::statePath(name));
    }
};

int main(int argc, char *argv[])
{
    // TestSupport::initMain runs before the QApplication is built.
    TestSupport::initMain();
    QApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
