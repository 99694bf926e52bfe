// Tag and attribute completion in the real editor, typed key by key: the
// list that shows, what Tab and a double-click put in, and that Enter,
// Escape and typing on never put in anything the user did not type.
#include "shell/editor/editorcompletion.h"
#include "tests/support/controls.h"

#include <QListWidget>

using namespace TestSupport;

namespace {
// Keys that are no characters, written into a typed sequence.
constexpr QChar kTab = u'⇥';
constexpr QChar kEnter = u'↵';
constexpr QChar kEscape = u'⎋';
constexpr QChar kDown = u'↓';
constexpr QChar kBackspace = u'⌫';

void press(QWidget *editor, QChar key)
{
    static const QHash<QChar, Qt::Key> special{{kTab, Qt::Key_Tab},
                                               {kEnter, Qt::Key_Return},
                                               {kEscape, Qt::Key_Escape},
                                               {kDown, Qt::Key_Down},
                                               {kBackspace, Qt::Key_Backspace}};
    if (special.contains(key))
        QTest::keyClick(editor, special.value(key));
    else
        QTest::keyClick(editor, key.toLatin1());
}

// The list the editor shows, as the user sees it: its items and the one
// selected. Empty when none shows.
struct ShownList
{
    QStringList items;
    QString selected;
};
// The list the editor shows now. The editor makes a new one each time and
// lets the old ones go once control returns to the event loop, which the
// keys typed by the test never do.
QListWidget *listWidget(SourceEditor *editor)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!editor->isListActive())
        return nullptr;
    QListWidget *shown = nullptr;
    for (QListWidget *list : editor->findChildren<QListWidget *>()) {
        if (list->isVisible()) {
            if (shown)
                qWarning("More than one list shows");
            shown = list;
        }
    }
    return shown;
}

ShownList shownList(SourceEditor *editor)
{
    if (QListWidget *list = listWidget(editor)) {
        ShownList shown;
        for (int i = 0; i < list->count(); ++i)
            shown.items << list->item(i)->text();
        if (list->currentItem())
            shown.selected = list->currentItem()->text();
        return shown;
    }
    return {};
}

// The source text with "|" where the caret is.
QString withCaret(SourceEditor *editor)
{
    return editor->text().insert(editor->caretPosition(), QLatin1Char('|'));
}
} // namespace

class EditorCompletionTest : public EditorTestCase
{
    Q_OBJECT

    EditorCompletion *completion() const { return m_window->completion(); }

private slots:
    // Each row types its keys one by one into an empty page. The list shown
    // before the last key must begin with the items given (none: no list);
    // the last key is then pressed, and the text and caret must be as given.
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listBegins");
        QTest::addColumn<QString>("lastKey");
        QTest::addColumn<QString>("after"); // "|" is the caret
        QTest::addColumn<bool>("listAfter");

