// How the source is shown in the main window: the caret's line marked at all
// times, the program's own tags known to the colouring, one monospaced font,
// long lines wrapped by default (a remembered Edit menu entry), and a
// horizontal scroll range that follows the text.
#include "shell/commandmap.h"
#include "shell/editor/sourceview.h"
#include "markup/codeblocks.h"
#include "markup/directmarkup.h"
#include "markup/formmarkup.h"
#include "markup/linkmarkup.h"
#include "markup/listmarkup.h"
#include "markup/pageattributes.h"
#include "markup/tablemarkup.h"
#include "markup/textblock.h"
#include "tests/support/controls.h"
#include "markup/pagemarkup.h"

#include <Qsci/qscilexer.h>
#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace TestSupport;
using Snippets::Alignment;

namespace {
long sci(SourceEditor *editor, unsigned int message, unsigned long w = 0, long l = 0)
{
    return editor->SendScintilla(message, w, l);
}

// A page of everything the windows and the direct inserts write.
QString everythingTheWindowsWrite()
{
    QString page = QStringLiteral("<html>");
    page += PageAttributes::pieces({"Title", "#FFFFFF", "black", "blue", "purple", "red", "tune.mid", "back.gif"})
                .join(QString());
    page += DirectInserts::metaTagsSnippet(QStringLiteral("about"), QStringLiteral("a, b"));
    page += DirectInserts::marqueeSnippet(QStringLiteral("Hello"));
    page += PageMarkup::header(QStringLiteral("Welcome")) + PageMarkup::lineOrSpacer(true)
          + PageMarkup::lineOrSpacer(false) + PageMarkup::survey(true, QStringLiteral("/cgi-bin/s.pl")).value()
          + PageMarkup::copyright(QStringLiteral("(c) Me")).value();
    for (const auto alignment : {TableMarkup::Alignment::Left, TableMarkup::Alignment::Center,
                                 TableMarkup::Alignment::Right, TableMarkup::Alignment::None}) {
        page += TableMarkup::opening() + TableMarkup::properties(alignment, "1", "2", "3")
              + TableMarkup::cell(QStringLiteral("a")) + TableMarkup::newRow() + TableMarkup::cellStart()
              + TableMarkup::cellEnd() + TableMarkup::closing(alignment);
    }
    for (const auto kind : {ListMarkup::Kind::Numbered, ListMarkup::Kind::Bullet})
        page += ListMarkup::item(kind, Alignment::Center, true, QStringLiteral("x")) + ListMarkup::closing(kind);
    page += ListMarkup::fraction(QStringLiteral("1"), QStringLiteral("2"));
    for (const auto alignment : {Alignment::Left, Alignment::Center, Alignment::Right}) {
        page += LinkMarkup::hyperlink(alignment, QStringLiteral("a.html"), QStringLiteral("A"));
        page += LinkMarkup::emailLink(std::nullopt, QStringLiteral("me@x"), QStringLiteral("Me"));
        page += LinkMarkup::contactLine(alignment, QStringLiteral("me@x"), QStringLiteral("Me"));
        page += LinkMarkup::image(alignment, QStringLiteral("a.gif"), QStringLiteral("1"), QStringLiteral("2"));
        page += LinkMarkup::imageLink(alignment, QStringLiteral("b.html"), QStringLiteral("a.gif"), "1", "2");
        page += CodeBlocks::applet(alignment, {"A.class", "classes/", "10", "20", "No Java"});
        page += FormMarkup::imageButton(alignment, {"go", "go.gif", "88", "31"});
        for (const auto type : {FormMarkup::ButtonType::Submit, FormMarkup::ButtonType::Reset})
            page += FormMarkup::pushButton(alignment, type, QStringLiteral("go"), QStringLiteral("Go"));
    }
    page += FormMarkup::openingTag(QStringLiteral("f"), QStringLiteral("/cgi-bin/f.pl"));
    page += FormMarkup::selectOpening(QStringLiteral("s")) + FormMarkup::selectOption("1", "One")
          + FormMarkup::selectClosing(QStringLiteral("after"));
    const QStringList answers{"Description", "checked", "3", "4", "name"};
    for (const auto kind : {FormMarkup::PromptedField::TextBox, FormMarkup::PromptedField::PasswordBox,
                            FormMarkup::PromptedField::ScrollingBox, FormMarkup::PromptedField::CheckBox,
                            FormMarkup::PromptedField::RadioButton}) {
        const FormMarkup::PromptChain &chain = FormMarkup::promptChain(kind);
        QStringList given;
        for (const FormMarkup::Question &q : chain.questions)
            given << (q.need == FormMarkup::Need::Number ? QStringLiteral("20") : answers.value(given.size()));
        page += chain.field(given);
    }
    page += QStringLiteral("</form>");
    for (const auto language : {CodeBlocks::Language::JavaScript, CodeBlocks::Language::VBScript})
        page += CodeBlocks::script(language, false, QString(), QStringLiteral("x = 1"));
    TextBlock::Options every;
    every.addLine = every.blockquote = every.italic = every.underline = every.bold = true;
    every.size = QStringLiteral("H3");
    every.text = QStringLiteral("Block");
    for (const bool paragraph : {false, true}) {
        every.paragraph = paragraph;
        for (const TextBlock::Step &step : TextBlock::generate(every, false).steps)
            page += step.text;
    }
    page += QStringLiteral("<hr><br><br clear = 'left'><br clear = 'right'><br clear = 'both'></p></html>");
    return page;
}

// The text of the tag or attribute around a byte position, for a message.
QString around(const QByteArray &bytes, long position)
{
    return QString::fromUtf8(bytes.mid(std::max(0L, position - 20), 40));
}
} // namespace

