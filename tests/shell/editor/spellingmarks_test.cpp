// Spelling as you type in the real editor: which words are underlined, on
// which lines, what the context menu offers for them, and the Edit menu's
// entry that turns it on and off.
#include "shell/editor/spellingmarks.h"
#include "tests/support/testpages.h"
#include "tests/support/controls.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {
struct Mark
{
    qsizetype from;
    qsizetype to;
};

// The marked ranges, read from the editor's indicator.
QList<Mark> marks(const SourceEditor *editor)
{
    QList<Mark> found;
    const long size = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (long p = 0; p < size;) {
        const long end = editor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, SpellingMarks::kIndicator, p);
        if (editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, SpellingMarks::kIndicator, p))
            found.append({p, end});
        if (end <= p)
            break;
        p = end;
    }
    return found;
}

// The text of each mark, in order.
QStringList markedWords(const SourceEditor *editor)
{
    const QByteArray source = editor->sourceBytes();
    QStringList words;
    for (const Mark &m : marks(editor))
        words << QString::fromUtf8(source.mid(m.from, m.to - m.from));
    return words;
}

// The lines that hold a mark.
QSet<long> markedLines(const SourceEditor *editor)
{
    QSet<long> lines;
    for (const Mark &m : marks(editor))
        lines.insert(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(m.from)));
    return lines;
}

qsizetype bytePositionOf(const SourceEditor *editor, const QByteArray &what, int occurrence = 0)
{
    const QByteArray source = editor->sourceBytes();
    qsizetype at = -1;
    for (int i = 0; i <= occurrence; ++i)
        at = source.indexOf(what, at + 1);
    return at;
}

QList<QAction *> spellingActions(QMenu *menu)
{
    QList<QAction *> actions;
    for (QAction *a : menu->actions()) {
        if (a->objectName().startsWith(QLatin1String("spelling")))
            actions << a;
    }
    return actions;
}
} // namespace

class SpellingMarksTest : public EditorTestCase
{
    Q_OBJECT

    SpellingMarks *spelling() const { return m_window->spelling(); }

    // The speller of the test: the US English dictionary installed with the
    // program, and a word list in the test's own folder.
    void useTestSpeller()
    {
        Spelling::Speller::Setup setup;
        setup.locale = QLocale(QStringLiteral("en_US"));
        setup.myWordsFile = myWordsFile();
        spelling()->setSpellerSetup(setup);
    }
    QString myWordsFile() const { return m_folder->file(QStringLiteral("mywords.txt")); }

    void reopen()
    {
        reopenWindow();
        useTestSpeller();
    }

    // Sets the page and waits for the check that follows.
    bool setPageAndWait(const QByteArray &page)
    {
        QSignalSpy checks(spelling(), &SpellingMarks::checked);
        m_editor->SetSourceBytes(page);
        return checks.wait(10000);
    }

private slots:
    void init()
    {
        EditorTestCase::init();
        useTestSpeller();
    }

    // The program's own markup, of every window and of the wizard, and a
    // page written by hand with scripts, styles, comments and server blocks:
    // no tag, attribute or code word is taken for a word. A misspelt word
    // after each shows that the check did run.
    void pagesOfTheProgramAreClean_data()
    {
        QTest::addColumn<QString>("markup");
        for (const TestPages::Page &page : TestPages::generatorPages())
            QTest::newRow(qPrintable(page.name)) << page.markup;
        const TestPages::Page hand = TestPages::handWrittenPage();
        QTest::newRow(qPrintable(hand.name)) << hand.markup;
    }
    void pagesOfTheProgramAreClean()
    {
        QFETCH(QString, markup);
        QVERIFY(setPageAndWait(markup.toUtf8() + "\r\n<p>The last wierd line.</p>"));
        QCOMPARE(markedWords(m_editor), QStringList{"wierd"});
    }

    // Every word misspelt in the page's text is marked, whole, and nothing
    // else: not the same words in comments, scripts, styles, attribute
    // values and server blocks around them.
    void plantedMisspellingsAreMarked()
    {
        QVERIFY(TestPages::misspellings().size() >= 40);
        QVERIFY(setPageAndWait(TestPages::plantedPage()));
        QCOMPARE(markedWords(m_editor), TestPages::plantedWords());
        // The marks are an indicator: the text is as it was set.
        QCOMPARE(m_editor->sourceBytes(), TestPages::plantedPage());
    }

