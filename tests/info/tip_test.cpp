/*
 * Tests the Tip of the Day window: whether the menu command shows it, which depends on the stored
 * "Options/Show Tips at Startup" setting, and how tips are read from TIPOFDAY.TXT in the program
 * folder and picked. TipWindow::open takes a random source, and sequence() hands it fixed numbers
 * in turn, so each load and each "Next Tip" gives a known tip. storedOnDisk reads the setting from
 * a copy of the settings file, so a value held only in memory does not count as stored. writeTips
 * either writes the tips file or, for the kMissing marker, deletes it.
 */
#include "info/tipwindow.h"
#include "shell/files/usersettings.h"
#include "shell/mainwindow.h"
#include "shell/kit/windowkit.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace TestSupport;

namespace {
// The tips file in the program folder, which the window reads lines from.
const QString kTips = QStringLiteral("TIPOFDAY.TXT");
const QByteArray kMissing = "<missing>"; // no tips file at all

// A random source that gives these numbers in turn, the last one again
// when they run out.
TipWindow::Random sequence(const QList<double> &values)
{
    // Held through a shared_ptr so every copy of the returned callable advances the same position.
    auto next = std::make_shared<qsizetype>(0);
    // Clamped to the last value: sequence({0.5}) gives 0.5 on every call, and {0.0, 0.9, 0.9}
    // gives 0.0, then 0.9 from then on.
    return [values, next] { return values.at(qMin((*next)++, values.size() - 1)); };
}

QString tipText()
{
    auto *label = control<QLabel>(openWindow(TipWindow::name), QStringLiteral("lblTipText"));
    // A placeholder instead of a null dereference, so a QCOMPARE failure shows plainly that no
    // window was open.
    return label ? label->text() : QStringLiteral("<no tip window>");
}

// The setting as it stands in the store's file on disk, read from a copy so
// that nothing the program holds in memory answers instead.
QString storedOnDisk()
{
    const QString file = UserSettings::store()->fileName();
    // No file yet means nothing was ever synced; firstOpening expects this at the start.
    if (!QFile::exists(file))
        return QStringLiteral("<no store>");
    QTemporaryDir dir;
    // A copy read by a fresh QSettings, so the program's QSettings object, with its in-memory
    // values, cannot supply the answer.
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    QFile::copy(file, copy);
    return QSettings(copy, QSettings::IniFormat)
        .value(QStringLiteral("Options/Show Tips at Startup"), QStringLiteral("<no value>"))
        .toString();
}

void storeSetting(const QString &value)
{
    auto settings = UserSettings::store();
    settings->setValue(QStringLiteral("Options/Show Tips at Startup"), value);
    // sync puts the value on disk before the menu command is triggered.
    settings->sync();
}
} // namespace

class TipTest : public EditorTestCase
{
    Q_OBJECT

    void writeTips(const QByteArray &bytes)
    {
        // The kMissing marker means delete the shipped file rather than write these bytes into it.
        if (bytes == kMissing)
            QVERIFY(QFile::remove(m_folder->file(kTips)));
        else
            m_folder->write(kTips, bytes);
    }
    void trigger(const char *name)
    {
        QAction *action = m_window->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY(action);
        action->trigger();
    }

private slots:
    // With no stored setting the menu command shows the window, and its
    // load stores "1".
    void firstOpening()
    {
        QCOMPARE(storedOnDisk(), QStringLiteral("<no store>"));
        trigger("mnutip");
        QWidget *w = openWindow(TipWindow::name);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Tip of the Day"));
        // The window has neither a minimize nor a maximize button.
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Loading the window stores "1" when no setting existed.
        QCOMPARE(storedOnDisk(), QStringLiteral("1"));

        auto *box = control<QCheckBox>(openWindow(TipWindow::name), QStringLiteral("chkLoadTipsAtStartup"));
        QVERIFY(box);
        QVERIFY(box->isChecked());
        QCOMPARE(box->text(), QStringLiteral("&Show Tips at Startup"));
        QCOMPARE(textOf<QPushButton>(openWindow(TipWindow::name), QStringLiteral("cmdOK")), QStringLiteral("OK"));
        QCOMPARE(textOf<QPushButton>(openWindow(TipWindow::name), QStringLiteral("cmdNextTip")),
                 QStringLiteral("&Next Tip"));
        auto *didYouKnow = control<QLabel>(openWindow(TipWindow::name), QStringLiteral("Label1"));
        QVERIFY(didYouKnow);
        QCOMPARE(didYouKnow->text(), QStringLiteral("Did you know..."));
        // Both labels stand in the white picture box.
        auto *picture = control<QWidget>(openWindow(TipWindow::name), QStringLiteral("Picture1"));
        QVERIFY(picture);
        QCOMPARE(didYouKnow->parentWidget(), picture);
        auto *tip = control<QLabel>(openWindow(TipWindow::name), QStringLiteral("lblTipText"));
        QVERIFY(tip);
        QCOMPARE(tip->parentWidget(), picture);
        QCOMPARE(picture->palette().color(QPalette::Window), QColor(Qt::white));

        // The tip is one of the lines of the shipped file.
        const QStringList shipped = QString::fromUtf8(m_folder->read(kTips)).split(QStringLiteral("\r\n"));
        QVERIFY2(shipped.contains(tipText()), qPrintable(tipText()));
    }

