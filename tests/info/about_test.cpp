/*
 * Checks the About box reached from the main window's menu action: its caption, window flags,
 * fixed size, label and button texts, that OK, Enter and Esc each close it, and what its System
 * Info button does. For that button, a fake registry and a fake starter are handed to
 * AboutWindow::open. Each row can then set the registry values and the tool file, and compare the
 * lookups made, the programs started and whether a message box was answered. ModalAnswers is set
 * up before each click that is expected to raise a modal message, so that message gets its answer.
 */
#include "info/aboutwindow.h"
#include "shell/mainwindow.h"
#include "shell/kit/windowkit.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {
const QString kFirstKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH");
const QString kSecondKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO");
using Values = QHash<QString, QString>; // "key name|value name" -> text
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// A registry that holds the values given, each as "key name|value name",
// under HKEY_LOCAL_MACHINE, and notes every lookup.
class FakeRegistry : public SysInfo::Registry
{
public:
    explicit FakeRegistry(Values values) : m_values(std::move(values)) {}
    SysInfo::KeyValue getKeyValue(SysInfo::RootKey root, const QString &keyName,
                                  const QString &valueName) const override
    {
        const QString key = keyName + QLatin1Char('|') + valueName;
        // Every lookup is noted before the root and key checks, found or not, so startSysInfo can
        // compare both the order and the number of lookups.
        lookups << key;
        // Another root or an unknown key gives a default KeyValue, the case the rows call nothing
        // found.
        if (root != SysInfo::RootKey::LocalMachine || !m_values.contains(key))
            return {};
        return {true, m_values.value(key)};
    }
    // Mutable because getKeyValue is const but still has to record each call.
    mutable QStringList lookups;

private:
    Values m_values;
};

// Starts nothing: it notes each program asked for and answers with the fixed result given when it
// was made.
class FakeStarter : public SysInfo::Starter
{
public:
    explicit FakeStarter(bool succeeds) : m_succeeds(succeeds) {}
    bool start(const QString &program) override
    {
        started << program;
        return m_succeeds;
    }
    QStringList started;

private:
    bool m_succeeds;
};

} // namespace

class AboutTest : public EditorTestCase
{
    Q_OBJECT

    void openFromMenu()
    {
        // The action is found by its object name, so renaming it in the main window makes every
        // test here fail.
        QAction *action = m_window->findChild<QAction *>(QStringLiteral("mnuaboutprogram"));
        QVERIFY(action);
        action->trigger();
        // A plain member rather than a slot, so QtTest does not run it as a test of its own.
        QVERIFY(openWindow(AboutWindow::name));
    }

private slots:
    void texts()
    {
        openFromMenu();
        QWidget *w = openWindow(AboutWindow::name);
        QVERIFY(w->isVisible());
        // The short caption, made when the box loads.
        QCOMPARE(w->windowTitle(), QStringLiteral("About Tagsmith"));
        const auto flags = w->windowFlags();
        // The mask keeps only the window type, leaving out hint bits such as those for the title
        // bar buttons.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(w->minimumSize(), w->maximumSize()); // a fixed border
        QVERIFY(!w->isModal());

        auto *title = control<QLabel>(openWindow(AboutWindow::name), QStringLiteral("lblTitle"));
        QCOMPARE(title->text(), QStringLiteral("Tagsmith"));
        QVERIFY(title->alignment() & Qt::AlignHCenter);
        const QFont font = title->font();
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        // An exact comparison, so the font must be set to 22.5 points and not rounded.
        QCOMPARE(font.pointSizeF(), 22.5);
        QVERIFY(font.bold() && font.italic() && font.underline());
        QCOMPARE(textOf<QLabel>(openWindow(AboutWindow::name), QStringLiteral("lblVersion")),
                 QStringLiteral("Version 1.00"));
        QCOMPARE(textOf<QLabel>(openWindow(AboutWindow::name), QStringLiteral("lblDescription")),
                 QStringLiteral("Tagsmith 1.00 was designed to assist you in all your HTML development needs. Use "
                                "this program freely. It is suggested that you read the Tagsmith Reference located in "
                                "the path you installed this program."));
        QCOMPARE(textOf<QLabel>(openWindow(AboutWindow::name), QStringLiteral("lblDisclaimer")), QString());
        auto *icon = control<QLabel>(openWindow(AboutWindow::name), QStringLiteral("picIcon"));
        QVERIFY(icon);
        QVERIFY(!icon->pixmap().isNull());
        QCOMPARE(textOf<QPushButton>(openWindow(AboutWindow::name), QStringLiteral("cmdOK")), QStringLiteral("OK"));
        QCOMPARE(textOf<QPushButton>(openWindow(AboutWindow::name), QStringLiteral("cmdSysInfo")),
                 QStringLiteral("&System Info..."));

        // The command again brings the same box forward.
        openFromMenu();
        // A second trigger must bring back the very widget held in w, not a new box.
        QCOMPARE(openWindow(AboutWindow::name), w);
    }

