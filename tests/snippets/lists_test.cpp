/*
 * Tests the numbered and bullet list windows and the fraction adder. Each test opens a window
 * through a menu command and finds it by object name. It then drives the window's controls with
 * the support helpers and checks the editor source, the caret, the item counter label and the
 * preview's load signals. In the list windows, each added item goes to the end of the source, the
 * counter rises by one and the item box empties. "Done" writes the closing tag and refreshes the
 * preview. The fraction adder replaces the selection.
 */
#include "tests/support/controls.h"

using namespace TestSupport;

// Reads the item counter from the lblnum label. It shows "1" when a list window opens.
class ListsTest : public EditorTestCase
{
    Q_OBJECT

    QString counter(QWidget *w) const { return textOf<QLabel>(w, QStringLiteral("lblnum")); }

    // Adds one item: "Option2:Pears" picks the option, types the item and
    // clicks "Add To List"; ":Pears" picks no option.
    void addItem(QWidget *w, const QString &step) const
    {
        // The step is split at its first ':'. The part before it is the option to click (empty
        // means none), and the rest is typed into txtitem.
        const QString option = step.section(QLatin1Char(':'), 0, 0);
        if (!option.isEmpty())
            click(w, option);
        type(w, QStringLiteral("txtitem"), step.section(QLatin1Char(':'), 1));
        // Command1 is "Add To List".
        click(w, QStringLiteral("Command1"));
    }

private slots:

