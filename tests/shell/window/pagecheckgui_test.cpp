// Page Check as the user meets it in the main window: the marks in the
// editor and the count after typing pauses, the Page Check panel and its
// fixes (each one step of undo), the Edit menu entry that switches it off
// and is remembered, a newer check winning over an older one, pages too
// large to check, and the main window's layout while the panel is closed.
#include "pagecheck/pagecheck.h"
#include "shell/window/pagechecker.h"
#include "shell/window/pagecheckpanel.h"
#include "pagecheck/plainwords.h"
#include "tests/support/controls.h"
#include "markup/pagemarkup.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPushButton>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolTip>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

// A clean page with what is given on lines 3 and 5.
QByteArray page(const QByteArray &line3, const QByteArray &line5 = "<p>More text.</p>")
{
    return "<html><head><title>Check test</title></head><body bgcolor = '#FFFFFF' text = 'black'>\r\n"
           "<h1>A page to check</h1>\r\n"
           + line3 + "\r\n"
           "<p>Some text.</p>\r\n"
           + line5 + "\r\n"
           "</body></html>\r\n";
}

// Where line 3 starts in every page().
qsizetype line3Start()
{
    return page("").indexOf("<h1>") + QByteArray("<h1>A page to check</h1>\r\n").size();
}

// Expected text of the status-bar count, worded as the tests expect it: 0 gives "No problems", 1
// gives "1 problem", 3 gives "3 problems".
QString countText(qsizetype problems)
{
    if (problems == 0)
        return QStringLiteral("No problems");
    return problems == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(problems);
}

// A half-open byte range [from, to), so a single byte at 7 is {7, 8}; the defaulted == lets
// QCOMPARE compare lists of ranges directly.
struct Range
{
    qsizetype from;
    qsizetype to;
    bool operator==(const Range &) const = default;
};
} // namespace

namespace QTest {
// Lets QCOMPARE print ranges as "[from, to)" when lists differ; QTest frees the returned buffer
// with delete[], hence qstrdup.
template <>
char *toString(const Range &range)
{
    return qstrdup(qPrintable(QStringLiteral("[%1, %2)").arg(range.from).arg(range.to)));
}
} // namespace QTest

// GUI tests that drive the main window's Page Check through the editor, status bar, panel and Edit
// menu, waiting on the checker's busy state instead of fixed delays wherever a result is awaited.
class PageCheckGuiTest : public EditorTestCase
{
    Q_OBJECT

    PageChecker *checker() const { return m_window->pageChecker(); }
    // The panel and its list are looked up by object name on every call, so they are found again
    // after reopenWindow() replaces the window.
    PageCheckPanel *panel() const { return m_window->findChild<PageCheckPanel *>(QStringLiteral("PageCheck")); }
    QTreeWidget *list() const { return control<QTreeWidget>(panel(), QStringLiteral("lstPageCheck")); }
    QAction *entry() const { return m_window->findChild<QAction *>(QStringLiteral("mnupagecheck")); }

    // Waits until no check is waiting for the pause, running, or asked for.
    bool settled() const
    {
        // Returns false if the checker is still busy when waitFor gives up, so each caller wraps
        // it in QVERIFY.
        return waitFor([this] { return !checker()->isBusy(); }, 30000);
    }

    // The count in the status bar; empty while it is not shown.
    QString count() const
    {
        // The "<no lblPageCheck>" text tells a missing label apart from a hidden one, which
        // returns an empty string.
        const QLabel *label = m_window->statusBar()->findChild<QLabel *>(QStringLiteral("lblPageCheck"));
        if (!label)
            return QStringLiteral("<no lblPageCheck>");
        // isVisibleTo the window, not isVisible, so the answer does not depend on whether the
        // window itself is shown on screen.
        return label->isVisibleTo(m_window.get()) ? label->text() : QString();
    }

    // Thin wrapper that sends a raw Scintilla message to the editor and returns its result.
    long sci(unsigned int message, unsigned long w = 0, long l = 0) const
    {
        return m_editor->SendScintilla(message, w, l);
    }