class SourceViewTest : public EditorTestCase
{
    Q_OBJECT

    // Whether the caret's line is drawn marked in the editor as it is now.
    bool caretLineDrawn() const
    {
        const long caret = sci(m_editor, QsciScintillaBase::SCI_GETCURRENTPOS);
        const long line = sci(m_editor, QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
        const int top = int(sci(m_editor, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, caret));
        const int height = int(sci(m_editor, QsciScintillaBase::SCI_TEXTHEIGHT, line));
        const QImage shown = m_editor->viewport()->grab().toImage();
        if (top < 0 || top + height > shown.height())
            return false;
        return shown.pixelColor(shown.width() - 4, top + height / 2) == SourceView::caretLineColour();
    }

    // Whether the caret's line is among the lines in view.
    bool caretLineInView() const
    {
        const long caret = sci(m_editor, QsciScintillaBase::SCI_GETCURRENTPOS);
        const long line = sci(m_editor, QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
        const long shownLine = sci(m_editor, QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line);
        const long first = sci(m_editor, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        return shownLine >= first && shownLine < first + sci(m_editor, QsciScintillaBase::SCI_LINESONSCREEN);
    }

    QString manyLines(int count) const
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("<p>Line %1</p>").arg(i);
        return lines.join(QStringLiteral("\r\n"));
    }

private slots:
    // After each of these the caret stands at the start of the text: its
    // line is shown, and marked although another control has the focus.
    void caretLineShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("a list done") << "list";
        QTest::newRow("the wizard's start") << "wizard";
        QTest::newRow("Open") << "open";
        QTest::newRow("Add Text From File") << "add text";
    }
    void caretLineShown()
    {
        QFETCH(QString, command);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("page.html"));
        QVERIFY(writeFile(file, manyLines(300).toUtf8()));
        // Far down a long page, as after some typing.
        setSource(manyLines(200), manyLines(150).size());
        m_editor->ensureCursorVisible();
        QVERIFY(sci(m_editor, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) > 0);

        if (command == QLatin1String("list")) {
            trigger(QStringLiteral("mnubullet"));
            QWidget *list = openWindow(QStringLiteral("Form33"));
            click(list, QStringLiteral("Option1"));
            type(list, QStringLiteral("txtitem"), QStringLiteral("One"));
            click(list, QStringLiteral("Command1"));
            click(list, QStringLiteral("Command2"));
        } else if (command == QLatin1String("wizard")) {
            ModalAnswers answers({pressButton(QStringLiteral("&No"))});
            trigger(QStringLiteral("mnucreatehomepage"));
            QVERIFY(answers.allAnswered());
        } else {
            ModalAnswers answers({chooseFile(file)});
            trigger(command == QLatin1String("open") ? QStringLiteral("mnuopen") : QStringLiteral("mnuaddtextfromfile"));
            QVERIFY(answers.allAnswered());
        }
        QCOMPARE(m_editor->caretPosition(), 0);
        auto *refresh = m_window->findChild<QPushButton *>(QStringLiteral("cmdrefresh"));
        refresh->setFocus();
        QVERIFY(!m_editor->hasFocus());
        QVERIFY(caretLineInView());
        QVERIFY(caretLineDrawn());
    }

