/*
 * Qt Test suite that drives the editor's main window to check how HTML form elements are inserted:
 * the opening form questions raised from the "Add Fo&rm Elements" submenu, the question chains for
 * text, password, scrolling, check and radio boxes, and the combo box, push button and image
 * button windows. Helpers open the insert menu and its form submenu the way a user would, by mouse
 * or keys, and ModalAnswers scripts the answers to the modal boxes that follow. The tests then
 * compare the editor text and caret, count writes of the preview copy, and use load spies to tell
 * a refreshed preview from one left alone. The window, editor, preview and copy counter come from
 * EditorTestCase, and main sets up test support before it creates the QApplication.
 */
#include "snippets/formprompts.h"
#include "tests/support/controls.h"

#include "snippets/imagefile.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QStatusBar>

using namespace TestSupport;

namespace {
// Marker answer: an entry equal to it presses Cancel instead of typing, so this exact text can
// never be typed as an answer.
const QString kCancel = QStringLiteral("<cancel>");

// Turns the answers into dialog actions in the same order; kCancel becomes pressCancel() and every
// other string, the empty one included, becomes typeAndOk. For example {"f", kCancel} types "f"
// and confirms the first box, then cancels the second.
QList<ModalAnswers::Action> answersFor(const QStringList &answers)
{
    QList<ModalAnswers::Action> actions;
    for (const QString &answer : answers)
        actions << (answer == kCancel ? pressCancel() : typeAndOk(answer));
    return actions;
}

// "title: message" of each prompt answered.
QStringList promptsSeen(const ModalAnswers &modals)
{
    // Titles and texts are paired by index, so this relies on texts() having an entry for each
    // title; a box titled "Form name - Step 1" with text "Please enter the name of this form."
    // gives the first entry of kFormPrompts.
    QStringList seen;
    for (qsizetype i = 0; i < modals.titles().size(); ++i)
        seen << modals.titles()[i] + QLatin1String(": ") + modals.texts()[i];
    return seen;
}

// The two questions, in this order, that opening the form submenu asks while the document has no
// form yet.
const QStringList kFormPrompts{"Form name - Step 1: Please enter the name of this form.",
                               "Location - Step 2: Please enter the location of the CGI script you wish to use."};
// First question shared by the text box and scrolling box chains; the check box and radio button
// chains word it differently.
const QString kDescription = QStringLiteral("Description - Part 1: Please enter the field description to appear after the box");
// Used for both the text box and the password box entries, which ask the same three questions.
const QStringList kBoxPrompts{kDescription, "Size - Part 2: Please enter the size in characters.",
                              "Name - Part 3: Please type in the name that the text box shall be called"};
// Columns are asked before rows, although the written textarea lists rows before cols.
const QStringList kAreaPrompts{kDescription, "Size - Part 2: Please enter the number of columns.",
                               "Size - Part 3: Please type in the number of rows.",
                               "Name of Box - Part 4: Please type in the name of the box."};
const QStringList kCheckPrompts{
    "Description - Part 1: Please enter the check box description to appear after the box",
    "Initial State - Part 2: Please enter the initial value of the check box (type checked for checked)",
    "Name of Box - Part 3: Please type in the name of the box."};
const QStringList kRadioPrompts{
    "Description - Part 1: Please enter the radio button's description to appear after the box",
    "Value - Part 2: Please enter the value it shall return.",
    "Name of Box - Part 3: Please type in the name of the box."};
} // namespace

// Each private slot is one test, and a slot ending in _data feeds rows to the slot of the same
// name without it; the helpers above the slots are shared by the form submenu tests.
class FormsTest : public EditorTestCase
{
    Q_OBJECT

    // The way the user opens "Add Fo&rm Elements" from its menu.
    enum class Way { Click, Return, Enter, RightArrow, AccessKey, Hover };

    // Shows the menu "&Things To Insert Into Your Page" with its form entry
    // in reach.
    QMenu *showInsertMenu() const
    {
        // Looked up by object name on each call; nullptr when the window has no such menu.
        auto *things = m_window->findChild<QMenu *>(QStringLiteral("mnuInput"));
        if (!things)
            return nullptr;
        // Popped up at the window's top-left corner, and the wait for exposure makes sure the
        // clicks and keys that follow reach a shown menu.
        things->popup(m_window->geometry().topLeft());
        if (!QTest::qWaitForWindowExposed(things))
            return nullptr;
        return things;
    }
    // The pointer moved over the menu to the point, as a hand moves it: a
    // menu pays no heed to the first small moves after it opens.
    static void pointerTo(QMenu *menu, const QPoint &point)
    {
        // Eleven moves down a fixed x from y = 0 to the target, using integer division: for a
        // target y of 45 the pointer visits 0, 4, 9, 13 and so on up to 45.
        for (int step = 0; step <= 10; ++step)
            QTest::mouseMove(menu, QPoint(point.x(), point.y() * step / 10));
    }
    // Looked up by object name each time, so it returns nullptr if the window has no such submenu.
    QMenu *formSubmenu() const { return m_window->findChild<QMenu *>(QStringLiteral("mnuAddFormElements")); }