    // The 1-based lines with the Page Check sign in the margin.
    QList<int> markedLines() const
    {
        QList<int> lines;
        // Scintilla selects markers by a bit mask, one bit per marker number; SCI_MARKERNEXT
        // returns the first line at or after the start line carrying any marker in the mask, or -1
        // when none is left, which ends the loop.
        const long mask = 1L << PageChecker::kMarker;
        for (long line = sci(QsciScintillaBase::SCI_MARKERNEXT, 0, mask); line >= 0;
             line = sci(QsciScintillaBase::SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), mask))
            lines << int(line + 1);
        return lines;
    }

    // The runs of bytes underlined by Page Check.
    QList<Range> underlined() const
    {
        // Reads the indicator byte by byte and joins neighbouring bytes into runs: bytes 10, 11
        // and 12 set give the single run [10, 13). Cost grows with the page size, so the
        // large-page test uses underlinedRuns() instead.
        QList<Range> runs;
        const qsizetype size = m_editor->sourceSize();
        for (qsizetype pos = 0; pos < size; ++pos) {
            const bool on = sci(QsciScintillaBase::SCI_INDICATORVALUEAT, PageChecker::kIndicator, static_cast<long>(pos));
            if (!on)
                continue;
            if (!runs.isEmpty() && runs.last().to == pos)
                runs.last().to = pos + 1;
            else
                runs << Range{pos, pos + 1};
        }
        return runs;
    }

    // Where the shown problems are, as the editor should underline them.
    QList<Range> problemRanges() const
    {
        // The expected underlines: a problem of length 0 still covers one byte, and a range that
        // touches or overlaps the previous run is merged into it, so [5, 9) and [9, 12) become [5,
        // 12), just as adjacent underlined bytes join in underlined().
        QList<Range> runs;
        for (const PageCheck::Problem &p : checker()->shownProblems()) {
            const Range r{p.offset, p.offset + qMax<qsizetype>(p.length, 1)};
            // Only the last run is compared, so the merge matches the editor only while
            // shownProblems() comes in offset order.
            if (!runs.isEmpty() && runs.last().to >= r.from)
                runs.last().to = qMax(runs.last().to, r.to);
            else
                runs << r;
        }
        return runs;
    }

    // How many runs of bytes Page Check underlines, counted from run to run.
    int underlinedRuns() const
    {
        // Counts runs by jumping from one indicator boundary to the next with SCI_INDICATOREND
        // rather than visiting every byte, which keeps it cheap enough to call on every timer tick
        // in tangledPageIsMarkedInSlices.
        int runs = 0;
        const long size = long(m_editor->sourceSize());
        for (long pos = 0; pos < size;) {
            if (sci(QsciScintillaBase::SCI_INDICATORVALUEAT, PageChecker::kIndicator, pos))
                ++runs;
            const long next = sci(QsciScintillaBase::SCI_INDICATOREND, PageChecker::kIndicator, pos);
            // If SCI_INDICATOREND does not move past pos, jumping to size stops the loop instead
            // of spinning on the same position.
            pos = next > pos ? next : size;
        }
        return runs;
    }

    // Problem codes in the order shownProblems() gives them, which tests compare against expected
    // lists and use as list row numbers.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (const PageCheck::Problem &p : checker()->shownProblems())
            codes << p.code;
        return codes;
    }

    // The panel opens by clicking the count label, as the user would. A QVERIFY failure here
    // returns only from this helper; the test method goes on after it.
    void openPanel() const
    {
        QTest::mouseClick(m_window->statusBar()->findChild<QLabel *>(QStringLiteral("lblPageCheck")), Qt::LeftButton);
        QVERIFY(panel()->isVisible());
    }

    // Clicks the row of the list, scrolled into view, once it is laid out.
    void clickRow(int row, bool twice = false) const
    {
        // row indexes the list's top-level items, which the fix test assumes follow the order of
        // shownCodes().
        QTreeWidgetItem *item = list()->topLevelItem(row);
        QVERIFY(item);
        // Wrapped sentences make tall rows: the row may lie below the panel's
        // edge, where the user would scroll to it.
        list()->scrollToItem(item);
        // QTRY_VERIFY waits until the scrolled item's centre lies inside the viewport, since the
        // layout may settle after scrollToItem returns.
        QTRY_VERIFY(list()->viewport()->rect().contains(list()->visualItemRect(item).center()));
        const QPoint where = list()->visualItemRect(item).center();
        // The second click of a double-click comes as the double-click
        // event alone.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, where);
        // QTest::mouseDClick sends only the double-click event, so the single click before it
        // makes up the press-release-double sequence a real double-click delivers.
        if (twice)
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    }