    void storedSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("0: switched off") << "0" << false;
        QTest::newRow("1") << "1" << true;
        // Only "0" switches the window off; any other text, even a non-number, counts as on.
        QTest::newRow("not a number counts as on") << "yes" << true;
    }
    void storedSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        storeSetting(stored);
        trigger("mnutip");
        // The window is open exactly when the row expects it.
        QCOMPARE(openWindow(TipWindow::name) != nullptr, shown);
        // When the row expects no window, no visible top-level widget may carry the tip window's
        // name.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(w->objectName() == TipWindow::name && w->isVisible()) || shown);
        // A window that does not open leaves the setting as it was.
        QCOMPARE(storedOnDisk(), shown ? QStringLiteral("1") : stored);
    }

    // The tip shown after loading and after each "Next Tip", for the
    // random numbers given in turn.
    void tips_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<double>>("randoms");
        QTest::addColumn<QStringList>("shown");
        // The largest double below 1.0, to test the top edge of a pick.
        const double justBelowOne = std::nextafter(1.0, 0.0);
        // The expected tips in these rows fit index = floor(random × number of tips). One tip
        // gives index 0 for 0.0, 0.5 and justBelowOne.
        QTest::newRow("one line, every pick") << QByteArray("Only tip\r\n") << QList<double>{0.0, 0.5, justBelowOne}
                                              << QStringList{"Only tip", "Only tip", "Only tip"};
        // "a\r\nb" holds two tips; 0.5 × 2 = 1 picks "b", and 0.0 picks "a".
        QTest::newRow("last line without line break")
            << QByteArray("a\r\nb") << QList<double>{0.5, 0.0} << QStringList{"b", "a"};
        // Three tips, the middle one empty: 0.34 × 3 = 1.02 picks the empty line, and 0.67 × 3 =
        // 2.01 picks "third". A trailing CRLF adds no fourth tip.
        QTest::newRow("an empty line is a tip")
            << QByteArray("first\r\n\r\nthird\r\n") << QList<double>{0.0, 0.34, 0.67, justBelowOne}
            << QStringList{"first", "", "third", "third"};
        // LF, CR and CRLF all end a line: 0.4 × 3 = 1.2 picks "b", and 0.7 × 3 = 2.1 picks "c".
        QTest::newRow("LF and lone CR end lines too")
            << QByteArray("a\nb\rc") << QList<double>{0.0, 0.4, 0.7} << QStringList{"a", "b", "c"};
        // An empty file shows an empty tip both times, and no not-found message.
        QTest::newRow("empty file: nothing shown, no message")
            << QByteArray() << QList<double>{0.5, 0.5} << QStringList{"", ""};
        // A missing file shows the not-found message, and Next Tip leaves it in place.
        QTest::newRow("missing file: the message stays")
            << kMissing << QList<double>{0.5, 0.9}
            << QStringList{TipWindow::notFoundMessage(), TipWindow::notFoundMessage()};
        // The byte 0xE9 is not valid UTF-8 on its own here, and is expected to read as é, as in
        // Windows-1252.
        QTest::newRow("Windows-1252 text")
            << QByteArray("caf\xe9\r\n") << QList<double>{0.2} << QStringList{QStringLiteral("caf\u00e9")};
    }
    void tips()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<double>, randoms);
        QFETCH(QStringList, shown);
        writeTips(file);
        QVERIFY(TipWindow::open(*m_window, sequence(randoms)));
        QCOMPARE(tipText(), shown.first());
        // The first expected tip is the one shown on loading; each later one follows a click on
        // Next Tip.
        for (qsizetype i = 1; i < shown.size(); ++i) {
            QTest::mouseClick(control<QPushButton>(openWindow(TipWindow::name), QStringLiteral("cmdNextTip")),
                              Qt::LeftButton);
            QCOMPARE(tipText(), shown[i]);
        }
    }

    void notFoundMessage()
    {
        // The exact text, CRLF pairs and trailing blank included.
        QCOMPARE(
            TipWindow::notFoundMessage(),
            QStringLiteral("That the TIPOFDAY.TXT file was not found? \r\n\r\nCreate a text file named TIPOFDAY.TXT "
                           "using NotePad with 1 tip per line. Then place it in the same directory as the "
                           "application. "));
    }

    // A file that cannot be read is told as a missing one.
    void unreadableTipsFile()
    {
        QVERIFY(QFile::remove(m_folder->file(kTips)));
        // A folder under the tips file's name exists but cannot be read as a file, and is reported
        // like a missing one.
        QVERIFY(QDir(m_folder->path()).mkdir(kTips));
        QVERIFY(TipWindow::open(*m_window, sequence({0.5})));
        QCOMPARE(tipText(), TipWindow::notFoundMessage());
    }

    // Loading again adds to the list; a path that gives nothing changes
    // neither the list nor the tip on show.
    void loadTipsAgain()
    {
        writeTips("a\r\nb\r\n");
        // Two tips; 0.0 gives "a" on loading, and 0.9 is left for the reload below.
        auto *w = TipWindow::open(*m_window, sequence({0.0, 0.9, 0.9}));
        QCOMPARE(tipText(), QStringLiteral("a"));
        // Both an empty path and a missing file return false and leave the tip on show unchanged.
        QVERIFY(!w->loadTips(QString()));
        QVERIFY(!w->loadTips(m_folder->file(QStringLiteral("no such file"))));
        QCOMPARE(tipText(), QStringLiteral("a"));
        m_folder->write(QStringLiteral("more.txt"), "c\r\n");
        QVERIFY(w->loadTips(m_folder->file(QStringLiteral("more.txt"))));
        // After "c" is added there are three tips, and 0.9 × 3 = 2.7 gives index 2.
        QCOMPARE(tipText(), QStringLiteral("c")); // 3 tips now: 0.9 picks the third
    }

    // Clearing the box stores "0" at once; from then on the menu command
    // shows nothing.
    void clearingTheBox()
    {
        trigger("mnutip");
        auto *box = control<QCheckBox>(openWindow(TipWindow::name), QStringLiteral("chkLoadTipsAtStartup"));
        QVERIFY(box);
        box->setFocus();
        // Space toggles the box, and the change is on disk before the window closes.
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        QCOMPARE(storedOnDisk(), QStringLiteral("0"));
        QVERIFY(openWindow(TipWindow::name)->isVisible());
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(storedOnDisk(), QStringLiteral("1"));
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(storedOnDisk(), QStringLiteral("0"));

        // While it is open the command brings the same window forward.
        QWidget *open = openWindow(TipWindow::name);
        trigger("mnutip");
        QCOMPARE(openWindow(TipWindow::name), open);

        openWindow(TipWindow::name)->close();
        QTRY_VERIFY(!openWindow(TipWindow::name));
        trigger("mnutip");
        // With the stored "0", the menu command opens nothing, and the setting stays "0".
        QVERIFY(!openWindow(TipWindow::name));
        QCOMPARE(storedOnDisk(), QStringLiteral("0"));
    }

    // OK (also by Enter and Esc) closes the window and brings the main
    // window to the front; Enter on "Next Tip" shows another tip instead.
    void closingKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK clicked") << "click";
        // Return and the keypad's Enter are different keys, and both must close the window.
        QTest::newRow("Enter") << "Return";
        QTest::newRow("keypad Enter") << "Enter";
        QTest::newRow("Esc") << "Escape";
    }
    void closingKeys()
    {
        QFETCH(QString, how);
        writeTips("a\r\nb\r\n");
        QWidget *w = TipWindow::open(*m_window, sequence({0.0}));
        // The window must be active for the key clicks below to reach it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (how == QLatin1String("click"))
            QTest::mouseClick(control<QPushButton>(openWindow(TipWindow::name), QStringLiteral("cmdOK")), Qt::LeftButton);
        else
            QTest::keyClick(w, how == QLatin1String("Return")  ? Qt::Key_Return
                               : how == QLatin1String("Enter") ? Qt::Key_Enter
                                                               : Qt::Key_Escape);
        QTRY_VERIFY(!openWindow(TipWindow::name));
        QVERIFY(m_window->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        // Closing by OK, Enter or Esc leaves the stored "1" unchanged.
        QCOMPARE(storedOnDisk(), QStringLiteral("1"));
    }

    void enterOnNextTip()
    {
        writeTips("a\r\nb\r\n");
        // 0.0 picks "a" on loading; 0.9 × 2 = 1.8 picks "b" on the next tip.
        QWidget *w = TipWindow::open(*m_window, sequence({0.0, 0.9}));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *next = control<QPushButton>(openWindow(TipWindow::name), QStringLiteral("cmdNextTip"));
        QVERIFY(next);
        next->setFocus();
        // Return on the focused Next Tip button shows the next tip, and the window stays open.
        QTest::keyClick(next, Qt::Key_Return);
        QCOMPARE(tipText(), QStringLiteral("b"));
        QVERIFY(openWindow(TipWindow::name));
    }

    void closeControlJustCloses()
    {
        trigger("mnutip");
        // Closing through the close control leaves the setting "1", so the menu command opens the
        // window again.
        QVERIFY(openWindow(TipWindow::name)->close());
        QTRY_VERIFY(!openWindow(TipWindow::name));
        QCOMPARE(storedOnDisk(), QStringLiteral("1"));
        trigger("mnutip");
        QVERIFY(openWindow(TipWindow::name));
    }
};

int main(int argc, char *argv[])
{
    // initMain runs before the QApplication is built.
    TestSupport::initMain();
    QApplication app(argc, argv);
    TipTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tip_test.moc"