    // Opens the form submenu from its menu as the user would; the menu,
    // or nullptr.
    QMenu *openFormSubmenu(Way way = Way::Click) const
    {
        QMenu *things = showInsertMenu();
        QMenu *submenu = formSubmenu();
        // Either menu missing makes the whole opening fail with nullptr, which the callers check.
        if (!things || !submenu)
            return nullptr;
        QAction *entry = submenu->menuAction();
        // Centre of the submenu's entry inside the insert menu; the click and the hover both aim
        // here.
        const QPoint middle = things->actionGeometry(entry).center();
        switch (way) {
        case Way::Click:
            QTest::mouseClick(things, Qt::LeftButton, Qt::NoModifier, middle);
            break;
        // Only moves the pointer; any opening comes from the menu's own hover handling, with no
        // click.
        case Way::Hover:
            pointerTo(things, middle);
            break;
        case Way::AccessKey:
            // R is the access key given by the & in "Add Fo&rm Elements".
            QTest::keyClick(things, Qt::Key_R);
            break;
        case Way::Return:
        case Way::Enter:
        case Way::RightArrow: {
            // Down the menu to the entry: moving there opens nothing.
            for (int i = 0; i < things->actions().size() && things->activeAction() != entry; ++i)
                QTest::keyClick(things, Qt::Key_Down);
            // Bails out if the entry was never reached within one pass over the actions, or if
            // merely highlighting it already opened the submenu.
            if (things->activeAction() != entry || submenu->isVisible())
                return nullptr;
            // Indexed by the way's distance from Return, so Return picks Key_Return, Enter picks
            // Key_Enter and RightArrow picks Key_Right; this relies on those three values staying
            // consecutive and in that order in the enum.
            const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Right};
            QTest::keyClick(things, keys[static_cast<int>(way) - static_cast<int>(Way::Return)]);
            break;
        }
        }
        // The insert menu is returned, not the submenu, so the callers can close the whole menu
        // chain through it.
        return things;
    }

    // The opening asks the two questions, then the menus are closed.
    void answerFormPrompts(const QStringList &answers, Way way = Way::Click) const
    {
        // Set up before the menu opens so it is already in place to answer the boxes the opening
        // raises; it lives until this helper returns.
        ModalAnswers modals(answersFor(answers));
        QMenu *things = openFormSubmenu(way);
        QVERIFY(things);
        // Waits until the form flag is set, which is the sign that the opening has finished asking
        // its questions.
        QTRY_VERIFY(FormPrompts::formOpened(*m_window));
        // Every scripted answer must have been used, and the boxes must match kFormPrompts in text
        // and order.
        QCOMPARE(modals.answered(), answers.size());
        QCOMPARE(promptsSeen(modals), kFormPrompts);
        // Closing the menus leaves no popup open for whatever the test does next.
        things->close();
    }

    // The opening asks nothing (the guard fails the test on any box) and
    // the submenu stays open for a pick.
    void openFormSubmenuQuietly(Way way = Way::Click) const
    {
        // No ModalAnswers is set up here, so any box that appears is left to the guard.
        QMenu *things = openFormSubmenu(way);
        QVERIFY(things);
        QTRY_VERIFY(formSubmenu()->isVisible());
        // The fixed wait followed by a second check catches a submenu that opens and then closes
        // again shortly after.
        QTest::qWait(200);
        QVERIFY(formSubmenu()->isVisible());
        things->close();
    }