private slots:
    void typingAFaultMarksItsLineAfterThePause_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("picture without alternative text") << QByteArray("<img src = 'me.png'>")
                                                          << QStringList{"picture-without-alt"};
        QTest::newRow("bold left open") << QByteArray("<p>This is <b>important</p>") << QStringList{"tag-left-open"};
        QTest::newRow("misspelt tag") << QByteArray("<p><blod>Bold?</b></p>") << QStringList{"UNKNOWN_ELEMENT"};
        QTest::newRow("two pictures") << QByteArray("<p><img src = 'a.png'> and <img src = 'b.png'></p>")
                                      << QStringList{"picture-without-alt", "picture-without-alt"};
    }
    void typingAFaultMarksItsLineAfterThePause()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QStringList, codes);
        setSource(QString::fromLatin1(page("")), int(line3Start()));
        QVERIFY(settled());
        QCOMPARE(count(), QStringLiteral("No problems"));
        QCOMPARE(markedLines(), QList<int>{});
        // The number of results shown so far, to prove that the whole run of keystrokes leads to
        // exactly one more.
        const int shown = checker()->resultsShown();

        m_editor->setFocus();
        QTest::keyClicks(m_editor, QString::fromLatin1(typed));
        QCOMPARE(m_editor->sourceBytes(), page(typed));
        // The keystrokes only start the pause; nothing is checked on them.
        QVERIFY(checker()->isBusy());
        QCOMPARE(checker()->resultsShown(), shown);
        QCOMPARE(count(), QStringLiteral("No problems"));

        QVERIFY(settled());
        // Exactly one more result: every keystroke restarted the same pause instead of queuing its
        // own check.
        QCOMPARE(checker()->resultsShown(), shown + 1);
        QCOMPARE(shownCodes(), codes);
        QCOMPARE(count(), countText(codes.size()));
        QCOMPARE(markedLines(), QList<int>{3});
        const QList<Range> runs = underlined();
        QCOMPARE(runs, problemRanges());
        const qsizetype line3End = line3Start() + typed.size();
        for (const Range &r : runs)
            QVERIFY2(r.from >= line3Start() && r.to <= line3End, QTest::toString(r));
    }

    // spot is how the selected text must start, tying the selection to the faulty tag and not just
    // to its offset.
    void panelListsTheProblemAndDoubleClickSelectsIt_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("spot"); // how the selected text starts
        QTest::newRow("picture") << QByteArray("<p>Me: <img src = 'me.png'></p>") << "picture-without-alt"
                                 << QByteArray("<img");
        QTest::newRow("tag left open") << QByteArray("<p>This is <b>important</p>") << "tag-left-open"
                                       << QByteArray("<b>");
    }
    void panelListsTheProblemAndDoubleClickSelectsIt()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, code);
        QFETCH(QByteArray, spot);
        const QByteArray text = page(fault);
        // SetSourceBytes replaces the whole page, which starts a check without any typing.
        m_editor->SetSourceBytes(text);
        QVERIFY(settled());
        QVERIFY(!panel()->isVisible());
        openPanel();

        QCOMPARE(list()->topLevelItemCount(), 1);
        const QTreeWidgetItem *item = list()->topLevelItem(0);
        // Column 0 holds the level, column 1 the line number as text, column 2 the plain-words
        // sentence for the code.
        QCOMPARE(item->text(0), PageCheck::levelText(PageCheck::Level::Problem));
        QCOMPARE(item->text(1), QStringLiteral("3"));
        // Guards against an empty sentence making the next comparison pass trivially.
        QVERIFY(!PlainWords::sentence(code.toLatin1()).isEmpty());
        QCOMPARE(item->text(2), PlainWords::sentence(code.toLatin1()));

        const PageCheck::Problem problem = checker()->shownProblems().value(0);
        QCOMPARE(problem.code, code);
        QVERIFY(problem.length > 0);
        // The caret goes to the start first, so any selection afterwards comes from the
        // double-click.
        sci(QsciScintillaBase::SCI_GOTOPOS, 0);
        clickRow(0, true);
        QCOMPARE(sci(QsciScintillaBase::SCI_GETSELECTIONSTART), long(problem.offset));
        QCOMPARE(sci(QsciScintillaBase::SCI_GETSELECTIONEND), long(problem.offset + problem.length));
        QCOMPARE(m_editor->selectedSourceText().toUtf8(), text.mid(problem.offset, problem.length));
        QVERIFY2(m_editor->selectedSourceText().toUtf8().startsWith(spot), qPrintable(m_editor->selectedSourceText()));
        // Selecting a problem leaves the page bytes untouched.
        QCOMPARE(m_editor->sourceBytes(), text);
    }

    // answer is "-" when the fix asks nothing, "<cancel>" to cancel its question, and otherwise
    // the text typed before OK. after is the exact page expected once the fix is made.
    void fixThroughThePanelIsOneUndoStep_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("oldStyle");
        QTest::addColumn<QString>("answer"); // "-" for no question, "<cancel>" to cancel it
        QTest::addColumn<QByteArray>("after");
        const QByteArray untitled = "<html><head></head><body>\r\n<p>Text.</p>\r\n</body></html>\r\n";
        QTest::newRow("alternative text left empty")
            << page("<p><img src = 'me.png'></p>") << "picture-without-alt" << false << ""
            << page("<p><img src = 'me.png' alt=\"\"></p>");
        QTest::newRow("alternative text typed")
            << page("<p><img src = 'me.png'></p>") << "picture-without-alt" << false << "Me & my cat"
            << page("<p><img src = 'me.png' alt=\"Me &amp; my cat\"></p>");
        QTest::newRow("picture button") << page("<form><input type = 'image' src = 'go.png'></form>")
                                        << "image-button-without-alt" << false << "Send"
                                        << page("<form><input type = 'image' src = 'go.png' alt=\"Send\"></form>");
        QTest::newRow("title typed") << untitled << "page-without-title" << false << "My page"
                                     << QByteArray("<html><head><title>My page</title></head><body>\r\n<p>Text.</p>\r\n"
                                                   "</body></html>\r\n");
        // Cancelling leaves the page byte for byte as it was, and the test ends there.
        QTest::newRow("title question cancelled") << untitled << "page-without-title" << false << "<cancel>" << untitled;
        QTest::newRow("tag closed") << page("<p>This is <b>important</p>") << "tag-left-open" << false << "-"
                                    << page("<p>This is <b>important</b></p>");
        QTest::newRow("value quoted") << page("<p><img src = my picture.png alt = 'Me'></p>") << "attribute-value-broken"
                                      << false << "-" << page("<p><img src = \"my picture.png\" alt = 'Me'></p>");
        // This code is an old-style finding, so it is listed only after chkOldStyle is ticked.
        QTest::newRow("old-style value quoted") << page("<p align = center>Centred</p>") << "MISSING_QUOTEMARK_OPEN"
                                                << true << "-" << page("<p align = \"center\">Centred</p>");
    }
    void fixThroughThePanelIsOneUndoStep()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, code);
        QFETCH(bool, oldStyle);
        QFETCH(QString, answer);
        QFETCH(QByteArray, after);
        m_editor->SetSourceBytes(before);
        QVERIFY(settled());
        openPanel();
        // Old-style findings are not listed until the box is ticked, so the row could not be found
        // otherwise.
        if (oldStyle)
            click(panel(), QStringLiteral("chkOldStyle"));
        // The row index is the code's position in shownCodes(), relying on the list keeping that
        // order.
        const int row = int(shownCodes().indexOf(code));
        QVERIFY2(row >= 0, qPrintable(shownCodes().join(QLatin1Char(' '))));
        auto *fixButton = control<QPushButton>(panel(), QStringLiteral("cmdFix"));
        QVERIFY(fixButton);
        // The fix button stays disabled until a row is chosen.
        QVERIFY(!fixButton->isEnabled()); // nothing chosen yet
        clickRow(row);
        QVERIFY(fixButton->isEnabled());

        const int shown = checker()->resultsShown();
        // The scripted dialog answers: none for "-", one cancel, or one typed answer confirmed
        // with OK.
        QList<ModalAnswers::Action> answers;
        if (answer == QLatin1String("<cancel>"))
            answers << pressCancel();
        else if (answer != QLatin1String("-"))
            answers << typeAndOk(answer);
        {
            // ModalAnswers lives only in this block, so its scripted answers cannot touch the
            // dialogs of later steps; every dialog must be answered and titled "Page Check".
            ModalAnswers modals(answers);
            QTest::mouseClick(fixButton, Qt::LeftButton);
            QCOMPARE(modals.answered(), answers.size());
            if (!answers.isEmpty())
                QCOMPARE(modals.titles(), QStringList{QStringLiteral("Page Check")});
        }
        QCOMPARE(m_editor->sourceBytes(), after);
        // A cancelled question leaves nothing to recheck or undo.
        if (after == before)
            return;

        // The page is checked again, and the problem is gone.
        QVERIFY(settled());
        // The edit made by the fix starts a new check like any other change.
        QVERIFY(checker()->resultsShown() > shown);
        QVERIFY2(!shownCodes().contains(code), qPrintable(shownCodes().join(QLatin1Char(' '))));
        // One undo gives the page back, byte for byte.
        trigger(QStringLiteral("mnuundo"));
        QCOMPARE(m_editor->sourceBytes(), before);
        QVERIFY(settled());
        QVERIFY(shownCodes().contains(code));
    }

    // Old-style findings exist in the result but are not counted, marked, underlined or listed
    // until chkOldStyle is ticked, and unticking hides them again.
    void oldStyleIsShownOnlyWhenAsked()
    {
        m_editor->SetSourceBytes(page("<p align = center><font color = 'navy'>Centred</font></p>"));
        QVERIFY(settled());
        // result() holds every finding, old-style included, while shownProblems() holds those the
        // current settings display.
        const PageCheck::Result &result = checker()->result();
        QVERIFY(result.checked);
        // The page has old-style findings and no problem-level ones, so with the box ticked every
        // finding is shown and the count equals result.problems.size().
        QVERIFY(result.count(PageCheck::Level::OldStyle) > 0);
        QCOMPARE(result.count(PageCheck::Level::Problem), 0);
        QCOMPARE(count(), QStringLiteral("No problems"));
        QCOMPARE(markedLines(), QList<int>{});
        QCOMPARE(underlined(), QList<Range>{});
        openPanel();
        QCOMPARE(list()->topLevelItemCount(), 0);
        auto *box = control<QCheckBox>(panel(), QStringLiteral("chkOldStyle"));
        QVERIFY(box && !box->isChecked());

        click(panel(), QStringLiteral("chkOldStyle"));
        QVERIFY(box->isChecked());
        QCOMPARE(count(), countText(result.problems.size()));
        // The expected margin marks: each finding's line once, sorted, as markedLines() reports
        // them.
        QList<int> lines;
        for (const PageCheck::Problem &p : result.problems) {
            if (!lines.contains(p.line))
                lines << p.line;
        }
        std::sort(lines.begin(), lines.end());
        QVERIFY(lines.contains(3));
        QCOMPARE(markedLines(), lines);
        QCOMPARE(underlined(), problemRanges());
        QCOMPARE(list()->topLevelItemCount(), int(result.problems.size()));
        // The first listed row carries the old-style level text in column 0.
        QCOMPARE(list()->topLevelItem(0)->text(0), PageCheck::levelText(PageCheck::Level::OldStyle));

        click(panel(), QStringLiteral("chkOldStyle"));
        QCOMPARE(count(), QStringLiteral("No problems"));
        QCOMPARE(markedLines(), QList<int>{});
        QCOMPARE(list()->topLevelItemCount(), 0);
    }

    // Switching Page Check off through the Edit menu entry clears marks, underlines, count and
    // list, and keeps typing or page changes from starting a check until it is switched on again.
    void switchedOffClearsMarksAndStopsChecks()
    {
        m_editor->SetSourceBytes(page("<img src = 'a.png'>"));
        QVERIFY(settled());
        QCOMPARE(markedLines(), QList<int>{3});
        openPanel();
        QCOMPARE(list()->topLevelItemCount(), 1);
        QVERIFY(entry());
        QVERIFY(entry()->isCheckable());
        QVERIFY(entry()->isChecked());

        // trigger() flips the checkable entry, switching Page Check off here.
        entry()->trigger();
        QVERIFY(!entry()->isChecked());
        QVERIFY(!checker()->isEnabled());
        QCOMPARE(markedLines(), QList<int>{});
        QCOMPARE(underlined(), QList<Range>{});
        // An empty string means the count label is hidden, not merely blank.
        QCOMPARE(count(), QString());
        QCOMPARE(list()->topLevelItemCount(), 0);

        // Typing and opening pages start no check.
        const int shown = checker()->resultsShown();
        const QByteArray twoFaults = page("<img src = 'a.png'>", "<p><img src = 'b.png'></p>");
        const QByteArray oneFault = page("<img src = 'a.png'>", "<p></p>");
        m_editor->SetSourceBytes(oneFault);
        QVERIFY(!checker()->isBusy());
        // The caret goes just after "<p>" (offset of "<p></p>" plus 3), between the paragraph's
        // tags.
        m_editor->setCaretSelection(oneFault.indexOf("<p></p>") + 3, 0);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral("<img src = 'b.png'>"));
        QCOMPARE(m_editor->sourceBytes(), twoFaults);
        QVERIFY(!checker()->isBusy());
        // Waiting twice the pause shows that no check was merely delayed.
        QTest::qWait(2 * PageChecker::kPauseMs);
        QCOMPARE(checker()->resultsShown(), shown);
        QCOMPARE(markedLines(), QList<int>{});
        QCOMPARE(count(), QString());

        // On again: the page is checked at once.
        entry()->trigger();
        QVERIFY(entry()->isChecked());
        QVERIFY(settled());
        QCOMPARE(markedLines(), (QList<int>{3, 5}));
        QCOMPARE(count(), QStringLiteral("2 problems"));
        QCOMPARE(list()->topLevelItemCount(), 2);
    }

    // The entry's state is kept between windows: off stays off after reopenWindow(), and on again
    // stays on. The test ends with it on.
    void entryIsRememberedAcrossWindows()
    {
        // With nothing chosen before, the entry starts checked and the checker enabled.
        QVERIFY(entry()->isChecked()); // on for a user who never chose
        QVERIFY(checker()->isEnabled());
        entry()->trigger();
        reopenWindow();
        QVERIFY(!entry()->isChecked());
        QVERIFY(!checker()->isEnabled());
        m_editor->SetSourceBytes(page("<img src = 'a.png'>"));
        // With Page Check off, replacing the page leaves the checker idle.
        QVERIFY(!checker()->isBusy());
        QCOMPARE(count(), QString());

        entry()->trigger();
        reopenWindow();
        QVERIFY(entry()->isChecked());
        QVERIFY(checker()->isEnabled());
        m_editor->SetSourceBytes(page("<img src = 'a.png'>"));
        QVERIFY(settled());
        QCOMPARE(count(), QStringLiteral("1 problem"));
    }

    // A check of a page that has changed since it began is never shown,
    // however late it ends.
    void newerCheckWins_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("page replaced again") << false << QList<int>{5};
        QTest::newRow("fault mended by typing at once") << true << QList<int>{};
    }
    // After a clean page is settled, one page with a faulty picture is set and then changed before
    // its check can be shown; the test expects only one more result in all, the one for the final
    // page.
    void newerCheckWins()
    {
        QFETCH(bool, typed);
        QFETCH(QList<int>, lines);
        m_editor->SetSourceBytes(page(""));
        QVERIFY(settled());
        const int shown = checker()->resultsShown();

        const QByteArray first = page("<img src = 'a.png'>");
        // The check for this page starts as soon as it is set, as isBusy confirms.
        m_editor->SetSourceBytes(first); // its check starts now
        QVERIFY(checker()->isBusy());
        if (typed) {
            // 7 is the length of "'a.png'", so the caret lands after the closing quote and before
            // ">", where the alternative text is typed.
            m_editor->setCaretSelection(first.indexOf("'a.png'") + 7, 0);
            m_editor->setFocus();
            QTest::keyClicks(m_editor, QStringLiteral(" alt = 'A'"));
            QCOMPARE(m_editor->sourceBytes(), page("<img src = 'a.png' alt = 'A'>"));
        } else {
            m_editor->SetSourceBytes(page("", "<p>More <b>text</p>"));
        }
        QVERIFY(settled());
        // Exactly one result is shown: the check of the first page never reaches the screen.
        QCOMPARE(checker()->resultsShown(), shown + 1);
        QCOMPARE(markedLines(), lines);
        QCOMPARE(count(), countText(lines.size()));
        QCOMPARE(underlined(), problemRanges());
    }

    // A page exactly kMaxCheckedBytes long is checked; one byte more is not, and the status bar
    // says so once until the page becomes small and large again.
    void pageTooLargeIsNotCheckedAndSaidOnce_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("checked");
        QTest::newRow("at the limit") << PageCheck::kMaxCheckedBytes << true;
        QTest::newRow("a byte over the limit") << PageCheck::kMaxCheckedBytes + 1 << false;
    }
    void pageTooLargeIsNotCheckedAndSaidOnce()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, checked);
        QByteArray big = page("<img src = 'a.png'>");
        // Pads with spaces to the exact size under test; the padding stays after the closing html
        // tag.
        big += QByteArray(size - big.size(), ' ');
        QStatusBar *status = m_window->statusBar();
        // A known message, to tell whether the checker wrote to the status bar.
        status->showMessage(QStringLiteral("before"));
        m_editor->SetSourceBytes(big);
        QVERIFY(settled());
        if (checked) {
            QCOMPARE(count(), QStringLiteral("1 problem"));
            QCOMPARE(markedLines(), QList<int>{3});
            // A page within the limit is checked normally and leaves the status message alone.
            QCOMPARE(status->currentMessage(), QStringLiteral("before"));
            return;
        }
        QCOMPARE(count(), QStringLiteral("Not checked"));
        QCOMPARE(markedLines(), QList<int>{});
        QVERIFY2(status->currentMessage().contains(QStringLiteral("too large to check")),
                 qPrintable(status->currentMessage()));

        // Typing on: said once, not at every pause.
        status->showMessage(QStringLiteral("something else"));
        // The caret goes to the very end of the page, so the typed "x" makes it one byte larger
        // still.
        m_editor->setCaretSelection(big.size(), 0);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral("x"));
        // Typing still starts the pause even though the page is known to be too large.
        QVERIFY(checker()->isBusy());
        QVERIFY(settled());
        // The message set before the keystroke survives: the notice was not repeated.
        QCOMPARE(status->currentMessage(), QStringLiteral("something else"));
        QCOMPARE(count(), QStringLiteral("Not checked"));

        // Small again, then large again: said again.
        m_editor->SetSourceBytes(page("<img src = 'a.png'>"));
        QVERIFY(settled());
        QCOMPARE(count(), QStringLiteral("1 problem"));
        m_editor->SetSourceBytes(big);
        QVERIFY(settled());
        QVERIFY2(status->currentMessage().contains(QStringLiteral("too large to check")),
                 qPrintable(status->currentMessage()));
        QCOMPARE(markedLines(), QList<int>{});
    }

    // At the default level the program's own writing is not held against the
    // user: the new page's "<html>" and the wizard's fine print after its
    // heading. What the user can mend from the page still counts.
    void programsOwnWritingIsNotCounted_data()
    {
        // An empty page in a row means the test creates the page with the New menu command
        // instead.
        QTest::addColumn<QByteArray>("page"); // empty: the page New makes
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden"); // shown too with the old-style findings
        QTest::newRow("new page") << QByteArray() << QStringList{} << QStringList{};
        // The wizard page is built from the same PageMarkup pieces as the program's own pages, so
        // these checks follow any change in that markup.
        const QByteArray wizard =
            (QStringLiteral("<html><head><title>Our home</title></head><body>")
             + PageMarkup::header(QStringLiteral("Welcome")) + PageMarkup::lineOrSpacer(true)
             + QStringLiteral("<p>About us.</p>") + *PageMarkup::copyright(QStringLiteral("Copyright 2024 Me")))
                .toUtf8();
        // The wizard's heading order is reported only as old-style, so nothing counts by default.
        QTest::newRow("wizard's heading and fine print") << wizard << QStringList{} << QStringList{"heading-skipped"};
        QTest::newRow("text without a title") << QByteArray("<html><body><p>Some text.</p></body></html>")
                                              << QStringList{"page-without-title"} << QStringList{};
        QTest::newRow("picture without alternative text on a new page")
            << QByteArray("<html><img src = 'me.png'>") << QStringList{"picture-without-alt"} << QStringList{};
        QTest::newRow("heading level skipped by the user")
            << QByteArray("<html><head><title>Mine</title></head><body><h1>Big</h1><h6>Small</h6></body></html>")
            << QStringList{"heading-skipped"} << QStringList{};
    }
    void programsOwnWritingIsNotCounted()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // An old page first, so New has a page to replace; New asks one question, answered with
        // "&No", after which the page is just "<html>".
        m_editor->SetSourceBytes("<p>An old page</p>");
        QVERIFY(settled());
        if (page.isEmpty()) {
            ModalAnswers answers({pressButton(QStringLiteral("&No"))});
            trigger(QStringLiteral("mnuNew"));
            QCOMPARE(answers.answered(), 1);
            QCOMPARE(m_editor->sourceBytes(), QByteArray("<html>"));
        } else {
            m_editor->SetSourceBytes(page);
        }
        QVERIFY(settled());
        QCOMPARE(shownCodes(), shown);
        QCOMPARE(count(), countText(shown.size()));
        QCOMPARE(markedLines(), shown.isEmpty() ? QList<int>{} : QList<int>{1});
        openPanel();
        QCOMPARE(list()->topLevelItemCount(), shown.size());
        // Ticking chkOldStyle must bring each hidden code into the list at the old-style level.
        click(panel(), QStringLiteral("chkOldStyle"));
        for (const QString &code : hidden) {
            QVERIFY2(shownCodes().contains(code), qPrintable(shownCodes().join(QLatin1Char(' '))));
            QCOMPARE(checker()->shownProblems().at(shownCodes().indexOf(code)).level, PageCheck::Level::OldStyle);
        }
    }

    // The sentences and their details are plain text: "<h6> follows <h1>"
    // shows as written, in the list and in its tool tip, and a long sentence
    // wraps in a narrow panel instead of running past its edge.
    void sentencesArePlainTextWrapped()
    {
        // A heading skip whose sentence contains tag names, used to check that they are shown as
        // literal text.
        m_editor->SetSourceBytes("<html><head><title>Mine</title></head><body><h1>Big</h1><h6>Small</h6></body></html>");
        QVERIFY(settled());
        openPanel();
        // Floating and resized to 360 by 400, the panel is narrower than the sentence, so wrapping
        // must take place.
        panel()->setFloating(true);
        panel()->resize(360, 400);
        QTRY_VERIFY(list()->viewport()->width() <= 360);
        QCOMPARE(list()->topLevelItemCount(), 1);
        QTreeWidgetItem *item = list()->topLevelItem(0);
        QCOMPARE(item->text(2), PlainWords::sentence("heading-skipped"));
        // A sentence over 150 characters could not fit on one line of a 360-pixel-wide panel.
        QVERIFY(item->text(2).size() > 150);

        // The tool tip as the list shows it when the mouse rests on the row.
        QTRY_VERIFY(!list()->visualItemRect(item).isEmpty());
        const QRect row = list()->visualItemRect(item);
        const QPoint at(list()->header()->sectionPosition(2) + 10, row.center().y());
        // A synthetic tool-tip event inside column 2 of the row, as the list would receive it from
        // a resting mouse.
        QHelpEvent help(QEvent::ToolTip, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &help);
        QLabel *tip = nullptr;
        // The tool tip's label is found among the visible top-level widgets by the object name Qt
        // gives it, polling until it appears.
        QTRY_VERIFY((tip = qobject_cast<QLabel *>([] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                    return w;
            }
            return static_cast<QWidget *>(nullptr);
        }())));
        // The tip is rendered as the label would show it: as HTML if it is or may be rich text,
        // otherwise as plain text. The result must read "<h6> follows <h1>" literally, so the tags
        // must not have been taken as markup.
        QTextDocument shownTip;
        if (tip->textFormat() == Qt::RichText
            || (tip->textFormat() == Qt::AutoText && Qt::mightBeRichText(tip->text())))
            shownTip.setHtml(tip->text());
        else
            shownTip.setPlainText(tip->text());
        QCOMPARE(shownTip.toPlainText().trimmed(), QStringLiteral("<h6> follows <h1>"));
        QVERIFY(tip->wordWrap());
        // Hides the tip so it does not remain on screen after the test.
        QToolTip::hideText();

        // The sentence wraps: its row is several lines high and as wide as
        // its column.
        const int lineHeight = list()->fontMetrics().height();
        QTRY_VERIFY2(list()->visualItemRect(item).height() >= 3 * lineHeight,
                     qPrintable(QStringLiteral("row %1 px high, a line %2 px")
                                    .arg(list()->visualItemRect(item).height())
                                    .arg(lineHeight)));
        // Column 2 ends inside the viewport, so the text does not run past the list's right edge.
        QVERIFY(list()->header()->sectionPosition(2) + list()->header()->sectionSize(2)
                <= list()->viewport()->width());
    }

    // A tangled page can have tens of thousands of problems: its result is
    // marked a slice at a time, so that the editor takes keys and paints in
    // between, and the panel lists the first of them and counts the rest.
    // A timer that fires whenever the event loop is free counts the marks
    // each time.
    void tangledPageIsMarkedInSlices()
    {
        // 50,000 <div> deep on one line, none closed, near the size limit.
        QByteArray tangled = "<html><head><title>Nested page</title></head><body>";
        for (int n = 1; n <= 50000; ++n)
            tangled += "<div align = 'center'>Level " + QByteArray::number(n) + ' ';
        // Padding with 'w' brings the page close to the size limit while keeping it under it, so
        // it is still checked.
        tangled += QByteArray(PageCheck::kMaxCheckedBytes - 1024 - tangled.size(), 'w');
        openPanel();

        // A zero-interval timer fires each time the event loop is free; every tick samples the
        // underlined run count and, once the result has arrived, the longest time between ticks.
        QList<int> seen;
        QElapsedTimer sinceTick;
        qint64 longestNs = 0;
        QTimer ticks;
        ticks.setInterval(0);
        const int resultsBefore = checker()->resultsShown();
        connect(&ticks, &QTimer::timeout, this, [&] {
            // Opening the page is the editor's own affair; from the result on.
            if (checker()->resultsShown() > resultsBefore)
                longestNs = qMax(longestNs, sinceTick.nsecsElapsed());
            seen << underlinedRuns();
            sinceTick.start();
        });
        m_editor->SetSourceBytes(tangled);
        sinceTick.start();
        ticks.start();
        // A longer wait than settled() allows, for checking and marking the whole tangled page.
        QVERIFY(waitFor([this] { return !checker()->isBusy(); }, 120000));
        ticks.stop();

        const int problems = int(checker()->shownProblems().size());
        // At least one problem per unclosed div.
        QVERIFY2(problems >= 50000, qPrintable(QString::number(problems)));
        QCOMPARE(count(), countText(problems));
        const int runs = int(problemRanges().size());
        // Once marking ends, every expected run is underlined.
        QCOMPARE(underlinedRuns(), runs);
        QCOMPARE(markedLines(), QList<int>{1});
        // The event loop ran between every two slices.
        int between = 0;
        // Between two ticks the marks grow by at most one slice; samples taken while marking is
        // partly done count as turns of the loop between slices.
        for (qsizetype i = 1; i < seen.size(); ++i) {
            QVERIFY2(seen[i] - seen[i - 1] <= PageChecker::kMarksPerSlice,
                     qPrintable(QStringLiteral("%1 marks at once").arg(seen[i] - seen[i - 1])));
            if (seen[i] > 0 && seen[i] < runs)
                ++between;
        }
        // With R runs and S marks per slice there are about R / S slices, so at least R / S - 1
        // samples should fall strictly inside the marking; for example 50,000 runs in slices of
        // 1,000 would need 49.
        QVERIFY2(between >= runs / PageChecker::kMarksPerSlice - 1, qPrintable(QString::number(between)));
        qInfo("%d problems marked; the longest wait of the event loop from the result on was %.1f ms", problems, longestNs / 1e6);

        // The list stops at kMostListed rows however many problems there are.
        QCOMPARE(list()->topLevelItemCount(), PageCheckPanel::kMostListed);
        // The first shown problem is the first <div>, so the list starts at the top of the page.
        QCOMPARE(checker()->shownProblems().first().offset, tangled.indexOf("<div"));
        const auto *note = panel()->findChild<QLabel *>(QStringLiteral("lblPageCheckNote"));
        QVERIFY(note);
        // The note names how many problems are not listed: the total minus kMostListed.
        QVERIFY2(note->text().contains(
                     QStringLiteral("%1 more problems are not listed").arg(problems - PageCheckPanel::kMostListed)),
                 qPrintable(note->text()));
    }

    // While the panel is closed the editor and the preview have the room
    // they have without it; opened, it takes its room, and closed, gives it
    // back.
    void layoutUnchangedWhileThePanelIsClosed()
    {
        // A fixed window size makes the geometries comparable across the steps.
        m_window->resize(1000, 800);
        m_editor->SetSourceBytes(page("<img src = 'a.png'>"));
        QVERIFY(settled());
        QVERIFY(!panel()->isVisible());
        QWidget *central = m_window->centralWidget();
        // The geometries of the central widget, editor and preview, compared as one list in each
        // state.
        const auto geometries = [&] {
            return QList<QRect>{central->geometry(), m_editor->geometry(), m_preview->geometry()};
        };
        // Waits until the central widget reaches down to the status bar, that is, until the layout
        // has settled with no room taken below it.
        QTRY_COMPARE(central->geometry().bottom() + 1, m_window->statusBar()->geometry().top());
        const QList<QRect> closed = geometries();
        const auto *toolbar = m_window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        // The central widget starts right under the toolbar and spans the window's full width, so
        // no dock area holds room while the panel is closed.
        QCOMPARE(closed[0].top(), toolbar->geometry().bottom() + 1);
        QCOMPARE(closed[0].width(), m_window->width());

        openPanel();
        // Once opened, the panel takes room away from the preview.
        QTRY_VERIFY(m_preview->height() < closed[2].height());
        panel()->close();
        // activate() applies the layout at once, so the geometries can be compared without
        // waiting.
        m_window->layout()->activate();
        QCOMPARE(geometries(), closed);

        // Without the panel at all: the same.
        m_window->removeDockWidget(panel());
        m_window->layout()->activate();
        QCOMPARE(geometries(), closed);
    }
};

// TestSupport::initMain() is called before the QApplication is constructed, which then runs every
// private slot of the test class through QTest::qExec.
int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PageCheckGuiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pagecheckgui_test.moc"
