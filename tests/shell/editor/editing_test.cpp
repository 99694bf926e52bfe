// Undo, Redo, Select All and Find and Replace of the Edit menu.
#include "shell/editor/findwindow.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QPushButton>

using namespace TestSupport;

namespace {
// "<" and ">" around the selected run of a text, "|" for a caret alone.
QString marked(const SourceEditor *editor)
{
    // Traced for "ab Cat cat" with "Cat" selected and the caret after it: caret 6, length 3, start
    // 3. '>' goes in at 6 and then '<' at 3, giving "ab <Cat> cat".
    QString text = editor->text();
    const qsizetype caret = editor->caretPosition();
    const qsizetype length = editor->selectionLength();
    if (length == 0)
        return text.insert(caret, QLatin1Char('|'));
    // The two Scintilla positions are only compared with each other: when they are equal the caret
    // sits at the selection's start, which is a backward selection.
    const bool caretAtStart = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)
                              == editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const qsizetype start = caretAtStart ? caret : caret - length;
    // '>' is inserted first so that inserting '<' does not shift its position.
    text.insert(start + length, QLatin1Char('>'));
    return text.insert(start, QLatin1Char('<'));
}

// The text with "|" for the caret, or "<" and ">" around a selection, made
// into the editor's text and selection.
void place(SourceEditor *editor, QString text)
{
    // A '|' wins. A text that holds '<' or '>' as page content, such as "|<b>x</b>", must
    // therefore mark a caret with '|'.
    const qsizetype caret = text.indexOf(QLatin1Char('|'));
    if (caret >= 0) {
        text.remove(caret, 1);
        editor->SetSourceText(text);
        editor->setCaretSelection(caret, 0);
        return;
    }
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    const qsizetype close = text.indexOf(QLatin1Char('>'));
    // '>' is removed first so that open stays valid; removing '<' then moves the end back one, so
    // "ab <Cat> cat" gives open 3, close 7 and length 7 - 3 - 1 = 3.
    text.remove(close, 1).remove(open, 1);
    editor->SetSourceText(text);
    editor->setCaretSelection(open, close - open - 1);
}
} // namespace

// Drives the Edit menu's entries, its shortcuts and the frmFind window against the editor, and
// counts preview-copy writes through m_copies.
class EditingTest : public EditorTestCase
{
    Q_OBJECT

    QWidget *openFind()
    {
        // The menu entry opens the window or brings the open one forward; the lookup returns
        // whichever window is registered under that name.
        trigger(QStringLiteral("mnufind"));
        return openWindow(QStringLiteral("frmFind"));
    }

    // Types into a box of the find window; text beyond ASCII, which the test
    // keyboard cannot type, is set.
    static void enter(QWidget *w, const QString &box, const QString &text)
    {
        // A text whose characters are all below 128 is typed key by key; any other character sends
        // the whole text through setText instead.
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            type(w, box, text);
            return;
        }
        auto *line = control<QLineEdit>(w, box);
        QVERIFY2(line, qPrintable(box));
        line->setText(text);
    }

    // Fills the find window; the boxes named in ticked are ticked, the others
    // not.
    void fill(QWidget *w, const QString &find, const QString &replace, const QStringList &ticked)
    {
        enter(w, QStringLiteral("txtFind"), find);
        enter(w, QStringLiteral("txtReplace"), replace);
        // A box is clicked only when its state differs from the one wanted. The window's own click
        // handling then runs, and a tick left over from earlier is cleared.
        for (const char *box : {"chkMatchCase", "chkWholeWord"}) {
            auto *check = control<QCheckBox>(w, QString::fromLatin1(box));
            QVERIFY(check);
            if (check->isChecked() != ticked.contains(QString::fromLatin1(box)))
                click(w, QString::fromLatin1(box));
        }
    }

    // Keys reach the menu's shortcuts in the active window only.
    void activateMainWindow()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // The find window's message line; empty after a plain match.
    QString status(QWidget *w) const { return textOf<QLabel>(w, QStringLiteral("lblFindStatus")); }