    void openingState_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // mnubullet opens the numbered list window Form33, and mnuimplement opens the bullet list
        // window Form34.
        QTest::newRow("numbered") << "mnubullet" << "Form33" << "Add Numbered List";
        QTest::newRow("bullet") << "mnuimplement" << "Form34" << "Add Bullet List";
    }
    void openingState()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, title);
        trigger(command);
        QWidget *w = openWindow(name);
        QVERIFY(w);
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label1")), title);
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label2")),
                 QStringLiteral("Enter the item you wish to include in this list."));
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label3")), QStringLiteral("Item number:"));
        QCOMPARE(counter(w), QStringLiteral("1"));
        QCOMPARE(fieldText(w, QStringLiteral("txtitem")), QString());
        checkAlignmentFrame(w, {"Option1", "Option2", "Option3"}, -1);
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command1")), QStringLiteral("Add To List"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command2")), QStringLiteral("Done"));
    }

    // counterAtEnd is one more than the number of items added. "appended" is everything expected
    // after the starting source.
    void lists_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("done"); // else closed by the close box
        QTest::addColumn<QString>("counterAtEnd");
        QTest::addColumn<QString>("appended");
        QTest::newRow("numbered, mixed alignment")
            << "mnubullet" << QStringList{"Option1:Apples", "Option2:Pears"} << true << "3"
            << "<ol><li><p align = 'left'>Apples</p></li><li><p align = 'center'>Pears</p></li></ol>";
        QTest::newRow("bullet, mixed alignment")
            << "mnuimplement" << QStringList{"Option1:Apples", "Option2:Pears"} << true << "3"
            << "<ul><li><p align = 'left'>Apples</p></li><li><p align = 'center'>Pears</p></li></ul>";
        // Pressing "Done" with no items writes only the closing tag.
        QTest::newRow("done without items, numbered") << "mnubullet" << QStringList() << true << "1" << "</ol>";
        QTest::newRow("done without items, bullet") << "mnuimplement" << QStringList() << true << "1" << "</ul>";
        // An empty item is still written as a list entry, and it advances the counter.
        QTest::newRow("empty first item") << "mnubullet" << QStringList{"Option1:"} << true << "2"
                                          << "<ol><li><p align = 'left'></p></li></ol>";
        QTest::newRow("item typed as HTML") << "mnuimplement" << QStringList{"Option2:<b>A&amp;B</b>"} << true << "2"
                                            << "<ul><li><p align = 'center'><b>A&amp;B</b></p></li></ul>";
        // Closing with the close box leaves the list without its closing tag.
        QTest::newRow("close box leaves the list open")
            << "mnuimplement" << QStringList{"Option1:Apples"} << false << "2"
            << "<ul><li><p align = 'left'>Apples</p></li>";
    }
    // Items go to the end of the source wherever the caret stands; only
    // "Done" closes the list and refreshes the preview.
    void lists()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, items);
        QFETCH(bool, done);
        QFETCH(QString, counterAtEnd);
        QFETCH(QString, appended);
        const QString start = QStringLiteral("<html><body>");
        // The caret stands at 6, after "<html>", yet items are expected at the end of the source.
        setSource(start, 6);
        trigger(command);
        QWidget *w = openWindow(command == QLatin1String("mnubullet") ? QStringLiteral("Form33")
                                                                     : QStringLiteral("Form34"));
        QVERIFY(w);
        const QString name = w->objectName();
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        for (const QString &item : items) {
            const QString before = m_editor->text();
            addItem(w, item);
            // One write at most, at the end; the box is emptied either way.
            QVERIFY(m_editor->text().startsWith(before));
            // The caret is expected to stay at 6 when the click wrote nothing, and to read 0 after
            // a write.
            QCOMPARE(m_editor->caretPosition(), m_editor->text() == before ? 6 : 0);
            QCOMPARE(fieldText(w, QStringLiteral("txtitem")), QString());
        }
        QCOMPARE(counter(w), counterAtEnd);
        // Adding items alone starts no preview load.
        QVERIFY(previewLeftAlone(starts));

        if (done) {
            click(w, QStringLiteral("Command2"));
            QVERIFY(previewRefreshed(m_preview, loads));
        } else {
            // The close box neither writes the closing tag nor refreshes the preview.
            w->close();
            QVERIFY(previewLeftAlone(starts));
        }
        QCOMPARE(m_editor->text(), start + appended);
        QVERIFY(!openWindow(name));
    }

    void reopeningStartsANewList()
    {
        setSource(QString(), 0);
        // Each reopening must start at counter "1" with no option checked. Each "Done" closes its
        // own list, so the source ends up holding two complete lists one after the other.
        for (const QString &item : {QStringLiteral("Option1:One"), QStringLiteral("Option3:Two")}) {
            trigger(QStringLiteral("mnubullet"));
            QWidget *w = openWindow(QStringLiteral("Form33"));
            QVERIFY(w);
            QCOMPARE(counter(w), QStringLiteral("1"));
            auto *left = control<QRadioButton>(w, QStringLiteral("Option1"));
            QVERIFY(left);
            QVERIFY(!left->isChecked());
            addItem(w, item);
            click(w, QStringLiteral("Command2"));
            QVERIFY(!openWindow(QStringLiteral("Form33")));
        }
        QCOMPARE(m_editor->text(), QStringLiteral("<ol><li><p align = 'left'>One</p></li></ol>"
                                                     "<ol><li><p align = 'right'>Two</p></li></ol>"));
    }

    void fraction_data()
    {
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("fraction");
        // The numerator goes in sup and the denominator in sub, inside small inside nobr. The
        // typed text is written unchanged.
        QTest::newRow("three quarters") << "3" << "4" << "<nobr><small><sup>3</sup>/<sub>4</sub></small></nobr>";
        QTest::newRow("empty fields") << "" << "" << "<nobr><small><sup></sup>/<sub></sub></small></nobr>";
        QTest::newRow("anything typed") << "x + 1" << "<i>y</i>"
                                        << "<nobr><small><sup>x + 1</sup>/<sub><i>y</i></sub></small></nobr>";
    }
    // The fraction replaces the selection at the caret, then the preview is
    // refreshed and the window closes.
    void fraction()
    {
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        QFETCH(QString, fraction);
        trigger(QStringLiteral("mnufraction"));
        QWidget *w = openWindow(QStringLiteral("Form41"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fraction Adder"));
        type(w, QStringLiteral("txtnum"), numerator);
        type(w, QStringLiteral("txtdenom"), denominator);
        m_editor->SetSourceText(QStringLiteral("<p>SELECTED</p>"));
        // "<p>" is 3 characters and "SELECTED" is 8, so the selection covers exactly that word.
        // The fraction replaces it, and the caret ends at 3 plus the fraction's length.
        m_editor->setCaretSelection(3, 8);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(w, QStringLiteral("Command1"));
        QCOMPARE(m_editor->text(), "<p>" + fraction + "</p>");
        QCOMPARE(m_editor->caretPosition(), 3 + fraction.size());
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(!openWindow(QStringLiteral("Form41")));
    }
};

int main(int argc, char *argv[])
{
    // TestSupport::initMain runs before the QApplication is created. qExec then runs each private
    // slot once per data row.
    TestSupport::initMain();
    QApplication app(argc, argv);
    ListsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "lists_test.moc"