    // The caret's line follows the caret, with the focus or without.
    void caretLineFollowsTheCaret()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        setSource(manyLines(30), manyLines(10).size());
        m_editor->setFocus();
        QVERIFY(caretLineDrawn());
        trigger(QStringLiteral("mnuaddlink"));
        QWidget *link = openWindow(QStringLiteral("Form8"));
        QVERIFY(link);
        QTRY_COMPARE(QApplication::activeWindow(), link);
        QVERIFY(!m_editor->hasFocus());
        QVERIFY(caretLineDrawn());
        type(link, QStringLiteral("txtlinkto"), QStringLiteral("a.html"));
        click(link, QStringLiteral("cmdAddLink"));
        QVERIFY(caretLineInView());
        QVERIFY(caretLineDrawn());
    }

    // Nothing the program writes is painted as an unknown tag or attribute.
    void theProgramsOwnTagsAreKnown()
    {
        m_editor->SetSourceText(everythingTheWindowsWrite());
        const QByteArray bytes = m_editor->sourceBytes();
        sci(m_editor, QsciScintillaBase::SCI_COLOURISE, 0, -1);
        for (long i = 0; i < bytes.size(); ++i) {
            const long style = sci(m_editor, QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i));
            QVERIFY2(style != 2, qPrintable(QStringLiteral("unknown tag: ") + around(bytes, i)));
            QVERIFY2(style != 4, qPrintable(QStringLiteral("unknown attribute: ") + around(bytes, i)));
        }
    }

    // Every style, the scripts' included, in the one monospaced font.
    void oneMonospacedFont()
    {
        QsciLexer *lexer = m_editor->lexer();
        QVERIFY(lexer);
        const QFont font = lexer->defaultFont();
        QVERIFY(QFontInfo(font).fixedPitch());
        int styles = 0;
        for (int style = 0; style < 128; ++style) {
            if (lexer->description(style).isEmpty())
                continue;
            ++styles;
            const QFont f = lexer->font(style);
            QVERIFY2(f.family() == font.family() && f.pointSizeF() == font.pointSizeF(),
                     qPrintable(lexer->description(style) + QStringLiteral(": ") + f.family()));
            char face[256] = {};
            m_editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(style), face);
            QCOMPARE(QString::fromUtf8(face), font.family());
            QCOMPARE(sci(m_editor, QsciScintillaBase::SCI_STYLEGETSIZE, static_cast<unsigned long>(style)),
                     long(font.pointSize()));
        }
        QVERIFY(styles > 50); // HTML and the languages inside it
    }

    // "&Wrap Long Lines" follows the Edit menu's entries of old, is on
    // unless the user turned it off, and is remembered.
    void wrapLongLines()
    {
        auto *edit = m_window->findChild<QMenu *>(QStringLiteral("mnuedit"));
        QVERIFY(edit);
        const QList<QAction *> entries = edit->actions();
        const auto find = std::find_if(entries.begin(), entries.end(),
                                       [](const QAction *a) { return a->objectName() == QLatin1String("mnufind"); });
        QVERIFY(find != entries.end() && find + 1 != entries.end());
        QAction *entry = *(find + 1);
        QCOMPARE(entry->objectName(), QStringLiteral("mnuwrap"));
        QCOMPARE(entry->text(), QStringLiteral("&Wrap Long Lines"));
        QVERIFY(entry->isCheckable());
        QVERIFY(entry->isChecked());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        const QString longLine = QStringLiteral("<p>%1</p>").arg(QStringLiteral("word ").repeated(600));
        m_editor->SetSourceText(longLine);
        m_editor->viewport()->grab();
        QVERIFY(sci(m_editor, QsciScintillaBase::SCI_WRAPCOUNT, 0) > 1);
        QCOMPARE(m_editor->horizontalScrollBar()->maximum(), 0);

        entry->trigger();
        QVERIFY(!entry->isChecked());
        QVERIFY(!CommandMap::isOn(QStringLiteral("mnuwrap")));
        m_editor->viewport()->grab();
        QCOMPARE(sci(m_editor, QsciScintillaBase::SCI_WRAPCOUNT, 0), 1L);

        reopenWindow();
        entry = m_window->findChild<QAction *>(QStringLiteral("mnuwrap"));
        QVERIFY(entry && !entry->isChecked());
        QCOMPARE(m_editor->wrapMode(), QsciScintilla::WrapNone);
        entry->trigger();
        QCOMPARE(m_editor->wrapMode(), QsciScintilla::WrapWord);
    }

    // A big page opened with long lines wrapped (the default): the page
    // comes in with none of its lines laid out, those in view are wrapped
    // when drawn, and it takes keys at once; the rest are wrapped afterwards
    // while the program is idle. The entry still turns wrapping off and on,
    // and neither the text nor the file changes but by the key typed.
    void bigPageWrapsWhereShown()
    {
        QVERIFY(CommandMap::isOn(QStringLiteral("mnuwrap")));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Every line but the first and the last is wider than the editor.
        const QByteArray words = QByteArray("<p>some words that wrap</p> ").repeated(20);
        QByteArray page = "<html>\r\n";
        for (int i = 0; i < 4000; ++i)
            page += words + QByteArray::number(i) + "\r\n";
        page += "</html>";
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("big.html"));
        QVERIFY(writeFile(file, page));

        ModalAnswers answers({chooseFile(file)});
        trigger(QStringLiteral("mnuopen"));
        QVERIFY(answers.allAnswered());
        const long last = sci(m_editor, QsciScintillaBase::SCI_GETLINECOUNT) - 1;
        QCOMPARE(last, 4001L);
        // A fully wrapped page has two or more display lines for each of
        // the long lines: right after the Open it has not been laid out.
        const long allWrapped = 1 + 2 * (last - 1);
        const auto shownLineOf = [this](long line) {
            return sci(m_editor, QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
        };
        QVERIFY2(shownLineOf(last) < allWrapped, qPrintable(QString::number(shownLineOf(last))));

        // Drawn, the lines in view are wrapped.
        m_editor->viewport()->grab();
        QVERIFY2(shownLineOf(2) >= 3, qPrintable(QString::number(shownLineOf(2))));

        // A key at the end of the page goes in at once.
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(m_editor, QStringLiteral("x"));
        QCOMPARE(m_editor->sourceBytes(), page + "x");
        QCOMPARE(previewCopy(), page + "x\r\n");
        QCOMPARE(fileBytes(file), page);

        // The rest is wrapped while the program waits for input.
        QTRY_VERIFY_WITH_TIMEOUT(shownLineOf(last) >= allWrapped, 120000);

        trigger(QStringLiteral("mnuwrap"));
        QCOMPARE(m_editor->wrapMode(), QsciScintilla::WrapNone);
        QTRY_COMPARE_WITH_TIMEOUT(shownLineOf(last), last, 60000);
        trigger(QStringLiteral("mnuwrap"));
        QCOMPARE(m_editor->wrapMode(), QsciScintilla::WrapWord);
        QTRY_VERIFY_WITH_TIMEOUT(shownLineOf(last) >= allWrapped, 120000);
        QCOMPARE(m_editor->sourceBytes(), page + "x");
        // The layouts of the lines of a few screens are kept, not those of
        // every line wrapped.
        QCOMPARE(sci(m_editor, QsciScintillaBase::SCI_GETLAYOUTCACHE), long(QsciScintillaBase::SC_CACHE_PAGE));
    }

    // Unwrapped, the scroll range reaches the end of the longest line in
    // view, and shrinks when the long lines are gone.
    void scrollRangeFollowsTheText()
    {
        trigger(QStringLiteral("mnuwrap"));
        QCOMPARE(m_editor->wrapMode(), QsciScintilla::WrapNone);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QScrollBar *bar = m_editor->horizontalScrollBar();

        const QString longLine = QStringLiteral("<p>%1</p>").arg(QStringLiteral("x").repeated(3000));
        // The editor widens its range a moment after it drew a wider line.
        m_editor->SetSourceText(longLine);
        QTRY_VERIFY(bar->maximum() > 0);
        const long lineWidth = sci(m_editor, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0,
                                   sci(m_editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, 0))
                               - sci(m_editor, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, 0);
        QTRY_VERIFY2(bar->maximum() + bar->pageStep() >= lineWidth,
                     qPrintable(QStringLiteral("%1 + %2 < %3").arg(bar->maximum()).arg(bar->pageStep()).arg(lineWidth)));

        m_editor->SetSourceText(QStringLiteral("<html>"));
        QTRY_COMPARE(bar->maximum(), 0);

        // Typed away, too.
        m_editor->SetSourceText(longLine);
        QTRY_VERIFY(bar->maximum() > 0);
        m_editor->selectWholeText();
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_Delete);
        QCOMPARE(m_editor->text(), QString());
        QTRY_COMPARE(bar->maximum(), 0);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    SourceViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sourceview_test.moc"
