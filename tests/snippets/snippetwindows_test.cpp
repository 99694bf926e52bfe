// What every snippet window shares: it opens from its menu entry or toolbar
// button, exists once, and keeps its fields while it is open.
#include "tests/support/controls.h"

using namespace TestSupport;

// Runs each row of a command table against the rules that all snippet windows share. A window
// named twice in the table is reached once through a menu entry and once through a toolbar button.
class SnippetWindowsTest : public EditorTestCase
{
    Q_OBJECT

    static int instances(const QString &name)
    {
        // The bool adds as 0 or 1, so only visible top-level widgets with this object name count.
        // A closed window that still exists is hidden and counts for nothing.
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->objectName() == name && w->isVisible();
        return n;
    }

private slots:

    void openedOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        // Columns are the command's object name, the window's object name, its exact title and a
        // text field used to prove that contents survive. Titles are compared exactly, so a
        // trailing space counts.
        QTest::newRow("Add Te&xt") << "mnuaddtext" << "Form2" << "Add Text" << "txttext";
        // Toolbar rows share their window and field with the menu row, so both routes must reach
        // the same single window.
        QTest::newRow("toolbar Addtext") << "Addtext" << "Form2" << "Add Text" << "txttext";
        QTest::newRow("In&sert Numerical List") << "mnubullet" << "Form33" << "Nubered List" << "txtitem";
        QTest::newRow("Im&plement Bullet List") << "mnuimplement" << "Form34" << "Bullet List" << "txtitem";
        QTest::newRow("Add &Fraction") << "mnufraction" << "Form41" << "Fraction Adder" << "txtnum";
        QTest::newRow("&Insert Script") << "mnuInsertScript" << "Form7" << "Insert Script" << "Text1";
        QTest::newRow("toolbar Addscript") << "Addscript" << "Form7" << "Insert Script" << "Text1";
        QTest::newRow("Implement &Java Applet") << "mnujava" << "Form38" << "Java Applet " << "txtsource";
        QTest::newRow("Add &Image") << "mnuaddimage" << "Form4" << "Add Image" << "txtimgloc";
        QTest::newRow("toolbar Insertimage") << "Insertimage" << "Form4" << "Add Image" << "txtimgloc";
        QTest::newRow("Add &Hyperlink") << "mnuaddlink" << "Form8" << "Link Creator" << "txtlinkto";
        QTest::newRow("toolbar AddHyperLink") << "AddHyperLink" << "Form8" << "Link Creator" << "txtlinkto";
        QTest::newRow("&Create E-mail Link") << "mnucreateemail" << "Form9" << "E-mail Link Creator" << "txtaddress";
        QTest::newRow("Add Image Lin&k") << "mnuimagelink" << "Form36" << "Add Image Link" << "Text1";
        QTest::newRow("Create &Table") << "mnucreatetable" << "Form37" << "Insert Table" << "txtitem";
        QTest::newRow("toolbar Table") << "Table" << "Form37" << "Insert Table" << "txtitem";
    }
    // A second command brings the open window forward with its fields as
    // they are; once closed, the window comes back fresh.
    void openedOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        trigger(command);
        QWidget *w = openWindow(name);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // The window must not be modal, so the editor stays usable while it is open.
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), caption);
        type(w, field, QStringLiteral("kept"));

        trigger(command);
        QCOMPARE(openWindow(name), w);
        // A count of one proves that no second copy was made behind the first.
        QCOMPARE(instances(name), 1);
        QCOMPARE(fieldText(w, field), QStringLiteral("kept"));

        w->close();
        // No polling here: each of these windows is expected to be gone as soon as close()
        // returns.
        QVERIFY(!openWindow(name));
        trigger(command);
        QWidget *fresh = openWindow(name);
        QVERIFY(fresh);
        QCOMPARE(instances(name), 1);
        // The reopened window starts with an empty field.
        QCOMPARE(fieldText(fresh, field), QString());
    }

    // The window centres itself on the screen when it first shows.
    void centred_data() { openedOnce_data(); }
    void centred()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        trigger(command);
        QWidget *w = openWindow(name);
        QVERIFY(w);
        const QRect screen = w->screen()->geometry();
        const QRect frame = w->frameGeometry();
        // A one-pixel slack absorbs integer halving. For example, a 1920-wide screen has centre
        // 959 while a 301-wide frame has centre 150 from its left edge.
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
    }

    // An option button reached with the keyboard is selected, as a click
    // would select it.
    void optionReachedByTabIsSelected_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("option");
        // from names the control just before option in the tab order.
        QTest::newRow("applet alignment") << "mnujava" << "Form38" << "txtwidth" << "Option2";
        QTest::newRow("list alignment") << "mnubullet" << "Form33" << "txtitem" << "Option1";
        QTest::newRow("image link alignment") << "mnuimagelink" << "Form36" << "txtlinkto" << "optleft";
    }
    void optionReachedByTabIsSelected()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, option);
        trigger(command);
        QWidget *w = openWindow(name);
        QVERIFY(w);
        // Keyboard focus only moves inside the active window, so the test waits until the window
        // is active before pressing Tab.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWidget *field = control(w, from);
        auto *radio = control<QRadioButton>(w, option);
        QVERIFY2(field && radio, qPrintable(from + QLatin1Char(' ') + option));
        field->setFocus();
        // The option starts unchecked, so a check afterwards can only come from the Tab.
        QVERIFY(!radio->isChecked());
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(w->focusWidget(), control(w, option));
        QVERIFY(radio->isChecked());
    }

};

// initMain runs before QApplication is built; qExec then runs every private slot, each one after
// its _data table.
int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    SnippetWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "snippetwindows_test.moc"