private slots:
    // A window's snippet goes in piece by piece; one Undo takes it all back,
    // one Redo puts it all in again, and the preview copy follows each.
    void undoAndRedoASnippet()
    {
        // Caret at 6, between "<html>" and "</html>", where the snippet goes.
        setSource(QStringLiteral("<html></html>"), 6);
        QTest::qWait(0); // the page set above is a step of its own
        trigger(QStringLiteral("mnuaddtext"));
        QWidget *w = openWindow(QStringLiteral("Form2"));
        QVERIFY(w);
        // Bold and centred give the nested strong and p tags expected below.
        click(w, QStringLiteral("chkBold"));
        click(w, QStringLiteral("Optcenter"));
        type(w, QStringLiteral("txttext"), QStringLiteral("Hi"));
        click(w, QStringLiteral("cmdaddtext"));
        const QString withSnippet = QStringLiteral("<html><strong><p align = 'center'>Hi</p></strong></html>");
        QCOMPARE(m_editor->text(), withSnippet);
        QTest::qWait(0);

        activateMainWindow();
        m_editor->setFocus();
        // The write count is a baseline; each Undo or Redo must add exactly one write.
        const quint64 writes = m_copies->previewWrites();
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_editor->text(), QStringLiteral("<html></html>"));
        QCOMPARE(previewCopy(), QByteArray("<html></html>\r\n"));
        QCOMPARE(m_copies->previewWrites() - writes, quint64(1));

        QTest::keyClick(m_editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_editor->text(), withSnippet);
        QCOMPARE(previewCopy(), withSnippet.toUtf8() + "\r\n");
        QCOMPARE(m_copies->previewWrites() - writes, quint64(2));

        // Typing is undone apart from the snippet before it.
        QTest::keyClicks(m_editor, QStringLiteral("x"));
        trigger(QStringLiteral("mnuundo"));
        QCOMPARE(m_editor->text(), withSnippet);
        trigger(QStringLiteral("mnuundo"));
        QCOMPARE(m_editor->text(), QStringLiteral("<html></html>"));
    }

    // Called twice in one go (a command issuing two inserts) and undone at
    // once, before the program went back to waiting for input.
    void undoRightAfterAnInsert()
    {
        // Caret at 1, between "a" and "b"; no event loop runs between the two inserts and the
        // Undo.
        setSource(QStringLiteral("ab"), 1);
        QTest::qWait(0);
        m_editor->InsertAtCaret(QStringLiteral("1"));
        m_editor->InsertAtCaret(QStringLiteral("2"));
        trigger(QStringLiteral("mnuundo"));
        QCOMPARE(m_editor->text(), QStringLiteral("ab"));
        trigger(QStringLiteral("mnuredo"));
        // Redo puts both inserts back, so they form a single step.
        QCOMPARE(m_editor->text(), QStringLiteral("a12b"));
    }

    // New empties the page and writes "<html>": one step, so one Undo brings
    // the former page back.
    void undoAfterNew()
    {
        setSource(QStringLiteral("<p>mine</p>"), 0);
        QTest::qWait(0);
        // With text on the page, New asks whether to save; "No" discards the page.
        ModalAnswers answers({pressButton(QStringLiteral("No"))});
        trigger(QStringLiteral("mnuNew"));
        QVERIFY(answers.allAnswered());
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QTest::qWait(0);
        trigger(QStringLiteral("mnuundo"));
        QCOMPARE(m_editor->text(), QStringLiteral("<p>mine</p>"));
        QCOMPARE(previewCopy(), QByteArray("<p>mine</p>\r\n"));
    }

    void selectAllSelectsTheWholeSource()
    {
        setSource(QStringLiteral("<html>\r\n<p>x</p>"), 3);
        activateMainWindow();
        auto *refresh = m_window->findChild<QPushButton *>(QStringLiteral("cmdrefresh"));
        // Focus is on the refresh button, not the editor, so Ctrl+A is handled as the window's
        // shortcut and still selects the whole source, CRLF included.
        refresh->setFocus();
        QTest::keyClick(refresh, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_editor->selectedSourceText(), QStringLiteral("<html>\r\n<p>x</p>"));
    }

    void find_data()
    {
        QTest::addColumn<QString>("before"); // "|" the caret, "<...>" the selection
        QTest::addColumn<QString>("find");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        const QString next = QStringLiteral("cmdFindNext");
        const QString previous = QStringLiteral("cmdFindPrevious");
        const QStringList none;
        const QStringList matchCase{"chkMatchCase"};
        const QStringList wholeWord{"chkWholeWord"};
        // The status texts the find window shows when a search wraps round.
        const QString wrappedEnd = QStringLiteral("Passed the end of the page; went on from the start.");
        const QString wrappedStart = QStringLiteral("Passed the start of the page; went on from the end.");

        QTest::newRow("next after the caret") << "a|b Cat cat" << "cat" << none << next << "ab <Cat> cat" << "";
        QTest::newRow("next after a match") << "ab <Cat> cat" << "cat" << none << next << "ab Cat <cat>" << "";
        QTest::newRow("match case skips") << "|Cat cat" << "cat" << matchCase << next << "Cat <cat>" << "";
        QTest::newRow("whole word skips") << "|concat cat" << "cat" << wholeWord << next << "concat <cat>" << "";
        QTest::newRow("whole word and case") << "|Cat concat cat" << "cat" << QStringList{"chkMatchCase", "chkWholeWord"}
                                             << next << "Cat concat <cat>" << "";
        // From the caret in "dog", no "cat" lies ahead, so the search wraps to the first one and
        // reports it.
        QTest::newRow("wraps past the end") << "cat d|og" << "cat" << none << next << "<cat> dog" << wrappedEnd;
        QTest::newRow("previous before the caret") << "cat cat| x" << "cat" << none << previous << "cat <cat> x" << "";
        QTest::newRow("previous before a match") << "cat <cat> x" << "cat" << none << previous << "<cat> cat x" << "";
        QTest::newRow("previous wraps past the start") << "x| cat" << "cat" << none << previous << "x <cat>"
                                                       << wrappedStart;
        QTest::newRow("on a later line") << "a|\r\nb cat" << "cat" << none << next << "a\r\nb <cat>" << "";
        QTest::newRow("beyond ASCII") << "|caf\u00e9 CAF\u00c9" << "CAF\u00c9" << matchCase << next
                                      << "caf\u00e9 <CAF\u00c9>" << "";
        // When nothing is found the caret stays where it was and the status quotes the search
        // text.
        QTest::newRow("nothing found") << "a|bc" << "x" << none << next << "a|bc" << "\"x\" was not found.";
        QTest::newRow("nothing found as a whole word") << "|concat" << "cat" << wholeWord << next << "|concat"
                                                       << "\"cat\" was not found.";
        QTest::newRow("nothing found in this case") << "|Cat" << "cat" << matchCase << previous << "|Cat"
                                                    << "\"cat\" was not found.";
        // An empty search text searches nothing and asks for text.
        QTest::newRow("nothing to find") << "a|b" << "" << none << next << "a|b" << "Type the text to find.";
    }

    void find()
    {
        QFETCH(QString, before);
        QFETCH(QString, find);
        QFETCH(QStringList, ticked);
        QFETCH(QString, button);
        QFETCH(QString, after);
        QFETCH(QString, status);
        place(m_editor, before);
        QWidget *w = openFind();
        QVERIFY(w);
        fill(w, find, QString(), ticked);
        const quint64 writes = m_copies->previewWrites();
        click(w, button);
        QCOMPARE(marked(m_editor), after);
        QCOMPARE(this->status(w), status);
        // The write count must not move: a search only moves the selection.
        QCOMPARE(m_copies->previewWrites(), writes); // searching changes nothing
    }

    void replace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        const QString one = QStringLiteral("cmdReplace");
        const QString all = QStringLiteral("cmdReplaceAll");
        const QStringList none;

        // Replace swaps the selected match and then selects the next match.
        QTest::newRow("replace a selected match, select the next")
            << "<cat> cat" << "cat" << "dog" << none << one << "dog <cat>" << "";
        QTest::newRow("replace without a match selected only finds")
            << "|x cat" << "cat" << "dog" << none << one << "x <cat>" << "";
        // After the only match is replaced, the search for the next one wraps, finds none and
        // leaves the caret after "dog".
        QTest::newRow("replace the last match, wrap to none left")
            << "<cat>" << "cat" << "dog" << none << one << "dog|" << "\"cat\" was not found.";
        // With match case on, the selected "Cat" is no match, so Replace only moves on to "cat".
        QTest::newRow("selection differing in case, match case")
            << "<Cat> cat" << "cat" << "dog" << QStringList{"chkMatchCase"} << one << "Cat <cat>" << "";
        // Without whole word, the "cat" inside "concat" counts too: 3 replacements, with the caret
        // after the last.
        QTest::newRow("replace all") << "|cat Cat concat" << "cat" << "dog" << none << all << "dog dog condog|"
                                     << "3 replacements made.";
        QTest::newRow("replace all whole words in this case")
            << "|cat Cat concat" << "cat" << "dog" << QStringList{"chkMatchCase", "chkWholeWord"} << all
            << "dog| Cat concat" << "1 replacement made.";
        // The inserted text is not searched again: "a a" becomes "aa aa" after exactly 2
        // replacements.
        QTest::newRow("replace all with text holding the search")
            << "|a a" << "a" << "aa" << none << all << "aa aa|" << "2 replacements made.";
        QTest::newRow("replace all by nothing") << "|<b>x</b>" << "<b>" << "" << none << all << "|x</b>"
                                                << "1 replacement made.";
        QTest::newRow("replace all beyond ASCII")
            << "|caf\u00e9 CAF\u00c9" << "\u00e9" << "e" << QStringList{"chkMatchCase"} << all << "cafe| CAF\u00c9"
            << "1 replacement made.";
        QTest::newRow("replace all, nothing found") << "a|b" << "x" << "y" << none << all << "a|b"
                                                    << "\"x\" was not found.";
    }

    // Replacing changes the source text as one step: the preview copy is
    // written once and one Undo brings the text back.
    void replace()
    {
        QFETCH(QString, before);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QStringList, ticked);
        QFETCH(QString, button);
        QFETCH(QString, after);
        QFETCH(QString, status);
        place(m_editor, before);
        const QString original = m_editor->text();
        QWidget *w = openFind();
        QVERIFY(w);
        fill(w, find, replace, ticked);
        // Lets the step made by place end, so the single Undo below takes back only the replace.
        QTest::qWait(0);
        const quint64 writes = m_copies->previewWrites();
        click(w, button);
        QCOMPARE(marked(m_editor), after);
        QCOMPARE(this->status(w), status);
        const bool changed = m_editor->text() != original;
        // One write when the text changed, none when nothing was replaced.
        QCOMPARE(m_copies->previewWrites() - writes, quint64(changed ? 1 : 0));
        QCOMPARE(previewCopy(), (changed ? m_editor->text().toUtf8() + "\r\n" : previewCopy()));
        QTest::qWait(0);
        trigger(QStringLiteral("mnuundo"));
        // Only a change is checked; with nothing replaced, Undo would go back to steps made before
        // the replace.
        if (changed)
            QCOMPARE(m_editor->text(), original);
    }

    void ctrlFInTheEditorOpensFindAndReplace()
    {
        activateMainWindow();
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_F, Qt::ControlModifier);
        QWidget *w = openWindow(QStringLiteral("frmFind"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Find and Replace"));
        // The editor starts empty, and Ctrl+F must leave it empty, with no "f" typed.
        QCOMPARE(m_editor->text(), QStringLiteral("")); // the key typed nothing
    }

    void findWindowStartsWithTheSelectedWord()
    {
        setSource(QStringLiteral("<p>word</p>"), 3);
        // Selects four characters from 3, "word", which the find window copies into its box when
        // it opens.
        m_editor->setCaretSelection(3, 4);
        QWidget *w = openFind();
        QVERIFY(w);
        QCOMPARE(fieldText(w, QStringLiteral("txtFind")), QStringLiteral("word"));
        // One window: asking again brings it forward with its fields.
        type(w, QStringLiteral("txtFind"), QStringLiteral("other"));
        // A second request returns the same window and keeps what was typed, not the selection.
        QCOMPARE(openFind(), w);
        QCOMPARE(fieldText(w, QStringLiteral("txtFind")), QStringLiteral("other"));
        // Enter in the box finds the next match.
        setSource(QStringLiteral("an other"), 0);
        auto *findBox = control<QLineEdit>(w, QStringLiteral("txtFind"));
        QVERIFY(findBox);
        findBox->setFocus();
        // Return in the find box acts as Find Next.
        QTest::keyClick(findBox, Qt::Key_Return);
        QCOMPARE(m_editor->selectedSourceText(), QStringLiteral("other"));
    }
};

int main(int argc, char *argv[])
{
    // Test setup runs before the QApplication is built.
    TestSupport::initMain();
    QApplication app(argc, argv);
    EditingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "editing_test.moc"