    // Typing is checked once it pauses: the misspelt word is marked then,
    // and the mark goes when the word is put right.
    void typingIsCheckedAfterAPause()
    {
        m_editor->setFocus();
        QSignalSpy checks(spelling(), &SpellingMarks::checked);
        QTest::keyClicks(m_editor, QStringLiteral("<p>Our gardn is lovely"));
        // No check while the keys come.
        QCOMPARE(checks.count(), 0);
        QCOMPARE(markedWords(m_editor), QStringList());
        QVERIFY(checks.wait(10000));
        QCOMPARE(markedWords(m_editor), QStringList{"gardn"});

        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(bytePositionOf(m_editor, "n is")));
        QTest::keyClicks(m_editor, QStringLiteral("e"));
        QVERIFY(checks.wait(10000));
        QCOMPARE(m_editor->text(), QStringLiteral("<p>Our garden is lovely"));
        QCOMPARE(markedWords(m_editor), QStringList());
    }

    // On a long page only the lines on the screen and the lines changed are
    // checked; lines scrolled onto the screen are checked after the pause.
    void onlyTheScreenAndTheChangedLines()
    {
        QByteArray page;
        for (int n = 0; page.size() <= 2 * SpellingMarks::kChangedBudget; ++n)
            page += "<p>Line " + QByteArray::number(n) + " has a wierd word</p>\r\n";
        const long lines = page.count('\n');
        QVERIFY(setPageAndWait(page));

        const auto screen = [this] {
            const long first = m_editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
            const long count = m_editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
            return std::make_pair(first, count);
        };
        // Every line on the screen is marked; none below it (the row cut by
        // the bottom edge may be).
        const auto [top, rows] = screen();
        QVERIFY(rows > 3);
        QSet<long> marked = markedLines(m_editor);
        for (long line = top; line < top + rows; ++line)
            QVERIFY2(marked.contains(line), qPrintable(QString::number(line)));
        for (long line : marked)
            QVERIFY2(line >= top && line <= top + rows, qPrintable(QString::number(line)));

        // Scrolled to the middle: those lines are checked too, not the ones
        // passed over.
        QSignalSpy checks(spelling(), &SpellingMarks::checked);
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, lines / 2);
        QVERIFY(checks.wait(10000));
        const auto [middle, middleRows] = screen();
        QCOMPARE(middle, lines / 2);
        marked = markedLines(m_editor);
        for (long line = middle; line < middle + middleRows; ++line)
            QVERIFY2(marked.contains(line), qPrintable(QString::number(line)));
        QVERIFY(!marked.contains(lines / 4));

        // A change far from the screen is checked where it is made.
        const long changedLine = lines - 10;
        const long at = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, changedLine);
        m_editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(at), "recieve ");
        QVERIFY(checks.wait(10000));
        QCOMPARE(screen().first, middle);
        marked = markedLines(m_editor);
        QVERIFY(marked.contains(changedLine));
        QVERIFY(!marked.contains(changedLine - 5));
        QCOMPARE(markedWords(m_editor).count(QStringLiteral("recieve")), 1);
    }

    // The context menu of a marked word: up to five corrections first, then
    // "Add to My Words" and "Ignore"; nothing of the kind elsewhere.
    void contextMenuOffers()
    {
        QVERIFY(setPageAndWait("<p title='recieve'>We recieve letters.</p>"));
        const qsizetype word = bytePositionOf(m_editor, "recieve", 1);
        QCOMPARE(marks(m_editor).size(), 1);
        QCOMPARE(marks(m_editor).first().from, word);

        // Inside the word, and just after its last letter (a click on the
        // right half of it).
        for (const qsizetype where : {word + 3, word + 7}) {
            std::unique_ptr<QMenu> menu(m_editor->contextMenuFor(where));
            const QList<QAction *> offered = spellingActions(menu.get());
            QVERIFY(offered.size() >= 3 && offered.size() <= 7);
            const QList<QAction *> all = menu->actions();
            // Ours come first, before the editor's own entries.
            QCOMPARE(all.mid(0, offered.size()), offered);
            QCOMPARE(offered[offered.size() - 2]->text(), QStringLiteral("Add to My Words"));
            QCOMPARE(offered.last()->text(), QStringLiteral("Ignore"));
            QStringList suggestions;
            for (QAction *a : offered.mid(0, offered.size() - 2)) {
                QCOMPARE(a->objectName(), QStringLiteral("spellingSuggestion"));
                suggestions << a->text();
            }
            QVERIFY(suggestions.size() <= 5);
            QVERIFY2(suggestions.contains(QStringLiteral("receive")), qPrintable(suggestions.join(',')));
        }
        // The same word in an attribute value, and a correct word: the
        // editor's own menu alone.
        for (const qsizetype where : {bytePositionOf(m_editor, "recieve") + 2, bytePositionOf(m_editor, "letters") + 2}) {
            std::unique_ptr<QMenu> menu(m_editor->contextMenuFor(where));
            QVERIFY(spellingActions(menu.get()).isEmpty());
            QVERIFY(!menu->actions().isEmpty());
        }
    }

    // The corrections of the context menu opened with the mouse on the word:
    // the word meant is among them, also for a word with a capital first
    // letter, where it comes with the capital; at most five.
    void contextMenuSuggestsTheWordMeant_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meant");
        QTest::newRow("capital, one letter missing") << "Helo" << "Hello";
        QTest::newRow("capital, two letters swapped") << "Teh" << "The";
        QTest::newRow("capital, two letters swapped inside") << "Thier" << "Their";
        QTest::newRow("capital, a letter missing twice") << "Tomorow" << "Tomorrow";
        QTest::newRow("small letters") << "helo" << "hello";
        QTest::newRow("all capitals") << "HELO" << "HELLO";
        QTest::newRow("small letters, swapped") << "recieve" << "receive";
    }
    void contextMenuSuggestsTheWordMeant()
    {
        QFETCH(QString, word);
        QFETCH(QString, meant);
        const QByteArray page = "<p>" + word.toUtf8() + " there, and more words.</p>";
        QVERIFY(setPageAndWait(page));
        QCOMPARE(markedWords(m_editor), QStringList{word});
        const qsizetype at = bytePositionOf(m_editor, word.toUtf8()) + 1;
        const QPoint point(int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(at))),
                           int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(at)))
                               + m_editor->textHeight(0) / 2);
        // The request for a context menu, as the window system sends it for
        // a right-click there.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, m_editor->viewport()->mapToGlobal(point));
        QApplication::sendEvent(m_editor->viewport(), &request);
        QMenu *menu = nullptr;
        QVERIFY(waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
                        10000));
        QStringList suggestions;
        for (QAction *a : spellingActions(menu)) {
            if (a->objectName() == QLatin1String("spellingSuggestion"))
                suggestions << a->text();
        }
        menu->close();
        QVERIFY2(suggestions.contains(meant), qPrintable(suggestions.join(", ")));
        QVERIFY(suggestions.size() <= 5);
        // Each once, and with the word's capital where it has one.
        QCOMPARE(QSet<QString>(suggestions.begin(), suggestions.end()).size(), suggestions.size());
        if (word.at(0).isUpper()) {
            for (const QString &s : std::as_const(suggestions))
                QVERIFY2(s.at(0).isUpper(), qPrintable(suggestions.join(", ")));
        }
    }

    // A correction replaces the word as one change: one preview copy, one
    // step to undo; the mark goes.
    void correctionReplacesTheWord()
    {
        QVERIFY(setPageAndWait("<p>We recieve letters.</p>"));
        const qsizetype word = bytePositionOf(m_editor, "recieve");
        std::unique_ptr<QMenu> menu(m_editor->contextMenuFor(word + 1));
        QAction *receive = nullptr;
        for (QAction *a : spellingActions(menu.get())) {
            if (a->text() == QLatin1String("receive"))
                receive = a;
        }
        QVERIFY(receive);
        const quint64 writes = m_copies->previewWrites();
        QSignalSpy checks(spelling(), &SpellingMarks::checked);
        receive->trigger();
        QCOMPARE(m_editor->text(), QStringLiteral("<p>We receive letters.</p>"));
        QCOMPARE(m_copies->previewWrites(), writes + 1);
        QVERIFY(checks.wait(10000));
        QCOMPARE(markedWords(m_editor), QStringList());
        trigger(QStringLiteral("mnuundo"));
        QCOMPARE(m_editor->text(), QStringLiteral("<p>We recieve letters.</p>"));
    }

    // "Add to My Words" and "Ignore" take the marks off every copy of the
    // word at once; My Words are kept for the next start, ignored words
    // for this run only.
    void addAndIgnore_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("Add to My Words") << "spellingAddToMyWords" << true;
        QTest::newRow("Ignore") << "spellingIgnore" << false;
    }
    void addAndIgnore()
    {
        QFETCH(QString, action);
        QFETCH(bool, remembered);
        const QByteArray page = "<p>Tagsmithery is fun.</p>\r\n<p>More Tagsmithery and a wierd word.</p>";
        QVERIFY(setPageAndWait(page));
        QCOMPARE(markedWords(m_editor), (QStringList{"Tagsmithery", "Tagsmithery", "wierd"}));

        std::unique_ptr<QMenu> menu(m_editor->contextMenuFor(bytePositionOf(m_editor, "Tagsmithery") + 2));
        QAction *chosen = menu->findChild<QAction *>(action);
        QVERIFY(chosen);
        chosen->trigger();
        menu.reset();
        QCOMPARE(markedWords(m_editor), QStringList{"wierd"});
        QCOMPARE(m_editor->sourceBytes(), page);
        QCOMPARE(fileBytes(myWordsFile()).contains("Tagsmithery"), remembered);

        reopen();
        QVERIFY(setPageAndWait(page));
        QCOMPARE(markedWords(m_editor).contains(QStringLiteral("Tagsmithery")), !remembered);
        QVERIFY(markedWords(m_editor).contains(QStringLiteral("wierd")));
    }

    // "Check Spelling As You Type" on the Edit menu (its place there is the
    // menu table's test), on at first; off takes every mark away and checks
    // nothing; the choice is kept for the next start.
    void menuEntry()
    {
        auto *edit = m_window->findChild<QMenu *>(QStringLiteral("mnuedit"));
        QVERIFY(edit);
        QAction *entry = m_window->findChild<QAction *>(QStringLiteral("mnuspelling"));
        QVERIFY(entry);
        QVERIFY(edit->actions().contains(entry));
        QCOMPARE(entry->text(), QStringLiteral("Check &Spelling As You Type"));
        QVERIFY(entry->isCheckable());
        QVERIFY(entry->isChecked());
        QVERIFY(spelling()->isEnabled());

        QVERIFY(setPageAndWait("<p>A wierd page.</p>"));
        QCOMPARE(markedWords(m_editor), QStringList{"wierd"});
        trigger(QStringLiteral("mnuspelling"));
        QVERIFY(!entry->isChecked());
        QVERIFY(!spelling()->isEnabled());
        QCOMPARE(markedWords(m_editor), QStringList());

        // Nothing is checked while it is off.
        QSignalSpy checks(spelling(), &SpellingMarks::checked);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral(" More recieve"));
        QTest::qWait(3 * SpellingMarks::kPauseMs);
        QCOMPARE(checks.count(), 0);
        QCOMPARE(markedWords(m_editor), QStringList());
        {
            std::unique_ptr<QMenu> menu(m_editor->contextMenuFor(bytePositionOf(m_editor, "wierd") + 1));
            QVERIFY(spellingActions(menu.get()).isEmpty());
        }

        reopen();
        entry = m_window->findChild<QAction *>(QStringLiteral("mnuspelling"));
        QVERIFY(entry);
        QVERIFY(!entry->isChecked());
        QVERIFY(!spelling()->isEnabled());

        // On again: the screen is checked after the pause.
        m_editor->SetSourceBytes("<p>A wierd page.</p>");
        QSignalSpy again(spelling(), &SpellingMarks::checked);
        trigger(QStringLiteral("mnuspelling"));
        QVERIFY(entry->isChecked());
        QVERIFY(again.wait(10000));
        QCOMPARE(markedWords(m_editor), QStringList{"wierd"});
        reopen();
        QVERIFY(m_window->findChild<QAction *>(QStringLiteral("mnuspelling"))->isChecked());
    }

    // Without any dictionary nothing is marked, and the status bar says so
    // once.
    void noDictionary()
    {
        QTemporaryDir empty;
        Spelling::Speller::Setup setup;
        setup.dictionaryFolders = {empty.path()};
        setup.locale = QLocale::c();
        setup.myWordsFile = myWordsFile();
        spelling()->setSpellerSetup(setup);

        QSignalSpy messages(m_window->statusBar(), &QStatusBar::messageChanged);
        QSignalSpy checks(spelling(), &SpellingMarks::checked);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral("<p>A wierd page"));
        QVERIFY(checks.wait(10000));
        QCOMPARE(markedWords(m_editor), QStringList());
        QCOMPARE(messages.count(), 1);
        const QString notice = messages.first().first().toString();
        QVERIFY2(notice.contains(QLatin1String("dictionary")), qPrintable(notice));

        QTest::keyClicks(m_editor, QStringLiteral(" and recieve more"));
        QTest::qWait(3 * SpellingMarks::kPauseMs);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(markedWords(m_editor), QStringList());
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    SpellingMarksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "spellingmarks_test.moc"