        // Tab accepts the selected item: the rest of it follows what was typed.
        QTest::newRow("element, Tab") << "<tab" << QStringList{"table"} << QString(kTab) << "<table|" << false;
        QTest::newRow("element in capitals") << "<TAB" << QStringList{"TABLE"} << QString(kTab) << "<TABLE|" << false;
        QTest::newRow("element, mixed case kept") << "<Tab" << QStringList{"table"} << QString(kTab) << "<Table|"
                                                  << false;
        QTest::newRow("attribute, Tab") << "<p ali" << QStringList{"align"} << QString(kTab) << "<p align|" << false;
        QTest::newRow("attribute, second item") << "<img al" << QStringList{"align", "alt"}
                                                << QString(kDown) + kTab << "<img alt|" << false;
        QTest::newRow("attribute after a blank") << "<p " << QStringList{"accesskey"} << "a" << "<p a|" << true;
        QTest::newRow("value, Tab") << "<p align='c" << QStringList{"center"} << QString(kTab) << "<p align='center|"
                                    << false;
        QTest::newRow("value, second item") << "<p align=\"" << QStringList{"left", "center", "right"}
                                            << QString(kDown) + kTab << "<p align=\"center|" << false;
        QTest::newRow("form method") << "<form method='" << QStringList{"get", "post"} << QString(kDown) + kTab
                                     << "<form method='post|" << false;
        // The end tag after the `>` of a start tag: offered, never put in alone.
        QTest::newRow("end tag, Tab") << "<p>" << QStringList{"</p>"} << QString(kTab) << "<p>|</p>" << false;
        QTest::newRow("end tag, typing on") << "<b>" << QStringList{"</b>"} << "x" << "<b>x|" << false;
        QTest::newRow("end tag, Enter") << "<p>" << QStringList{"</p>"} << QString(kEnter) << "<p>\r\n|" << false;
        QTest::newRow("end tag of an attributed tag") << "<font size='3'>" << QStringList{"</font>"}
                                                      << QString(kTab) << "<font size='3'>|</font>" << false;
        // Enter is a new line and never accepts; Escape closes the list.
        QTest::newRow("Enter in the list") << "<tab" << QStringList{"table"} << QString(kEnter) << "<tab\r\n|"
                                           << false;
        QTest::newRow("Escape") << "<tab" << QStringList{"table"} << QString(kEscape) << "<tab|" << false;
        QTest::newRow("Backspace closes") << "<tab" << QStringList{"table"} << QString(kBackspace) << "<ta|"
                                          << false;
        // Typing on refines the list, or closes it when nothing fits.
        QTest::newRow("typing on refines") << "<t" << QStringList{"table", "tbody", "td"} << "a"
                                           << "<ta|" << true;
        QTest::newRow("typing on, nothing fits") << "<p al" << QStringList{"align"} << "x" << "<p alx|" << false;
        QTest::newRow("closing the tag") << "<p ali" << QStringList{"align"} << ">" << "<p ali>|" << true;
        // Nothing is offered where no tag is written, nor for a void element.
        QTest::newRow("plain text") << "Hello" << QStringList() << QString(kTab) << "Hello\t|" << false;
        QTest::newRow("void element") << "<br>" << QStringList() << QString(kEnter) << "<br>\r\n|" << false;
        QTest::newRow("in a comment") << "<!-- <ta" << QStringList() << "b" << "<!-- <tab|" << false;
        QTest::newRow("end tag typed") << "<p>x</p>" << QStringList() << QString(kTab) << "<p>x</p>\t|" << false;
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listBegins);
        QFETCH(QString, lastKey);
        QFETCH(QString, after);
        QFETCH(bool, listAfter);

        m_editor->setFocus();
        for (const QChar c : typed) {
            press(m_editor, c);
        }
        QCOMPARE(withCaret(m_editor), typed + QLatin1Char('|'));
        const ShownList shown = shownList(m_editor);
        QCOMPARE(shown.items.mid(0, listBegins.size()), listBegins);
        QCOMPARE(shown.items, completion()->shownItems());
        if (!listBegins.isEmpty())
            QCOMPARE(shown.selected, listBegins.first());

        for (const QChar c : lastKey)
            press(m_editor, c);
        QCOMPARE(withCaret(m_editor), after);
        QCOMPARE(m_editor->isListActive(), listAfter);
    }

    // Accepting an item is one change: the preview copy is written once, and
    // one Undo takes the item away and leaves what was typed.
    void acceptingIsOneStep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("element") << "<blockq" << "<blockquote";
        QTest::newRow("end tag") << "<ul>" << "<ul></ul>";
    }
    void acceptingIsOneStep()
    {
        QFETCH(QString, typed);
        QFETCH(QString, accepted);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, typed);
        QCoreApplication::processEvents();
        const quint64 writes = m_copies->previewWrites();
        QTest::keyClick(m_editor, Qt::Key_Tab);
        QCOMPARE(m_editor->text(), accepted);
        QCOMPARE(m_copies->previewWrites(), writes + 1);
        QCOMPARE(previewCopy(), (accepted + QStringLiteral("\r\n")).toUtf8());
        trigger(QStringLiteral("mnuundo"));
        QCOMPARE(m_editor->text(), typed);
    }

    // A double-click on an item accepts it as Tab does.
    void doubleClickAccepts()
    {
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral("<td valign='"));
        QListWidget *list = listWidget(m_editor);
        QVERIFY(list);
        const QList<QListWidgetItem *> bottom = list->findItems(QStringLiteral("bottom"), Qt::MatchExactly);
        QCOMPARE(bottom.size(), 1);
        list->scrollToItem(bottom.first());
        const QRect where = list->visualItemRect(bottom.first());
        // The first click of the two selects the item and puts nothing in;
        // the test's double-click event alone would not select it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where.center());
        QCOMPARE(list->currentItem(), bottom.first());
        QCOMPARE(withCaret(m_editor), QStringLiteral("<td valign='|"));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where.center());
        QCOMPARE(withCaret(m_editor), QStringLiteral("<td valign='bottom|"));
        QVERIFY(!m_editor->isListActive());
    }

    // After words typed where nothing is offered, the caret put back into a
    // tag: the next letter there offers again.
    void offersAgainWhereTheCaretIsPut()
    {
        setSource(QStringLiteral("<p al>Hello"), 11);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral(" world"));
        QVERIFY(!m_editor->isListActive());
        m_editor->setCaretSelection(5, 0);
        QTest::keyClicks(m_editor, QStringLiteral("i"));
        QCOMPARE(shownList(m_editor).items, QStringList{"align"});
        QTest::keyClick(m_editor, Qt::Key_Tab);
        QCOMPARE(withCaret(m_editor), QStringLiteral("<p align|>Hello world"));
    }

    // The list follows the caret in a page that goes on after it.
    void inTheMiddleOfAPage()
    {
        setSource(QStringLiteral("<html>\r\n<body>\r\n\r\n</body>\r\n</html>"), 16);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral("<h"));
        QVERIFY(shownList(m_editor).items.contains(QStringLiteral("h1")));
        QTest::keyClicks(m_editor, QStringLiteral("r"));
        QCOMPARE(shownList(m_editor).items, QStringList{"hr"});
        QTest::keyClick(m_editor, Qt::Key_Tab);
        QCOMPARE(withCaret(m_editor), QStringLiteral("<html>\r\n<body>\r\n<hr|\r\n</body>\r\n</html>"));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    EditorCompletionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "editorcompletion_test.moc"