private slots:
    void formTag_data()
    {
        // Each row holds the two answers, name then script, and the tag they should produce.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("tag");
        // Cancelling and leaving a box empty give the same bare tag, so only a non-empty answer
        // adds an attribute.
        QTest::newRow("both cancelled") << QStringList{kCancel, kCancel} << "<form>";
        QTest::newRow("both left empty") << QStringList{"", ""} << "<form>";
        QTest::newRow("name only") << QStringList{"survey", kCancel} << "<form name = 'survey'>";
        // A script location brings method = 'post' with it; the name alone does not.
        QTest::newRow("script only") << QStringList{"", "/cgi-bin/post.pl"}
                                     << "<form action = '/cgi-bin/post.pl' method = 'post'>";
        QTest::newRow("both") << QStringList{"survey", "/cgi-bin/post.pl"}
                              << "<form name = 'survey' action = '/cgi-bin/post.pl' method = 'post'>";
        // Answers are written verbatim: the blanks and the single quote inside the quoted value
        // are kept.
        QTest::newRow("typed as is") << QStringList{" a'b ", kCancel} << "<form name = ' a'b '>";
    }
    // The tag goes in at the caret; the preview copy is written by the
    // insert alone and the preview shows nothing new.
    void formTag()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, tag);
        // Caret set at 6, just after "<body>", so the tag lands between the two body tags.
        setSource(QStringLiteral("<body></body>"), 6);
        // Precondition: a fresh source has no form opened yet, otherwise the questions would not
        // be asked.
        QVERIFY(!FormPrompts::formOpened(*m_window));
        // Baseline for counting preview-copy writes made by this test alone.
        const quint64 writesBefore = m_copies->previewWrites();
        // Started loads are recorded so the test can check that the preview did not reload.
        QSignalSpy started(m_preview, &QWebEngineView::loadStarted);

        answerFormPrompts(answers);

        const QString expected = QStringLiteral("<body>") + tag + QStringLiteral("</body>");
        QCOMPARE(m_editor->text(), expected);
        // The caret ends just after the inserted tag; for the bare "<form>" that is 6 + 6 = 12.
        QCOMPARE(m_editor->caretPosition(), 6 + tag.size());
        QVERIFY(FormPrompts::formOpened(*m_window));
        // Exactly one write of the preview copy, made by the insert itself.
        QCOMPARE(m_copies->previewWrites() - writesBefore, quint64(1));
        // The preview copy holds the source as UTF-8 with CRLF appended.
        QCOMPARE(previewCopy(), expected.toUtf8() + "\r\n");
        QVERIFY(previewLeftAlone(started));
    }

    // The questions belong to the user's opening of the submenu, by the
    // mouse or the keys; a pointer that rests on the entry on its way to
    // another one opens the submenu and asks nothing.
    void opening_data()
    {
        // Way is stored as int so the column needs no metatype registration for the enum.
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("asks");
        QTest::newRow("click") << int(Way::Click) << true;
        QTest::newRow("Return") << int(Way::Return) << true;
        QTest::newRow("Enter") << int(Way::Enter) << true;
        QTest::newRow("right arrow") << int(Way::RightArrow) << true;
        QTest::newRow("access key") << int(Way::AccessKey) << true;
        QTest::newRow("pointer resting on it") << int(Way::Hover) << false;
    }
    void opening()
    {
        QFETCH(int, way);
        QFETCH(bool, asks);
        // Empty source with the caret at 0, so any tag written becomes the whole text.
        setSource(QString(), 0);
        if (asks) {
            // The asking ways name the form "f" and cancel the script question, which should give
            // only a name attribute.
            answerFormPrompts({"f", kCancel}, Way(way));
            QCOMPARE(m_editor->text(), QStringLiteral("<form name = 'f'>"));
            return;
        }
        // The hover way must open the submenu without asking, leave the form flag clear and write
        // nothing.
        openFormSubmenuQuietly(Way(way));
        QVERIFY(!FormPrompts::formOpened(*m_window));
        QCOMPARE(m_editor->text(), QString());
        // A click on the entry of the submenu that is open already asks.
        QMenu *things = showInsertMenu();
        QVERIFY(things);
        const QPoint middle = things->actionGeometry(formSubmenu()->menuAction()).center();
        pointerTo(things, middle);
        QTRY_VERIFY(formSubmenu()->isVisible());
        // The answers are set up only after the hover, so the quiet opening above runs with no
        // scripted answers.
        ModalAnswers modals(answersFor({"g", kCancel}));
        QTest::mouseClick(things, Qt::LeftButton, Qt::NoModifier, middle);
        QTRY_VERIFY(FormPrompts::formOpened(*m_window));
        // Both questions are answered, showing that the click on an entry whose submenu is already
        // open still asks.
        QCOMPARE(modals.answered(), 2);
        QCOMPARE(m_editor->text(), QStringLiteral("<form name = 'g'>"));
    }

    // One opening tag per document: the submenu asks again only after New.
    void formFlagLastsUntilNew()
    {
        setSource(QString(), 0);
        // Cancelling both questions still writes the bare tag and sets the form flag.
        answerFormPrompts({kCancel, kCancel});
        QCOMPARE(m_editor->text(), QStringLiteral("<form>"));

        // A second opening now asks nothing.
        openFormSubmenuQuietly();
        // Writing the closing tag leaves the flag set, so the opening after it is still quiet.
        trigger(QStringLiteral("mnucloseformtag"));
        openFormSubmenuQuietly();
        QCOMPARE(m_editor->text(), QStringLiteral("<form></form>"));
        QVERIFY(FormPrompts::formOpened(*m_window));

        {
            // New asks whether to save the changed document; answering No discards it, and the
            // braces end the guard before the checks that follow.
            ModalAnswers save({pressButton(QStringLiteral("&No"))});
            trigger(QStringLiteral("mnuNew"));
            QVERIFY(save.allAnswered());
        }
        QVERIFY(!FormPrompts::formOpened(*m_window));
        // New leaves "<html>" in the editor and clears the flag, so the next opening asks again
        // and appends after it.
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        answerFormPrompts({"second", kCancel});
        QCOMPARE(m_editor->text(), QStringLiteral("<html><form name = 'second'>"));
    }

    void promptChains_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("prompts");
        // An empty field means the chain should be refused and nothing written.
        QTest::addColumn<QString>("field"); // empty: refused

        QTest::newRow("text box") << "mnutxtbox" << QStringList{"Your name", "20", "user"} << kBoxPrompts
                                  << "<p align = 'left'><input type = 'text' size = '20' name = 'user'> Your name</p>";
        // The size is kept verbatim with its blanks, and the description keeps its HTML and
        // apostrophe unescaped.
        QTest::newRow("text box, size with blanks and HTML")
            << "mnutxtbox" << QStringList{"<b>Bob's</b> name", " 8 ", "who"} << kBoxPrompts
            << "<p align = 'left'><input type = 'text' size = ' 8 ' name = 'who'> <b>Bob's</b> name</p>";
        // A size of "abc" is refused, while " 8 " above, and "1e1" and "&H10" below, are accepted
        // and written as typed.
        QTest::newRow("text box, size abc") << "mnutxtbox" << QStringList{"Your name", "abc", "user"} << kBoxPrompts
                                            << "";
        QTest::newRow("text box, size cancelled")
            << "mnutxtbox" << QStringList{"Your name", kCancel, "user"} << kBoxPrompts << "";
        QTest::newRow("text box, description cancelled")
            << "mnutxtbox" << QStringList{kCancel, "20", "user"} << kBoxPrompts << "";
        // An empty name refuses the chain, even though the other answers are valid.
        QTest::newRow("text box, name empty") << "mnutxtbox" << QStringList{"Your name", "20", ""} << kBoxPrompts
                                              << "";
        QTest::newRow("password box")
            << "mnupasstext" << QStringList{"Password", "1e1", "pw"} << kBoxPrompts
            << "<p align = 'left'><input type = 'password' size = '1e1' name = 'pw'> Password</p>";
        QTest::newRow("password box, hexadecimal size")
            << "mnupasstext" << QStringList{"Password", "&H10", "pw"} << kBoxPrompts
            << "<p align = 'left'><input type = 'password' size = '&H10' name = 'pw'> Password</p>";
        QTest::newRow("password box, size 1.2.3")
            << "mnupasstext" << QStringList{"Password", "1.2.3", "pw"} << kBoxPrompts << "";
        QTest::newRow("scrolling box")
            << "mnutxtmultiple" << QStringList{"Message", "40", "5", "msg"} << kAreaPrompts
            << "<p align = 'left'><textarea name = 'msg' rows = '5' cols = '40'></textarea> Message</p>";
        QTest::newRow("scrolling box, rows not a number")
            << "mnutxtmultiple" << QStringList{"Message", "40", "five", "msg"} << kAreaPrompts << "";
        QTest::newRow("scrolling box, columns cancelled")
            << "mnutxtmultiple" << QStringList{"Message", kCancel, "5", "msg"} << kAreaPrompts << "";
        QTest::newRow("scrolling box, name cancelled")
            << "mnutxtmultiple" << QStringList{"Message", "40", "5", kCancel} << kAreaPrompts << "";
        // A cancelled initial state leaves two spaces before name, while "checked" is written in
        // that gap; the value is 'ON' in both rows.
        QTest::newRow("check box, no initial state")
            << "mnuchkbox" << QStringList{"Send news", kCancel, "news"} << kCheckPrompts
            << "<p align = 'left'><input type = 'checkbox'  name = 'news' value = 'ON'> Send news</p>";
        QTest::newRow("check box, checked")
            << "mnuchkbox" << QStringList{"Send news", "checked", "news"} << kCheckPrompts
            << "<p align = 'left'><input type = 'checkbox' checked name = 'news' value = 'ON'> Send news</p>";
        QTest::newRow("check box, description empty")
            << "mnuchkbox" << QStringList{"", "checked", "news"} << kCheckPrompts << "";
        QTest::newRow("check box, name cancelled")
            << "mnuchkbox" << QStringList{"Send news", "checked", kCancel} << kCheckPrompts << "";
        QTest::newRow("radio button")
            << "mnuradiobutton" << QStringList{"Red", "r", "colour"} << kRadioPrompts
            << "<p align = 'left'><input type = 'radio' name = 'colour' value = 'r'> Red</p>";
        // Unlike the other chains, a cancelled radio value is accepted and written as value = ''.
        QTest::newRow("radio button, value cancelled")
            << "mnuradiobutton" << QStringList{"Red", kCancel, "colour"} << kRadioPrompts
            << "<p align = 'left'><input type = 'radio' name = 'colour' value = ''> Red</p>";
        QTest::newRow("radio button, description cancelled")
            << "mnuradiobutton" << QStringList{kCancel, "r", "colour"} << kRadioPrompts << "";
        QTest::newRow("radio button, all cancelled")
            << "mnuradiobutton" << QStringList{kCancel, kCancel, kCancel} << kRadioPrompts << "";
    }
    // Every question is asked before any answer is judged. A refused chain
    // leaves the source, the preview copy and the preview alone; an accepted
    // one replaces the selection, writes the preview copy and refreshes as
    // the refresh button does.
    void promptChains()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, prompts);
        QFETCH(QString, field);
        // With the caret selection (3, 3) the three characters "XYZ" are selected, and an accepted
        // field replaces them.
        const QString before = QStringLiteral("abcXYZdef");
        m_editor->SetSourceText(before);
        m_editor->setCaretSelection(3, 3);
        const quint64 writesBefore = m_copies->previewWrites();
        // Snapshots of the write count, the copy, the loads and the status text, taken so a
        // refused chain can be shown to change none of them.
        const QByteArray copyBefore = previewCopy();
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        QSignalSpy started(m_preview, &QWebEngineView::loadStarted);
        const QString statusBefore = m_window->statusBar()->currentMessage();

        {
            // Scoped so the dialog answers end before the results are checked.
            ModalAnswers modals(answersFor(answers));
            trigger(entry);
            // Even refused chains use every answer, so all the questions are asked before any
            // answer is judged.
            QCOMPARE(modals.answered(), answers.size());
            QCOMPARE(promptsSeen(modals), prompts);
        }

        if (field.isEmpty()) {
            // A refused chain leaves the text, the write count, the copy contents, the status bar
            // and the preview exactly as they were.
            QCOMPARE(m_editor->text(), before);
            QCOMPARE(m_copies->previewWrites(), writesBefore);
            QCOMPARE(previewCopy(), copyBefore);
            QCOMPARE(m_window->statusBar()->currentMessage(), statusBefore);
            QVERIFY(previewLeftAlone(started));
            return;
        }
        const QString expected = QStringLiteral("abc") + field + QStringLiteral("def");
        QCOMPARE(m_editor->text(), expected);
        // The caret ends just after the field with nothing selected; for a field of length 20 that
        // is position 23.
        QCOMPARE(m_editor->caretPosition(), 3 + field.size());
        QCOMPARE(m_editor->selectionLength(), 0);
        // The insert, the explicit write and the refresh button's write.
        QCOMPARE(m_copies->previewWrites() - writesBefore, quint64(3));
        QCOMPARE(previewCopy(), expected.toUtf8() + "\r\n");
        QVERIFY(previewRefreshed(m_preview, loads));
    }

    void comboBoxOpening()
    {
        // The entry is triggered by object name, and the window it opens is then found by its own
        // object name, Form5.
        trigger(QStringLiteral("mnucombo"));
        QWidget *w = openWindow(QStringLiteral("Form5"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Combo box Addition"));
        const QStringList labels{"Label1", "Label2", "Label3", "Label4"};
        const QStringList captions{"Please define the name", "Add item below", "Text to follow option box",
                                   "Value of option"};
        const QStringList boxes{"txtcombo", "txtadditem", "txttextfollow", "txtvalue"};
        // For each label its caption is checked, its buddy must be the matching box in the same
        // position of the lists, and that box must start empty.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(textOf<QLabel>(w, labels[i]), captions[i]);
            auto *label = control<QLabel>(w, labels[i]);
            QVERIFY2(label, qPrintable(labels[i]));
            QCOMPARE(label->buddy(), control<QWidget>(w, boxes[i]));
            QCOMPARE(fieldText(w, boxes[i]), QString());
        }
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command1")), QStringLiteral("Add Item"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command2")),
                 QStringLiteral("Exit This Particular Screen"));
        // Placed by the program, in the middle of the screen.
        QVERIFY(w->testAttribute(Qt::WA_Moved));
    }

    // Items go in at the caret one by one without a refresh; the exit closes
    // the list, refreshes and closes the window.
    void comboBoxItemsThenExit()
    {
        // Caret at 6, between "<form>" and "</form>", so the list is written inside the form.
        setSource(QStringLiteral("<form></form>"), 6);
        trigger(QStringLiteral("mnucombo"));
        QWidget *w = openWindow(QStringLiteral("Form5"));
        QVERIFY(w);
        QSignalSpy started(m_preview, &QWebEngineView::loadStarted);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        // The list name and the trailing text are typed once; they survive each Add Item click,
        // while the item and value boxes are cleared.
        type(w, QStringLiteral("txtcombo"), QStringLiteral("fruit"));
        type(w, QStringLiteral("txttextfollow"), QStringLiteral("Pick one"));
        const QStringList items{"Apple", "Pear"};
        const QStringList values{"a", ""};
        for (int i = 0; i < 2; ++i) {
            type(w, QStringLiteral("txtadditem"), items[i]);
            type(w, QStringLiteral("txtvalue"), values[i]);
            click(w, QStringLiteral("Command1"));
            QCOMPARE(fieldText(w, QStringLiteral("txtadditem")), QString());
            QCOMPARE(fieldText(w, QStringLiteral("txtvalue")), QString());
            QCOMPARE(fieldText(w, QStringLiteral("txtcombo")), QStringLiteral("fruit"));
            QCOMPARE(fieldText(w, QStringLiteral("txttextfollow")), QStringLiteral("Pick one"));
        }
        // Only the first item brings the opening "<p><select name = 'fruit'>"; the second item
        // adds just its option, and an empty value is written as value = ''.
        const QString list = QStringLiteral("<p><select name = 'fruit'><option value = 'a'>Apple</option>"
                                            "<option value = ''>Pear</option>");
        QCOMPARE(m_editor->text(), QStringLiteral("<form>") + list + QStringLiteral("</form>"));
        // Each item reaches the preview copy, but loadStarted stays silent, so the preview itself
        // is not reloaded while items are added.
        QCOMPARE(previewCopy(), QStringLiteral("<form>%1</form>\r\n").arg(list).toUtf8());
        QVERIFY(previewLeftAlone(started));

        // Exit appends the closing select and the trailing text, puts the caret after them,
        // refreshes the preview and closes the window.
        click(w, QStringLiteral("Command2"));
        const QString closed = list + QStringLiteral("</select> Pick one</p>");
        QCOMPARE(m_editor->text(), QStringLiteral("<form>") + closed + QStringLiteral("</form>"));
        QCOMPARE(m_editor->caretPosition(), 6 + closed.size());
        QVERIFY(previewRefreshed(m_preview, loads));
        QTRY_VERIFY(!openWindow(QStringLiteral("Form5")));
    }

    void comboBoxExitAlone()
    {
        setSource(QString(), 0);
        trigger(QStringLiteral("mnucombo"));
        QWidget *w = openWindow(QStringLiteral("Form5"));
        // With no item added, "unused" never appears: only the closing part with the trailing text
        // is written.
        type(w, QStringLiteral("txtcombo"), QStringLiteral("unused"));
        type(w, QStringLiteral("txttextfollow"), QStringLiteral("after"));
        click(w, QStringLiteral("Command2"));
        QCOMPARE(m_editor->text(), QStringLiteral("</select> after</p>"));
    }

    // Closed by its close control the window writes no closing; each new
    // opening begins a new list, while bringing the open one forward does not.
    void comboBoxNewOpeningStartsANewList()
    {
        setSource(QString(), 0);
        trigger(QStringLiteral("mnucombo"));
        QWidget *w = openWindow(QStringLiteral("Form5"));
        type(w, QStringLiteral("txtcombo"), QStringLiteral("one"));
        click(w, QStringLiteral("Command1"));
        // Triggering again while the window is open returns the same window, and the next item
        // joins the list already begun, with no second select.
        trigger(QStringLiteral("mnucombo"));
        QCOMPARE(openWindow(QStringLiteral("Form5")), w);
        click(w, QStringLiteral("Command1"));
        // Closing through close() writes no "</select>", so the first list stays unclosed.
        w->close();
        QTRY_VERIFY(!openWindow(QStringLiteral("Form5")));
        QCOMPARE(m_editor->text(), QStringLiteral("<p><select name = 'one'><option value = ''></option>"
                                                  "<option value = ''></option>"));

        trigger(QStringLiteral("mnucombo"));
        w = openWindow(QStringLiteral("Form5"));
        // A new opening starts with empty boxes and begins a fresh select, which its own exit then
        // closes.
        QCOMPARE(fieldText(w, QStringLiteral("txtcombo")), QString());
        type(w, QStringLiteral("txtcombo"), QStringLiteral("two"));
        type(w, QStringLiteral("txtadditem"), QStringLiteral("x"));
        click(w, QStringLiteral("Command1"));
        click(w, QStringLiteral("Command2"));
        // The empty trailing text still leaves a space before "</p>".
        QCOMPARE(m_editor->text(), QStringLiteral("<p><select name = 'one'><option value = ''></option>"
                                                  "<option value = ''></option>"
                                                  "<p><select name = 'two'><option value = ''>x</option>"
                                                  "</select> </p>"));
    }

    void pushButtonOpening()
    {
        trigger(QStringLiteral("mnupush"));
        QWidget *w = openWindow(QStringLiteral("Form6"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Push Button or Command Button Setup"));
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label1")), QStringLiteral("Name of button"));
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label2")),
                 QStringLiteral("Value (caption) to be displayed on button"));
        QCOMPARE(fieldText(w, QStringLiteral("txtname")), QString());
        QCOMPARE(fieldText(w, QStringLiteral("txtvalue")), QString());
        // Both button-type options sit in Frame1 and start unchecked, so the user must pick one.
        auto *types = control<QGroupBox>(w, QStringLiteral("Frame1"));
        QVERIFY(types);
        QCOMPARE(types->title(), QStringLiteral("Choose type of button"));
        const QStringList typeNames{"optsubmit", "optreset"};
        const QStringList typeCaptions{"Create a submit button", "Create a reset button"};
        for (int i = 0; i < 2; ++i) {
            auto *option = control<QRadioButton>(types, typeNames[i]);
            QVERIFY(option);
            QCOMPARE(option->text(), typeCaptions[i]);
            QVERIFY(!option->isChecked());
        }
        checkAlignmentFrame(w, {"Optleft", "Optcenter", "Optright"}, -1);
        QCOMPARE(textOf<QGroupBox>(w, QStringLiteral("Frame2")), QStringLiteral("Alignment"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("cmdaddbutton")),
                 QStringLiteral("Add The Button"));
        QVERIFY(w->testAttribute(Qt::WA_Moved));
    }

    void pushButton_data()
    {
        QTest::addColumn<QString>("alignment"); // option name, or empty
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text"); // empty: nothing written
        // Shared ending; the closing tag is written in upper case as "</P>".
        const QString end = QStringLiteral("name = 'go' value = 'Send it'></P>");
        // Left alignment writes a bare "<p>", while center and right write an align attribute.
        QTest::newRow("left submit") << "Optleft" << "optsubmit" << "<p><input type = 'submit' " + end;
        QTest::newRow("left reset") << "Optleft" << "optreset" << "<p><input type = 'reset' " + end;
        QTest::newRow("center submit") << "Optcenter" << "optsubmit"
                                       << "<p align = 'center'><input type = 'submit' " + end;
        QTest::newRow("center reset") << "Optcenter" << "optreset"
                                      << "<p align = 'center'><input type = 'reset' " + end;
        QTest::newRow("right submit") << "Optright" << "optsubmit"
                                      << "<p align = 'right'><input type = 'submit' " + end;
        QTest::newRow("right reset") << "Optright" << "optreset" << "<p align = 'right'><input type = 'reset' " + end;
    }
    // Written with both choices; the window closes and the preview is
    // refreshed (a missing choice is tested in alignmentchoice_test).
    void pushButton()
    {
        QFETCH(QString, alignment);
        QFETCH(QString, type);
        QFETCH(QString, text);
        setSource(QStringLiteral("<form></form>"), 6);
        trigger(QStringLiteral("mnupush"));
        QWidget *w = openWindow(QStringLiteral("Form6"));
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        // Qualified because QFETCH(QString, type) above declares a local string named type, which
        // hides the support function.
        TestSupport::type(w, QStringLiteral("txtname"), QStringLiteral("go"));
        TestSupport::type(w, QStringLiteral("txtvalue"), QStringLiteral("Send it"));
        if (!alignment.isEmpty())
            click(w, alignment);
        if (!type.isEmpty())
            click(w, type);
        // Adding writes the button at the caret inside the form, refreshes the preview and closes
        // the window.
        click(w, QStringLiteral("cmdaddbutton"));
        QCOMPARE(m_editor->text(), QStringLiteral("<form>") + text + QStringLiteral("</form>"));
        QVERIFY(previewRefreshed(m_preview, loads));
        QTRY_VERIFY(!openWindow(QStringLiteral("Form6")));
    }

    void imageButtonOpening()
    {
        trigger(QStringLiteral("mnuimage"));
        QWidget *w = openWindow(QStringLiteral("Form10"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Form Image Creator"));
        const QStringList labels{"Label1", "Label2", "Label3", "Label4", "Label5"};
        const QStringList captions{"Specify the location of the image.", "Specify the height and width.", "Height",
                                   "Width", "Name of image."};
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(textOf<QLabel>(w, labels[i]), captions[i]);
        // All four boxes start empty.
        for (const char *box : {"txtimgloc", "txtheight", "txtwidth", "txtimgname"})
            QCOMPARE(fieldText(w, QString::fromLatin1(box)), QString());
        const QStringList buttons{"cmdfindloc", "cmdfinddefaultheight", "cmdaddimage"};
        const QStringList buttonCaptions{"Find Location", "Find Default Height And Width", "Add Image To Form"};
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(textOf<QAbstractButton>(w, buttons[i]), buttonCaptions[i]);
        // This window's left option is named "optleft" with a small o, unlike the push button's
        // "Optleft".
        checkAlignmentFrame(w, {"optleft", "Optcenter", "Optright"}, -1);
        // Left where the platform puts new windows.
        QVERIFY(!w->testAttribute(Qt::WA_Moved));
    }

    void imageButton_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QStringList>("fields"); // name, location, width, height
        QTest::addColumn<QString>("text");
        // Listed in the order name, location, width, height; the spaces in the location are kept
        // in src.
        const QStringList filled{"go", "/pics/go button.gif", "88", "31"};
        const QString tail = QStringLiteral("'><input type= 'image' name= 'go' src = '/pics/go button.gif' "
                                            "align = 'bottom' border='0' width= '88' height= '31'></p>");
        // The tail opens with "'>", which closes the align value begun in each row.
        QTest::newRow("left") << "optleft" << filled << "<p align= 'left" + tail;
        QTest::newRow("center") << "Optcenter" << filled << "<p align= 'center" + tail;
        QTest::newRow("right") << "Optright" << filled << "<p align= 'right" + tail;
        // Empty boxes are still written, as empty attributes.
        QTest::newRow("empty fields") << "optleft" << QStringList{"", "", "", ""}
                                      << "<p align= 'left'><input type= 'image' name= '' src = '' align = 'bottom' "
                                         "border='0' width= '' height= ''></p>";
    }
    // Written with the alignment chosen; the window closes and the preview
    // is refreshed (a missing choice is tested in alignmentchoice_test).
    void imageButton()
    {
        QFETCH(QString, alignment);
        QFETCH(QStringList, fields);
        QFETCH(QString, text);
        setSource(QStringLiteral("<form></form>"), 6);
        trigger(QStringLiteral("mnuimage"));
        QWidget *w = openWindow(QStringLiteral("Form10"));
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        QSignalSpy started(m_preview, &QWebEngineView::loadStarted);
        // Same order as the fields column, so each value lands in its own box.
        const QStringList boxes{"txtimgname", "txtimgloc", "txtwidth", "txtheight"};
        for (int i = 0; i < boxes.size(); ++i)
            type(w, boxes[i], fields[i]);
        if (!alignment.isEmpty())
            click(w, alignment);
        click(w, QStringLiteral("cmdaddimage"));
        QCOMPARE(m_editor->text(), QStringLiteral("<form>") + text + QStringLiteral("</form>"));
        QTRY_VERIFY(!openWindow(QStringLiteral("Form10")));
        // A written field must refresh the preview; an empty expected text must leave the preview
        // alone.
        if (text.isEmpty())
            QVERIFY(previewLeftAlone(started));
        else
            QVERIFY(previewRefreshed(m_preview, loads));
    }

    // The picture is picked with the window's file dialog, measured into
    // the size boxes, and written with those sizes.
    void imageButtonFindsAndMeasuresThePicture()
    {
        // Held for the whole test, so the DPI of 96 applies to the measuring below, which is
        // expected to give the picture's pixel size.
        const ImageFile::ScreenDpiOverride dpi(96);
        // The directory and the picture saved in it are removed when the test ends.
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("go button.png"));
        // A 100 by 50 picture, which fixes the expected width of 100 and height of 50.
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(path));
        setSource(QString(), 0);
        trigger(QStringLiteral("mnuimage"));
        QWidget *w = openWindow(QStringLiteral("Form10"));
        {
            // Picks the saved file in the dialog; only one modal box may appear.
            ModalAnswers pick({chooseFile(path)});
            click(w, QStringLiteral("cmdfindloc"));
            QVERIFY(pick.allAnswered());
            QCOMPARE(pick.titles().size(), 1);
        }
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), path);
        // The typed text is later replaced by the previous choice when the dialog is cancelled.
        type(w, QStringLiteral("txtimgloc"), QStringLiteral("typed over"));
        {
            // Cancelled, the dialog gives the file chosen before.
            ModalAnswers cancel({pressCancel()});
            click(w, QStringLiteral("cmdfindloc"));
            QVERIFY(cancel.allAnswered());
        }
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), path);
        // Both clicks used one and the same file dialog, the window's child CommonDialog1.
        QCOMPARE(w->findChildren<QFileDialog *>().size(), 1);
        QCOMPARE(w->findChildren<QFileDialog *>().constFirst()->objectName(), QStringLiteral("CommonDialog1"));

        // Measuring fills the width and height boxes from the chosen file, and the Image1 label
        // stays hidden while it does.
        click(w, QStringLiteral("cmdfinddefaultheight"));
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QStringLiteral("100"));
        QCOMPARE(fieldText(w, QStringLiteral("txtheight")), QStringLiteral("50"));
        auto *holder = control<QLabel>(w, QStringLiteral("Image1"));
        QVERIFY(holder && !holder->isVisible());

        type(w, QStringLiteral("txtimgname"), QStringLiteral("go"));
        click(w, QStringLiteral("Optcenter"));
        click(w, QStringLiteral("cmdaddimage"));
        // With an empty source the editor holds only the tag, built from the picked path and the
        // measured sizes.
        QCOMPARE(m_editor->text(), QStringLiteral("<p align= 'center'><input type= 'image' name= 'go' src = '") + path +
                                       QStringLiteral("' align = 'bottom' border='0' width= '100' height= '50'></p>"));
    }
};

int main(int argc, char *argv[])
{
    // Test support is set up before the QApplication is created.
    TestSupport::initMain();
    QApplication app(argc, argv);
    FormsTest test;
    // The arguments are passed on, so the command line can pick single test functions or data
    // rows.
    return QTest::qExec(&test, argc, argv);
}

#include "forms_test.moc"
