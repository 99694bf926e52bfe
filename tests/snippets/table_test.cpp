// "Insert Table" and its two cell windows, "Add Text To Table" and "Table
// Image Adder".
#include "markup/tablemarkup.h"
#include "snippets/tablewindow.h"
#include "tests/support/controls.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <QPushButton>

using namespace TestSupport;

namespace {
// Object name of the table builder window, looked up by most of these tests.
const QString kTable = QStringLiteral("Form37");

QListWidget *list(QWidget *w, const QString &name)
{
    return control<QListWidget>(w, name);
}

// Item texts in row order, ready to compare with numbers().
QStringList items(const QListWidget *l)
{
    QStringList texts;
    for (int i = 0; i < l->count(); ++i)
        texts << l->item(i)->text();
    return texts;
}

// numbers(0, 20) gives 21 strings from "0" to "20"; a range with from above to gives an empty
// list.
QStringList numbers(int from, int to)
{
    QStringList texts;
    for (int n = from; n <= to; ++n)
        texts << QString::number(n);
    return texts;
}

// A mouse click on the item at that row, scrolled into view first.
void clickItem(QListWidget *l, int row)
{
    // Scrolling first matters: an off-screen row's visual rect lies outside the viewport, and the
    // click would miss it.
    QListWidgetItem *item = l->item(row);
    l->scrollToItem(item);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(item).center());
}

QString counter(QWidget *w, const QString &name)
{
    return textOf<QLabel>(w, name);
}
} // namespace

class TableTest : public EditorTestCase
{
    Q_OBJECT

    // Opens the builder with the caret in the middle of "<html></html>".
    QWidget *openTable() const
    {
        // Six characters of "<html>" plus one CRLF put caret 8 between the two line breaks, where
        // the builder writes.
        setSource(QStringLiteral("<html>\r\n\r\n</html>"), 8);
        trigger(QStringLiteral("mnucreatetable"));
        return openWindow(kTable);
    }

    QString written() const
    {
        const QString text = m_editor->text();
        // Strips the 8 leading characters and the 9 of "\r\n</html>". For example,
        // "<html>\r\n<table>\r\n</html>" has 24 characters, and mid(8, 7) gives "<table>".
        return text.mid(8, text.size() - 8 - 9);
    }

    static void addText(QWidget *w, const QString &text)
    {
        // Types into the cell box, then presses Command4 to write the cell.
        type(w, QStringLiteral("txtitem"), text);
        click(w, QStringLiteral("Command4"));
    }

private slots:

    void openingState()
    {
        QWidget *w = openTable();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Insert Table"));
        // Opening the builder writes "<table>" at once, leaving the caret after it at 8 + 7 = 15.
        QCOMPARE(written(), QStringLiteral("<table>"));
        QCOMPARE(m_editor->caretPosition(), 8 + 7);
        struct Text
        {
            const char *name;
            const char *text;
        };
        // The counters start at one row and no columns.
        const Text labels[] = {
            {"Label1", "Insert Table"},
            {"Label2", "Please enter in the text/code you wish to appear in that cell"},
            {"Label6", "Border Size"},
            {"Label7", "Cell Padding"},
            {"Label8", "Cell Spacing"},
            {"Label3", "Rows:"},
            {"Label4", "Columns:"},
            {"lblrows", "1"},
            {"lblcolumns", "0"},
        };
        for (const Text &l : labels)
            QCOMPARE(textOf<QLabel>(w, QString::fromLatin1(l.name)), QString::fromLatin1(l.text));
        auto *titleLabel = control<QLabel>(w, QStringLiteral("Label1"));
        QVERIFY(titleLabel);
        QFont title = titleLabel->font();
        QVERIFY(title.bold() && title.italic() && title.underline());
        const Text buttons[] = {
            {"cmdnewrow", "New Row"}, {"Command4", "Add Text"}, {"cmdaddimage", "Add Image"},
            {"Command5", "More Options"}, {"Command3", "Set Properties"}, {"Command2", "Exit"},
            {"Command1", "Complete"},
        };
        for (const Text &b : buttons) {
            auto *button = control<QAbstractButton>(w, QString::fromLatin1(b.name));
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), QString::fromLatin1(b.text));
            QVERIFY(button->isEnabled());
        }
        // Exit must stand to the left of Complete.
        QVERIFY(control(w, QStringLiteral("Command2"))->x() < control(w, QStringLiteral("Command1"))->x());
        QCOMPARE(fieldText(w, QStringLiteral("txtitem")), QString());
        const Text options[] = {
            {"Option1", "Left"}, {"Option2", "Center"}, {"Option3", "Right"}, {"Option4", "Do not paragraph it."}};
        for (const Text &o : options) {
            auto *option = control<QRadioButton>(w, QString::fromLatin1(o.name));
            QVERIFY2(option, o.name);
            QCOMPARE(option->text(), QString::fromLatin1(o.text));
            // All four alignment options sit inside the Frame1 group box.
            QCOMPARE(option->parentWidget()->objectName(), QStringLiteral("Frame1"));
        }
        QCOMPARE(textOf<QGroupBox>(w, QStringLiteral("Frame1")), QStringLiteral("Alignment"));
        // The focus is on "Left", the first control of the tab order, which
        // is thereby chosen.
        QCOMPARE(w->focusWidget(), control(w, QStringLiteral("Option1")));
        // Walks the focus chain from the window to the first widget that takes Tab focus; that
        // widget must be Option1.
        QWidget *first = w->nextInFocusChain();
        while (first != w && !(first->focusPolicy() & Qt::TabFocus))
            first = first->nextInFocusChain();
        QCOMPARE(first, control(w, QStringLiteral("Option1")));
        auto *left = control<QRadioButton>(w, QStringLiteral("Option1"));
        QVERIFY(left);
        QVERIFY(left->isChecked());
        for (const char *name : {"lstborder", "lstcellpadding", "lstcellspacing"}) {
            QListWidget *l = list(w, QString::fromLatin1(name));
            QVERIFY2(l, name);
            // Each list holds "0" to "20" and starts with nothing selected.
            QCOMPARE(items(l), numbers(0, 20));
            QVERIFY(l->selectedItems().isEmpty());
            // Several rows high: a list, not a box holding one value.
            QVERIFY(l->viewport()->height() >= 4 * l->sizeHintForRow(0));
        }
        // The captions beside the lists and the counters stay on one line.
        for (const char *name : {"Label6", "Label7", "Label8", "Label3", "Label4"}) {
            auto *l = control<QLabel>(w, QString::fromLatin1(name));
            QVERIFY2(l, name);
            // Measured with the label's own font, the caption must fit its width and stay under
            // two lines tall.
            const QFontMetrics metrics(l->font());
            QVERIFY2(metrics.horizontalAdvance(l->text()) <= l->contentsRect().width(), name);
            QVERIFY2(l->contentsRect().height() < 2 * metrics.lineSpacing(), name);
        }
    }

    // What a list shows as chosen is what "Set Properties" writes, however
    // the user got there; a list nobody touched writes an empty value. A
    // click or a key that chooses a row adds the next number to the list;
    // scrolling chooses without adding.
    void listsWriteWhatTheyShow_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("chosen"); // else nothing chosen, nothing written
        QTest::addColumn<QStringList>("added"); // the items after "20", in order
        // Steps form a small language: "click N", "key down", "wheel down" or "wheel up", "bar
        // down" and "bar page down".
        QTest::newRow("untouched") << QStringList() << false << QStringList();
        // Clicking row 3 chooses "3" and appends "4".
        QTest::newRow("clicked") << QStringList{"click 3"} << true << QStringList{"4"};
        // The first Down chooses row 0 and adds "1"; the second chooses row 1 and adds "2".
        QTest::newRow("arrow keys from nothing") << QStringList{"key down", "key down"} << true
                                                 << QStringList{"1", "2"};
        // Scrolling alone chooses a row but adds nothing to the list.
        QTest::newRow("wheel from nothing") << QStringList{"wheel down"} << true << QStringList();
        QTest::newRow("scroll bar arrow from nothing") << QStringList{"bar down", "bar down"} << true << QStringList();
        QTest::newRow("scroll bar page from nothing") << QStringList{"bar page down"} << true << QStringList();
        // The click on 1 adds "2"; the wheel notches that follow add nothing.
        QTest::newRow("chosen, then scrolled away") << QStringList{"click 1", "wheel down", "wheel down"} << true
                                                    << QStringList{"2"};
        QTest::newRow("chosen, then scrolled back") << QStringList{"click 18", "wheel up", "wheel up", "wheel up"}
                                                     << true << QStringList{"19"};
        QTest::newRow("chosen, scrolled within view") << QStringList{"click 2", "bar down"} << true
                                                      << QStringList{"3"};
        QTest::newRow("wheel down and up, then clicked")
            << QStringList{"wheel down", "wheel down", "wheel up", "click 7"} << true << QStringList{"8"};
    }
    void listsWriteWhatTheyShow()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, chosen);
        QFETCH(QStringList, added);
        QWidget *w = openTable();
        QListWidget *border = list(w, QStringLiteral("lstborder"));
        QScrollBar *bar = border->verticalScrollBar();
        QString lastClicked;
        for (const QString &step : steps) {
            // Scroll position before the step, so that every scroll step can be shown to have
            // moved the list.
            const int topBefore = bar->value();
            if (step.startsWith(QLatin1String("click "))) {
                // The row number after the six characters of "click ".
                lastClicked = step.mid(6);
                clickItem(border, lastClicked.toInt());
            } else if (step == QLatin1String("key down")) {
                border->setFocus();
                QTest::keyClick(border, Qt::Key_Down);
            } else if (step.startsWith(QLatin1String("wheel "))) {
                // One notch of the wheel over the list, given to the window
                // as the window system gives it: the window finds the list.
                const QPoint inList = border->viewport()->rect().center();
                const QPoint at = border->viewport()->mapTo(w, inList);
                // 120 is one notch of angle delta; the negative sign scrolls down.
                const int delta = step.endsWith(QLatin1String("down")) ? -120 : 120;
                QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QVERIFY(w->windowHandle());
                // Sent to the window handle rather than the list, so Qt's own routing finds the
                // widget under the point.
                QApplication::sendEvent(w->windowHandle(), &wheel);
                QVERIFY(bar->value() != topBefore);
            } else if (step.startsWith(QLatin1String("bar "))) {
                // Builds a slider option from the bar's current state, so the style can report
                // where its down arrow or page-down area lies.
                QStyleOptionSlider option;
                option.initFrom(bar);
                option.orientation = bar->orientation();
                option.minimum = bar->minimum();
                option.maximum = bar->maximum();
                option.sliderPosition = option.sliderValue = bar->value();
                option.singleStep = bar->singleStep();
                option.pageStep = bar->pageStep();
                const auto part = step == QLatin1String("bar down") ? QStyle::SC_ScrollBarAddLine
                                                                     : QStyle::SC_ScrollBarAddPage;
                const QRect rect = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
                QVERIFY(rect.isValid());
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, rect.center());
                // Each bar click must move the list further down.
                QVERIFY(bar->value() > topBefore);
            }
            // Lets queued handlers run before the next step acts on the list.
            QCoreApplication::processEvents();
        }
        // Added numbers follow "20" in the order they were added.
        QCOMPARE(items(border), numbers(0, 20) + added);
        click(w, QStringLiteral("Command3"));
        const QString opening = written();
        // Takes the text between "border = '" and the next quote; for example, "border = '3'
        // cellpadding" yields "3". It yields an empty string when nothing was chosen.
        const QString value = opening.section(QLatin1String("border = '"), 1).section(QLatin1Char('\''), 0, 0);
        const QList<QListWidgetItem *> selected = border->selectedItems();
        if (!chosen) {
            QVERIFY(selected.isEmpty());
            QCOMPARE(value, QString());
            return;
        }
        QCOMPARE(selected.size(), 1);
        QListWidgetItem *item = selected.constFirst();
        QCOMPARE(value, item->text());
        // The chosen row is in view, wholly, and drawn highlighted although
        // the list no longer has the focus.
        const QRect row = border->visualItemRect(item);
        QVERIFY(border->viewport()->rect().contains(row));
        QVERIFY(!border->hasFocus());
        const QImage image = border->viewport()->grab().toImage();
        // A point near the row's right end, away from the short number at its left, must have the
        // active highlight colour although the list lost focus.
        QCOMPARE(image.pixelColor(row.right() - 2, row.center().y()),
                 border->palette().color(QPalette::Active, QPalette::Highlight));
        // Scrolling from nothing chose the top row in view; a choice that
        // stayed in view stayed, one scrolled out followed to the edge.
        if (lastClicked.isEmpty() && steps.constFirst() != QLatin1String("key down"))
            QCOMPARE(border->row(item), border->indexAt(QPoint(1, 1)).row());
        else if (!lastClicked.isEmpty() && steps.size() > 1) {
            const int first = border->indexAt(QPoint(1, 1)).row();
            const int clicked = lastClicked.toInt();
            // last is first plus the number of whole rows that fit, minus one. For example, an
            // 80-pixel viewport with 16-pixel rows holds 5 rows, so first 3 gives last 7, and a
            // click on 18 is clamped to 7.
            const int last = first + border->viewport()->height() / border->sizeHintForRow(0) - 1;
            QCOMPARE(border->row(item), std::clamp(clicked, first, last));
        }
    }

    // Showing the open builder again writes no second "<table>".
    void openedOnce()
    {
        QWidget *w = openTable();
        trigger(QStringLiteral("mnucreatetable"));
        QCOMPARE(openWindow(kTable), w);
        // Bringing back the open builder adds nothing to the text.
        QCOMPARE(written(), QStringLiteral("<table>"));
        w->close();
        // Moves the caret to the very end, so the fresh builder writes its "<table>" after
        // "</html>".
        m_editor->setCaretSelection(m_editor->text().size(), 0);
        trigger(QStringLiteral("mnucreatetable"));
        QVERIFY(openWindow(kTable) && openWindow(kTable) != w);
        QVERIFY(m_editor->text().endsWith(QLatin1String("</html><table>")));
    }

    // The usual sequence, byte for byte.
    void workedSequence()
    {
        QWidget *w = openTable();
        // Center alignment, border 1, padding 2 and spacing 3, then Set Properties.
        click(w, QStringLiteral("Option2"));
        clickItem(list(w, QStringLiteral("lstborder")), 1);
        clickItem(list(w, QStringLiteral("lstcellpadding")), 2);
        clickItem(list(w, QStringLiteral("lstcellspacing")), 3);
        click(w, QStringLiteral("Command3"));
        addText(w, QStringLiteral("a"));
        addText(w, QStringLiteral("b"));
        // A new row writes "</tr><tr>" between the cells.
        click(w, QStringLiteral("cmdnewrow"));
        addText(w, QStringLiteral("c"));
        // Two rows and two columns, because the cell in the second row is not counted.
        QCOMPARE(counter(w, QStringLiteral("lblrows")), QStringLiteral("2"));
        QCOMPARE(counter(w, QStringLiteral("lblcolumns")), QStringLiteral("2"));
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(w, QStringLiteral("Command1"));
        // The "<table>" written on opening comes before the one carrying the properties.
        const QString table = QStringLiteral(
            "<table><div align = 'center'><center><table border = '1' cellpadding = '2' cellspacing = "
            "'3'><td>a</td><td>b</td></tr><tr><td>c</td></table></center></div>");
        QCOMPARE(m_editor->text(), "<html>\r\n" + table + "\r\n</html>");
        // The caret ends just after the whole table.
        QCOMPARE(m_editor->caretPosition(), 8 + table.size());
        QCOMPARE(previewCopy(), ("<html>\r\n" + table + "\r\n</html>\r\n").toUtf8());
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(!openWindow(kTable));
    }

    void exitAtOnce()
    {
        QWidget *w = openTable();
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        // Exit leaves only the opening "<table>" and starts no preview load.
        click(w, QStringLiteral("Command2"));
        QCOMPARE(written(), QStringLiteral("<table>"));
        QVERIFY(!openWindow(kTable));
        QVERIFY(previewLeftAlone(starts));
    }

    void completeAtOnce()
    {
        QWidget *w = openTable();
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        // Complete with nothing else written adds a bare "</table>" and refreshes the preview.
        click(w, QStringLiteral("Command1"));
        QCOMPARE(written(), QStringLiteral("<table></table>"));
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(!openWindow(kTable));
    }

    void properties_data()
    {
        QTest::addColumn<QString>("option"); // empty: as opened
        QTest::addColumn<QStringList>("picks"); // rows clicked in border, padding, spacing; -1 none
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        // -1 leaves a list untouched, so its attribute is written empty. Left is already chosen on
        // opening, so "at once" gets the left wrapper.
        QTest::newRow("at once") << "" << QStringList{"-1", "-1", "-1"}
                                 << "<div align = 'left'><left><table border = '' cellpadding = '' cellspacing = ''>"
                                 << "</table></left></div>";
        QTest::newRow("left") << "Option1" << QStringList{"0", "5", "20"}
                              << "<div align = 'left'><left><table border = '0' cellpadding = '5' cellspacing = '20'>"
                              << "</table></left></div>";
        QTest::newRow("center") << "Option2" << QStringList{"2", "-1", "-1"}
                                << "<div align = 'center'><center><table border = '2' cellpadding = '' cellspacing = "
                                   "''>"
                                << "</table></center></div>";
        QTest::newRow("right") << "Option3" << QStringList{"-1", "-1", "4"}
                               << "<div align = 'right'><right><table border = '' cellpadding = '' cellspacing = "
                                  "'4'>"
                               << "</table></right></div>";
        QTest::newRow("no paragraph") << "Option4" << QStringList{"1", "1", "1"}
                                      << "<table border = '1' cellpadding = '1' cellspacing = '1'>" << "</table>";
        // The number of the item added at the end of the list.
        QTest::newRow("grown item") << "Option4" << QStringList{"21", "-1", "-1"}
                                    << "<table border = '21' cellpadding = '' cellspacing = ''>" << "</table>";
    }
    // "Set Properties" writes the opening for the chosen alignment and the
    // chosen numbers, records the alignment for "Complete", and is then
    // disabled.
    void properties()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, picks);
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        QWidget *w = openTable();
        if (!option.isEmpty())
            click(w, option);
        const QStringList lists{"lstborder", "lstcellpadding", "lstcellspacing"};
        for (int i = 0; i < 3; ++i) {
            const int row = picks[i].toInt();
            // Clicks the last original row so that the grown row exists before the pick.
            if (row > 20)
                clickItem(list(w, lists[i]), 20); // adds the "21" clicked next
            if (row >= 0)
                clickItem(list(w, lists[i]), row);
        }
        click(w, QStringLiteral("Command3"));
        QCOMPARE(written(), "<table>" + opening);
        auto *setProperties = control<QPushButton>(w, QStringLiteral("Command3"));
        QVERIFY(setProperties);
        // The button is disabled after one use.
        QVERIFY(!setProperties->isEnabled());
        // A second click does nothing.
        click(w, QStringLiteral("Command3"));
        QCOMPARE(written(), "<table>" + opening);
        // Another alignment chosen afterwards does not change the closing.
        click(w, QStringLiteral("Option3"));
        click(w, QStringLiteral("Command1"));
        QCOMPARE(written(), "<table>" + opening + closing);
    }

    // Without "Set Properties" the closing is the plain one, whatever
    // alignment is chosen.
    void completeWithoutProperties()
    {
        QWidget *w = openTable();
        click(w, QStringLiteral("Option3"));
        click(w, QStringLiteral("Command1"));
        // With no properties set, nothing was recorded, so the closing is the bare one.
        QCOMPARE(written(), QStringLiteral("<table></table>"));
    }

    // A click on an item adds its number plus one at the end; the choice
    // stays on the item clicked. The arrow keys choose as a click does.
    void listsGrow()
    {
        QWidget *w = openTable();
        QListWidget *border = list(w, QStringLiteral("lstborder"));
        // Clicking the last row adds "21", and the choice stays on row 20.
        clickItem(border, 20);
        QCOMPARE(items(border), numbers(0, 21));
        QCOMPARE(border->selectedItems().constFirst(), border->item(20));
        clickItem(border, 21);
        QCOMPARE(items(border), numbers(0, 22));
        clickItem(border, 5);
        // Clicking row 5 appends "6" at the end, out of order.
        QCOMPARE(items(border), numbers(0, 22) << "6");
        QCOMPARE(border->selectedItems().constFirst(), border->item(5));
        // The same item again adds another.
        clickItem(border, 5);
        // Duplicates are allowed: each click appends again.
        QCOMPARE(items(border), numbers(0, 22) << "6" << "6");
        QListWidget *spacing = list(w, QStringLiteral("lstcellspacing"));
        spacing->setFocus();
        // The click on 0 adds "1"; Down then chooses row 1, whose text is "1", and adds "2".
        clickItem(spacing, 0);
        QTest::keyClick(spacing, Qt::Key_Down);
        QCOMPARE(spacing->selectedItems().constFirst()->text(), QStringLiteral("1"));
        QCOMPARE(items(spacing), numbers(0, 20) << "1" << "2");
        // The other lists are their own.
        QCOMPARE(items(list(w, QStringLiteral("lstcellpadding"))), numbers(0, 20));
        // List clicks write nothing into the editor.
        QCOMPARE(written(), QStringLiteral("<table>"));
    }

    // Columns count the cells of the first row only; rows count every new
    // row.
    void counters()
    {
        QWidget *w = openTable();
        // Each cell in the first row raises the column count and clears the cell box.
        for (int i = 1; i <= 3; ++i) {
            addText(w, QString::number(i));
            QCOMPARE(counter(w, QStringLiteral("lblcolumns")), QString::number(i));
            QCOMPARE(fieldText(w, QStringLiteral("txtitem")), QString());
        }
        click(w, QStringLiteral("cmdnewrow"));
        QCOMPARE(counter(w, QStringLiteral("lblrows")), QStringLiteral("2"));
        // An empty text still writes "<td></td>", but a cell after the first row is not counted.
        addText(w, QString());
        click(w, QStringLiteral("cmdnewrow"));
        click(w, QStringLiteral("cmdnewrow"));
        QCOMPARE(counter(w, QStringLiteral("lblrows")), QStringLiteral("4"));
        QCOMPARE(counter(w, QStringLiteral("lblcolumns")), QStringLiteral("3"));
        // Each cell is written as "<td>text</td>" and each new row as "</tr><tr>".
        QCOMPARE(written(),
                 QStringLiteral("<table><td>1</td><td>2</td><td>3</td></tr><tr><td></td></tr><tr></tr><tr>"));
    }

    void textCell_data()
    {
        QTest::addColumn<int>("cellsBefore");
        QTest::addColumn<QString>("columnsAfter");
        // The More Options cell counts as a column only when it is the first cell of the row.
        QTest::newRow("first cell counts") << 0 << "1";
        QTest::newRow("later cell does not") << 3 << "3";
    }
    // "More Options" opens the cell with "<td>"; the text window writes its
    // block and "</td>", and the builder counts a first column.
    void textCell()
    {
        QFETCH(int, cellsBefore);
        QFETCH(QString, columnsAfter);
        // Gives TempKill.tsd in the test folder the content "0\r\n" before the cell window is
        // used.
        m_folder->write(QStringLiteral("TempKill.tsd"), "0\r\n");
        QWidget *w = openTable();
        QString expected = QStringLiteral("<table>");
        for (int i = 0; i < cellsBefore; ++i) {
            addText(w, QStringLiteral("x"));
            expected += QStringLiteral("<td>x</td>");
        }
        // More Options writes "<td>" at once, before the cell window does anything.
        click(w, QStringLiteral("Command5"));
        expected += QStringLiteral("<td>");
        QCOMPARE(written(), expected);
        QWidget *cell = openWindow(QStringLiteral("Form40"));
        QVERIFY(cell);
        QCOMPARE(cell->windowTitle(), QStringLiteral("Add Text To Table"));
        click(cell, QStringLiteral("chkBold"));
        type(cell, QStringLiteral("txttext"), QStringLiteral("Hi"));
        click(cell, QStringLiteral("cmdaddtext"));
        // Bold wraps the paragraph in strong, the paragraph is left aligned, and "</td>" closes
        // the cell.
        expected += QStringLiteral("<strong><p align = 'left'>Hi</p></strong></td>");
        QCOMPARE(written(), expected);
        QVERIFY(!openWindow(QStringLiteral("Form40")));
        // The builder stays open and is the same window as before.
        QCOMPARE(openWindow(kTable), w);
        QCOMPARE(counter(w, QStringLiteral("lblcolumns")), columnsAfter);
    }

    // The picture cell: the image window fills the cell box; "Add Text"
    // writes it.
    void imageCell()
    {
        QWidget *w = openTable();
        // Text already in the cell box is replaced by the picture markup.
        type(w, QStringLiteral("txtitem"), QStringLiteral("replaced"));
        click(w, QStringLiteral("cmdaddimage"));
        QWidget *adder = openWindow(QStringLiteral("Form39"));
        QVERIFY(adder);
        type(adder, QStringLiteral("txtimgloc"), QStringLiteral("C:\\a.gif"));
        type(adder, QStringLiteral("txtwidth"), QStringLiteral("10"));
        type(adder, QStringLiteral("txtheight"), QStringLiteral("20"));
        click(adder, QStringLiteral("Optright"));
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        click(adder, QStringLiteral("cmdimage"));
        const QString picture = QStringLiteral("<p align = 'right'><img src = 'C:\\a.gif' width = '10' height = '20'></p>");
        QCOMPARE(fieldText(w, QStringLiteral("txtitem")), picture);
        QVERIFY(!openWindow(QStringLiteral("Form39")));
        // The image window writes only into the cell box: nothing reaches the editor and no
        // preview load starts.
        QCOMPARE(written(), QStringLiteral("<table>"));
        QVERIFY(previewLeftAlone(starts));
        click(w, QStringLiteral("Command4"));
        // Add Text then writes the picture as a cell, counted as the first column.
        QCOMPARE(written(), "<table><td>" + picture + "</td>");
        QCOMPARE(counter(w, QStringLiteral("lblcolumns")), QStringLiteral("1"));
    }

    // Without an alignment the image window changes nothing: it asks for
    // one and keeps its fields, which the picture then gets.
    void imageCellWithoutAlignment()
    {
        QWidget *w = openTable();
        type(w, QStringLiteral("txtitem"), QStringLiteral("kept"));
        click(w, QStringLiteral("cmdaddimage"));
        QWidget *adder = openWindow(QStringLiteral("Form39"));
        type(adder, QStringLiteral("txtimgloc"), QStringLiteral("a.gif"));
        {
            // One OK press answers the message box that the click raises.
            ModalAnswers answers({pressButton(QStringLiteral("OK"))});
            click(adder, QStringLiteral("cmdimage"));
            QVERIFY(answers.allAnswered());
            QCOMPARE(answers.titles(), QStringList{"Table Image Adder"});
            QCOMPARE(answers.texts(), QStringList{"Please choose Left, Center or Right first."});
        }
        // The image window stays open with its location kept.
        QCOMPARE(openWindow(QStringLiteral("Form39")), adder);
        QCOMPARE(fieldText(adder, QStringLiteral("txtimgloc")), QStringLiteral("a.gif"));
        QCOMPARE(fieldText(w, QStringLiteral("txtitem")), QStringLiteral("kept"));
        QCOMPARE(written(), QStringLiteral("<table>"));
        click(adder, QStringLiteral("Optleft"));
        click(adder, QStringLiteral("cmdimage"));
        QVERIFY(!openWindow(QStringLiteral("Form39")));
        // Width and height left blank are written as empty quotes.
        QCOMPARE(fieldText(w, QStringLiteral("txtitem")),
                 QStringLiteral("<p align = 'left'><img src = 'a.gif' width = '' height = ''></p>"));
    }

    // The text window outlives the builder: it still finishes its cell.
    void textCellAfterBuilderClosed()
    {
        m_folder->write(QStringLiteral("TempKill.tsd"), "0\r\n");
        QWidget *w = openTable();
        click(w, QStringLiteral("Command5"));
        QWidget *cell = openWindow(QStringLiteral("Form40"));
        // Exit closes the builder while the text window is still open.
        click(w, QStringLiteral("Command2"));
        QVERIFY(!openWindow(kTable));
        type(cell, QStringLiteral("txttext"), QStringLiteral("late"));
        click(cell, QStringLiteral("cmdaddtext"));
        // The cell is still completed after the "<td>" the builder wrote.
        QCOMPARE(written(), QStringLiteral("<table><td><p align = 'left'>late</p></td>"));
        QVERIFY(!openWindow(QStringLiteral("Form40")));
        QVERIFY(!openWindow(kTable));
    }

    // The image window outlives the builder: it says so and writes nothing.
    void imageCellAfterBuilderClosed()
    {
        QWidget *w = openTable();
        click(w, QStringLiteral("cmdaddimage"));
        QWidget *adder = openWindow(QStringLiteral("Form39"));
        click(w, QStringLiteral("Command2"));
        type(adder, QStringLiteral("txtimgloc"), QStringLiteral("a.gif"));
        click(adder, QStringLiteral("Optleft"));
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        click(adder, QStringLiteral("cmdimage"));
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.titles(), QStringList{"Table Image Adder"});
        // The message says that the builder has been closed.
        QVERIFY(answers.texts().constFirst().contains(QLatin1String("has been closed")));
        QVERIFY(!openWindow(QStringLiteral("Form39")));
        QVERIFY(!openWindow(kTable));
        QCOMPARE(written(), QStringLiteral("<table>"));
    }

    // The fragments alone, for every recorded alignment.
    void closings()
    {
        using TableMarkup::Alignment;
        // Unset and None both give the bare closing; the aligned ones also close the inner tag and
        // the div.
        QCOMPARE(TableMarkup::closing(Alignment::Unset), QStringLiteral("</table>"));
        QCOMPARE(TableMarkup::closing(Alignment::None), QStringLiteral("</table>"));
        QCOMPARE(TableMarkup::closing(Alignment::Left), QStringLiteral("</table></left></div>"));
        QCOMPARE(TableMarkup::closing(Alignment::Center), QStringLiteral("</table></center></div>"));
        QCOMPARE(TableMarkup::closing(Alignment::Right), QStringLiteral("</table></right></div>"));
    }
};

// initMain runs before QApplication is built; qExec then runs every private slot, each one after
// its _data table.
int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    TableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "table_test.moc"