    void closing_data()
    {
        // 0 marks the row that clicks OK; the other rows hold the Qt key code sent to the box.
        QTest::addColumn<int>("key"); // 0: a click on OK
        QTest::newRow("OK") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void closing()
    {
        QFETCH(int, key);
        openFromMenu();
        QWidget *w = openWindow(AboutWindow::name);
        // The box is made active and waited for so that the key press reaches it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (key == 0)
            QTest::mouseClick(control<QPushButton>(openWindow(AboutWindow::name), QStringLiteral("cmdOK")), Qt::LeftButton);
        else
            QTest::keyClick(w, Qt::Key(key));
        // QTRY because the box may go away only after the event loop has run.
        QTRY_VERIFY(!openWindow(AboutWindow::name));
    }

    // The three ways of "System Info...", with the registry values and the
    // tool file as given. "<folder>" stands for a real folder of the test.
    void startSysInfo_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("toolFile"); // "file", "folder" or "none" in <folder>
        QTest::addColumn<bool>("startSucceeds");
        QTest::addColumn<QStringList>("lookups");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<bool>("message");
        // For rows where the first key gives nothing and the second key is looked up after it.
        const QStringList both{kFirstKey, kSecondKey};
        const QString tool = QStringLiteral("<folder>/MSINFO32.EXE");
        QTest::newRow("found at the first key: the second is never looked up")
            << Values{{kFirstKey, "/opt/tools/msinfo"}, {kSecondKey, "<folder>"}} << "file" << true
            << QStringList{kFirstKey} << QStringList{"/opt/tools/msinfo"} << false;
        QTest::newRow("found at the second key, tool file there")
            << Values{{kSecondKey, "<folder>"}} << "file" << true << both << QStringList{tool} << false;
        QTest::newRow("found at the second key, no tool file")
            << Values{{kSecondKey, "<folder>"}} << "none" << true << both << QStringList() << true;
        // A folder named like the tool does not count as the tool, so nothing is started and the
        // message shows.
        QTest::newRow("found at the second key, a folder of the tool's name")
            << Values{{kSecondKey, "<folder>"}} << "folder" << true << both << QStringList() << true;
        QTest::newRow("nothing found") << Values() << "file" << true << both << QStringList() << true;
        // The first key is found and its program is asked for, but the start reports failure,
        // which must still end in the message.
        QTest::newRow("found, but the start fails")
            << Values{{kFirstKey, "/no/such/program"}} << "none" << false << QStringList{kFirstKey}
            << QStringList{"/no/such/program"} << true;
    }
    void startSysInfo()
    {
        QFETCH(Values, values);
        QFETCH(QString, toolFile);
        QFETCH(bool, startSucceeds);
        QFETCH(QStringList, lookups);
        QFETCH(QStringList, started);
        QFETCH(bool, message);
        QTemporaryDir folder;
        const QString toolPath = folder.filePath(QStringLiteral("MSINFO32.EXE"));
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. The fake starter never reads the file, so no contents are needed.
        if (toolFile == QLatin1String("file"))
            QFile(toolPath).open(QIODevice::WriteOnly);
        else if (toolFile == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(toolPath));
        // The temporary folder's path is known only at run time, so the placeholder is replaced
        // both in the registry values and in the expected starts.
        for (QString &value : values)
            value.replace(QStringLiteral("<folder>"), folder.path());
        started.replaceInStrings(QStringLiteral("<folder>"), folder.path());

        FakeRegistry registry(values);
        FakeStarter starter(startSucceeds);
        QVERIFY(AboutWindow::open(*m_window, registry, starter));
        // The answer is registered before the click because the modal message would otherwise
        // block the test inside the click.
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        QTest::mouseClick(control<QPushButton>(openWindow(AboutWindow::name), QStringLiteral("cmdSysInfo")), Qt::LeftButton);

        QCOMPARE(registry.lookups, lookups);
        QCOMPARE(starter.started, started);
        // Exactly one message is expected in the rows that mark one, and none in the others.
        QCOMPARE(answers.answered(), message ? 1 : 0);
        if (message) {
            QCOMPARE(answers.texts(), QStringList{kUnavailable});
            QCOMPARE(answers.titles(), QStringList{QStringLiteral("Tagsmith")});
        }
        QVERIFY(openWindow(AboutWindow::name)); // the box stays open either way
        // The box is closed and waited for, so the next row does not find the box left from this
        // one.
        openWindow(AboutWindow::name)->close();
        QTRY_VERIFY(!openWindow(AboutWindow::name));
    }

    // This system keeps no registry: the menu's box always ends in the
    // message.
    void systemWithoutRegistry()
    {
        openFromMenu();
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        // The box opened from the menu uses the system's own registry, which on this system gives
        // nothing at either key.
        QTest::mouseClick(control<QPushButton>(openWindow(AboutWindow::name), QStringLiteral("cmdSysInfo")), Qt::LeftButton);
        QCOMPARE(answers.texts(), QStringList{kUnavailable});
    }

    // The system's starter says whether the program could be started.
    void systemStarter()
    {
        QVERIFY(!SysInfo::systemStarter().start(QStringLiteral("/no/such/program")));
        // Succeeds because the program exists here and can be started; its exit is not what is
        // checked.
        QVERIFY(SysInfo::systemStarter().start(QStringLiteral("/bin/true")));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    // The QApplication is made before the test object, since the tests create widgets and windows.
    QApplication app(argc, argv);
    AboutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "about_test.moc"
