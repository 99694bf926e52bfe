// "Edit Text In The Preview", through the real main window: keys typed into
// the preview change the source at once, exactly where the text is written
// and nowhere else; the browser reads the new source as the text the user
// sees; the editor undoes a burst of typing in one step; what cannot be
// changed there says why and leaves the source as it was; and the page's
// own scripts cannot reach the program.
#include "shell/preview/previewedit.h"
#include "shell/preview/livepreview.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/menunames.h"
#include "tests/support/mappedpages.h"

#include <Qsci/qsciscintillabase.h>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QToolButton>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QMenu>
#include <QStatusBar>

using namespace TestSupport;
using namespace MappedPages;

namespace {

// Every text node that shows something, kept in window.__texts: [the path
// of its element, its index among the element's texts that hold
// something, its text].
const char kTexts[] = R"JS((function () {
  function lower(el) { return el.localName.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); }); }
  function pathOf(el) {
    var steps = [];
    for (; el !== document.documentElement; el = el.parentElement)
      steps.push([Array.prototype.indexOf.call(el.parentElement.children, el), lower(el)]);
    return steps.reverse();
  }
  var out = [], nodes = [];
  if (!document.documentElement)
    return [];
  var walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT);
  for (var t = walker.nextNode(); t; t = walker.nextNode()) {
    if (!/\S/.test(t.data) || !t.parentElement || t.parentElement.closest('script, style, head, noscript, template'))
      continue;
    var r = document.createRange();
    r.selectNodeContents(t);
    if (!r.getClientRects().length)
      continue;
    var index = 0;
    for (var n = t.parentNode.firstChild; n !== t; n = n.nextSibling) {
      if (n.nodeType === 3 && n.data.length)
        ++index;
    }
    nodes.push(t);
    out.push([pathOf(t.parentElement), index, t.data]);
  }
  window.__texts = nodes;
  return out;
})())JS";

// Puts the caret (or selects) in text node i and brings it into view.
const char kSelect[] = R"JS((function (t, from, to) {
  t.parentElement.scrollIntoView({block: 'center'});
  var sel = getSelection();
  sel.setBaseAndExtent(t, from, t, to);
  return sel.anchorNode === t && sel.anchorOffset === from && sel.focusOffset === to;
})(window.__texts[%1], %2, %3))JS";

const char kTextOf[] = "window.__texts[%1].data";

// Selects from an offset in text node i to one in text node j.
const char kSelectAcross[] = R"JS((function (a, from, b, to) {
  a.parentElement.scrollIntoView({block: 'center'});
  var sel = getSelection();
  sel.setBaseAndExtent(a, from, b, to);
  return sel.anchorNode === a && sel.anchorOffset === from && sel.focusNode === b && sel.focusOffset === to;
})(window.__texts[%1], %2, window.__texts[%3], %4))JS";

// The page's body once it is loaded; null while it is not.
const char kLoadedBody[] = "document.readyState === 'complete' && document.body ? document.body.innerHTML : null";

SourceMap::Path pathOf(const QVariant &value)
{
    SourceMap::Path path;
    for (const QVariant &step : value.toList())
        path.append({step.toList()[0].toInt(), step.toList()[1].toString()});
    return path;
}

// Whether `after` is `before` with exactly `inserted` put in at one place.
bool insertedOnce(const QByteArray &before, const QByteArray &after, const QByteArray &inserted)
{
    if (after.size() != before.size() + inserted.size())
        return false;
    qsizetype at = 0;
    while (at < before.size() && before[at] == after[at])
        ++at;
    for (qsizetype p = at; p >= 0 && p + inserted.size() <= after.size(); --p) {
        if (after.mid(p, inserted.size()) == inserted && after.left(p) + after.mid(p + inserted.size()) == before)
            return true;
        if (p < at && before[p] != after[p])
            break;
    }
    return false;
}

// Whether `after` is `before` with one run of bytes taken out.
bool removedOnce(const QByteArray &before, const QByteArray &after)
{
    if (after.size() >= before.size())
        return false;
    qsizetype head = 0;
    while (head < after.size() && before[head] == after[head])
        ++head;
    return before.left(head) + before.right(after.size() - head) == after;
}

} // namespace

class PreviewEditTest : public MappedPageCase
{
    Q_OBJECT

    QWidget *keys() const { return m_preview->focusProxy() ? m_preview->focusProxy() : m_preview; }
    QString statusText() const { return m_window->statusBar()->currentMessage(); }

    void turnOn()
    {
        auto *entry = m_window->findChild<QAction *>(QLatin1String(MenuName::mnupreviewedit));
        QVERIFY(entry);
        if (!entry->isChecked())
            entry->trigger();
        QVERIFY(entry->isChecked());
    }

    // The page shown, editing on, and the editing script ready in it.
    void showEditable(const QByteArray &page)
    {
        turnOn();
        QVERIFY(show(page));
        QVERIFY(waitFor([&] { return evaluate(QStringLiteral("document.designMode")).toString() == QLatin1String("on"); }, 30000));
        // The wizard's windows may have had the keyboard last.
        m_window->activateWindow();
        QVERIFY(waitFor([&] { return m_window->isActiveWindow(); }, 10000));
        m_preview->setFocus();
        keys()->setFocus();
        QVERIFY(waitFor([&] { return keys()->hasFocus(); }, 10000));
    }

    // The index among the preview's texts of the last one that reads
    // `text`; -1 when none does.
    int textIndex(const QString &text)
    {
        const QVariantList texts = evaluate(QString::fromLatin1(kTexts)).toList();
        int i = -1;
        for (int n = 0; n < texts.size(); ++n) {
            if (texts[n].toList()[2].toString() == text)
                i = n;
        }
        return i;
    }

    // Types one key into text node i at the offset (or over the selection
    // [from, to)) and waits for the source to change.
    bool typeInto(int i, int from, int to, Qt::Key key)
    {
        if (!evaluate(QString::fromLatin1(kSelect).arg(i).arg(from).arg(to)).toBool())
            return false;
        const QByteArray before = m_editor->sourceBytes();
        QTest::keyClick(keys(), key, Qt::NoModifier);
        return waitFor([&] { return m_editor->sourceBytes() != before; }, 20000);
    }

    // Selects in the preview from `fromText` at `from` to `toText` at `to`
    // (texts named by what they read).
    bool selectTexts(const QString &fromText, int from, const QString &toText, int to)
    {
        const int i = textIndex(fromText);
        const int j = textIndex(toText);
        if (i < 0 || j < 0)
            return false;
        return evaluate(QString::fromLatin1(kSelectAcross).arg(i).arg(from).arg(j).arg(to)).toBool();
    }

    // Clicks the format bar's control for the action: a button ("bold",
    // "italic", "link"), or a kind ("p", "h1" ...) chosen from the list.
    void clickFormat(const QString &action)
    {
        const QHash<QString, QString> buttons{{QStringLiteral("bold"), QStringLiteral("cmdFormatBold")},
                                              {QStringLiteral("italic"), QStringLiteral("cmdFormatItalic")},
                                              {QStringLiteral("link"), QStringLiteral("cmdFormatLink")}};
        if (buttons.contains(action)) {
            auto *button = m_window->findChild<QToolButton *>(buttons[action]);
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        auto *kind = m_window->findChild<QComboBox *>(QStringLiteral("cboBlockKind"));
        QVERIFY(kind && kind->isVisible());
        const int row = kind->findData(action);
        QVERIFY(row >= 0);
        QTest::mouseClick(kind, Qt::LeftButton);
        QAbstractItemView *list = kind->view();
        QVERIFY(waitFor([&] { return list->isVisible(); }, 10000));
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QVERIFY(!item.isEmpty());
        // The list takes no click for a moment after it opens (a double
        // click's time), lest the click that opened it choose: the item is
        // clicked until the list has taken it.
        QVERIFY(waitFor([&] {
            if (list->isVisible())
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            return !list->isVisible();
        }, 10000));
    }

    QByteArray pageOfRow(QByteArray page)
    {
        return page.isEmpty() ? wizardPage() : page;
    }

private slots:
    void entryOffByDefaultAndRemembered()
    {
        auto *entry = m_window->findChild<QAction *>(QLatin1String(MenuName::mnupreviewedit));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Edit Text In The Preview"));
        QVERIFY(entry->isCheckable());
        QVERIFY(!entry->isChecked());
        auto *menu = m_window->findChild<QMenu *>(QLatin1String(MenuName::mnuedit));
        QVERIFY(menu);
        QCOMPARE(menu->actions().last(), entry);
        entry->trigger();
        QVERIFY(entry->isChecked());
        reopenWindow();
        entry = m_window->findChild<QAction *>(QLatin1String(MenuName::mnupreviewedit));
        QVERIFY(entry && entry->isChecked());
        QVERIFY(m_window->previewEdit()->isEnabled());
    }

    void offLeavesThePageAlone()
    {
        QVERIFY(show("<p>Plain text</p>"));
        QCOMPARE(evaluate(QStringLiteral("document.designMode")).toString(), QStringLiteral("off"));
    }

    // Every text of each page: a key at its start, middle and end, one
    // character deleted and a selection deleted, each time the source is
    // the old one with exactly that change; and the browser reads the new
    // source as the text shown.
    void everyText_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("live"); // "Update Preview As You Type" on
        const QByteArray handWritten = crlf(
            "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Hand &amp; made</title>\n"
            "<style>p { margin: 4px }</style>\n</head>\n<body>\n"
            "<!-- a comment <p>not a paragraph</p> -->\n"
            "<h1>Tom &amp; Jerry &lt;3</h1>\n"
            "<p>Some <b>bold <i>and italic</i> text</b> with an <a href=\"x.html\">link &rarr; there</a>.</p>\n"
            "<p>Caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E &copy; 2024<!-- inside --> more</p>\n"
            "<ul><li>one &nbsp;two</li><li>line\nbreak</li></ul>\n"
            "<table border=\"1\"><tr><td>cell <em>one</em></td><th>head</th></tr></table>\n"
            "</body>\n</html>\n");
        QTest::newRow("hand-written") << handWritten << false;
        QTest::newRow("hand-written, preview updated as you type") << handWritten << true;
        QTest::newRow("Home Page Wizard, every option") << QByteArray() << false;
        QTest::newRow("text blocks") << inProgramPage(textBlocks()) << false;
        QTest::newRow("links and images") << inProgramPage(linkSnippets()) << false;
        QTest::newRow("lists and fractions") << inProgramPage(listSnippets()) << false;
        QTest::newRow("tables") << inProgramPage(tableSnippets()) << false;
    }

    void everyText()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, live);
        page = pageOfRow(page);
        QVERIFY(!page.isEmpty());
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        if (live)
            trigger(QLatin1String(MenuName::mnulivepreview));
        QCOMPARE(m_window->livePreview()->isEnabled(), live);
        QSignalSpy loads(m_preview, &QWebEngineView::loadStarted);
        const QVariantList texts = evaluate(QString::fromLatin1(kTexts)).toList();
        QVERIFY(!texts.isEmpty());
        int edited = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const QVariantList t = texts[i].toList();
            const SourceMap map(m_editor->sourceBytes());
            const std::optional<SourceMap::Text> text = map.textAt(pathOf(t[0]), t[1].toInt());
            if (!text || !text->source.isValid() || text->text != t[2].toString())
                continue;
            const QString where = QStringLiteral("text %1 \"%2\"").arg(i).arg(t[2].toString().left(30));
            QString shown = t[2].toString();
            // At the start, in the middle (never inside a surrogate pair)
            // and at the end.
            qsizetype middle = shown.size() / 2;
            if (middle > 0 && shown[middle].isLowSurrogate())
                ++middle;
            for (const qsizetype at : {qsizetype(0), middle + 1, shown.size() + 2}) {
                const QByteArray before = m_editor->sourceBytes();
                QVERIFY2(typeInto(i, int(at), int(at), Qt::Key_Q), qPrintable(where));
                shown.insert(at, QLatin1Char('q'));
                QVERIFY2(insertedOnce(before, m_editor->sourceBytes(), "q"),
                         qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(m_editor->sourceBytes())));
                QCOMPARE(evaluate(QString::fromLatin1(kTextOf).arg(i)).toString(), shown);
            }
            // One character deleted: the "q" typed in the middle.
            {
                const QByteArray before = m_editor->sourceBytes();
                QVERIFY2(typeInto(i, int(middle + 2), int(middle + 2), Qt::Key_Backspace), qPrintable(where));
                shown.remove(middle + 1, 1);
                QCOMPARE(m_editor->sourceSize(), before.size() - 1);
                QVERIFY(removedOnce(before, m_editor->sourceBytes()));
                QCOMPARE(evaluate(QString::fromLatin1(kTextOf).arg(i)).toString(), shown);
            }
            // A selection deleted: all but the first and last characters.
            if (shown.size() > 2) {
                const QByteArray before = m_editor->sourceBytes();
                QVERIFY2(typeInto(i, 1, int(shown.size() - 1), Qt::Key_Delete), qPrintable(where));
                shown = shown.left(1) + shown.right(1);
                QVERIFY(removedOnce(before, m_editor->sourceBytes()));
                QCOMPARE(evaluate(QString::fromLatin1(kTextOf).arg(i)).toString(), shown);
            }
            ++edited;
        }
        QVERIFY(edited > 0);
        // Typing pauses: the preview is still not shown anew.
        if (live)
            QVERIFY(!waitFor([&] { return !loads.isEmpty(); }, 4 * LivePreview::kPauseMs));
        QVERIFY(loads.isEmpty());
        // The preview was never shown anew meanwhile; now the browser reads
        // the new source, and shows every text as it was shown edited.
        QVERIFY(m_preview->url() == Preview::previewCopyUrl());
        QCOMPARE(previewCopy(), m_editor->sourceBytes() + "\r\n");
        QStringList editedTexts;
        for (const QVariant &t : evaluate(QString::fromLatin1(kTexts)).toList())
            editedTexts << t.toList()[2].toString();
        QVERIFY(show(m_editor->sourceBytes()));
        QStringList readTexts;
        for (const QVariant &t : evaluate(QString::fromLatin1(kTexts)).toList())
            readTexts << t.toList()[2].toString();
        QCOMPARE(readTexts, editedTexts);
    }

    // A burst of typing is one step of the editor's undo; after Undo the
    // preview shows the text as it was.
    void undoFromTheEditor()
    {
        const QByteArray page("<p>Tom &amp; Jerry</p>");
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!evaluate(QString::fromLatin1(kTexts)).toList().isEmpty());
        QVERIFY(typeInto(0, 11, 11, Qt::Key_A));
        QVERIFY(typeInto(0, 12, 12, Qt::Key_B));
        QCOMPARE(m_editor->sourceBytes(), QByteArray("<p>Tom &amp; Jerryab</p>"));
        // The caret in the editor is after the change.
        QCOMPARE(m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(20));
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_editor->sourceBytes(), page);
        QVERIFY(waitFor([&] { return evaluate(QStringLiteral("document.querySelector('p').textContent")).toString() == QLatin1String("Tom & Jerry"); }, 30000));
    }

    // Ctrl+Z in the preview undoes the burst in the editor too.
    void undoFromThePreview()
    {
        const QByteArray page("<p>one <b>two</b></p>");
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!evaluate(QString::fromLatin1(kTexts)).toList().isEmpty());
        QVERIFY(typeInto(0, 1, 1, Qt::Key_X));
        QVERIFY(typeInto(0, 2, 2, Qt::Key_Y));
        QCOMPARE(m_editor->sourceBytes(), QByteArray("<p>oxyne <b>two</b></p>"));
        QTest::keyClick(keys(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(waitFor([&] { return m_editor->sourceBytes() == page; }, 20000));
        QVERIFY(waitFor([&] { return evaluate(QStringLiteral("document.querySelector('p').textContent")).toString() == QLatin1String("one two"); }, 30000));
    }

    // Pasted text goes in as plain text, written as HTML needs it.
    void pasteAsPlainText()
    {
        const QByteArray page("<p>ab</p>");
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<b>bold</b>"));
        mime->setText(QString::fromUtf8("x < y & z\xC2\xA0!"));
        QApplication::clipboard()->setMimeData(mime);
        QVERIFY(!evaluate(QString::fromLatin1(kTexts)).toList().isEmpty());
        QVERIFY(evaluate(QString::fromLatin1(kSelect).arg(0).arg(1).arg(1)).toBool());
        QTest::keyClick(keys(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(waitFor([&] { return m_editor->sourceBytes() != page; }, 20000));
        QCOMPARE(m_editor->sourceBytes(), QByteArray("<p>ax &lt; y &amp; z&nbsp;!b</p>"));
    }

    // Enter splits a paragraph, heading or list item in two of its kind,
    // the new one's start tag a copy of the old one's.
    void enterSplits_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("paragraph with attributes")
            << QByteArray("<p class=\"c\" align = 'center'>one two</p>") << "one two" << 3
            << QByteArray("<p class=\"c\" align = 'center'>one</p><p class=\"c\" align = 'center'> two</p>");
        QTest::newRow("heading") << QByteArray("<h2>Big title</h2>") << "Big title" << 4
                                 << QByteArray("<h2>Big </h2><h2>title</h2>");
        QTest::newRow("list item without its end tag")
            << QByteArray("<ul><li>one<li>two</ul>") << "one" << 2 << QByteArray("<ul><li>on</li><li>e<li>two</ul>");
        QTest::newRow("after a reference") << QByteArray("<p>a &amp; b</p>") << "a & b" << 3
                                           << QByteArray("<p>a &amp;</p><p> b</p>");
        QTest::newRow("bold text goes along") << QByteArray("<p>x y <b>bold</b></p>") << "x y " << 2
                                              << QByteArray("<p>x </p><p>y <b>bold</b></p>");
    }

    void enterSplits()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        const int i = textIndex(text);
        QVERIFY(i >= 0);
        QSignalSpy loads(m_preview, &QWebEngineView::loadStarted);
        QVERIFY(typeInto(i, offset, offset, Qt::Key_Return));
        QCOMPARE(m_editor->sourceBytes(), expected);
        QVERIFY(loads.isEmpty());
        // The browser reads the new source as the page it shows.
        const QString shown = evaluate(QStringLiteral("document.body.innerHTML")).toString();
        QVERIFY(show(expected));
        QCOMPARE(evaluate(QStringLiteral("document.body.innerHTML")).toString().trimmed(), shown.trimmed());
    }

    // Enter at the very end of a paragraph, heading or list item: the new,
    // empty one takes the caret, and what is typed next goes into it.
    void enterAtTheEnd_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("split");
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("paragraph") << QByteArray("<p>one</p>\r\n<p>two</p>") << "one"
                                   << QByteArray("<p>one</p><p></p>\r\n<p>two</p>")
                                   << QByteArray("<p>one</p><p>x</p>\r\n<p>two</p>");
        QTest::newRow("heading with attributes") << QByteArray("<h2 id=a>T</h2>") << "T"
                                                 << QByteArray("<h2 id=a>T</h2><h2 id=a></h2>")
                                                 << QByteArray("<h2 id=a>T</h2><h2 id=a>x</h2>");
        QTest::newRow("list item without its end tag")
            << QByteArray("<ul><li>one<li>two</ul>") << "one" << QByteArray("<ul><li>one</li><li><li>two</ul>")
            << QByteArray("<ul><li>one</li><li>x<li>two</ul>");
    }

    void enterAtTheEnd()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, text);
        QFETCH(QByteArray, split);
        QFETCH(QByteArray, typed);
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        const int i = textIndex(text);
        QVERIFY(i >= 0);
        QSignalSpy loads(m_preview, &QWebEngineView::loadStarted);
        QVERIFY(typeInto(i, int(text.size()), int(text.size()), Qt::Key_Return));
        QCOMPARE(m_editor->sourceBytes(), split);
        // The next key, where the caret is now.
        m_window->statusBar()->clearMessage();
        QTest::keyClick(keys(), Qt::Key_X);
        QVERIFY2(waitFor([&] { return m_editor->sourceBytes() != split; }, 20000), qPrintable(statusText()));
        QCOMPARE(m_editor->sourceBytes(), typed);
        QVERIFY(loads.isEmpty());
        const QString shown = evaluate(QStringLiteral("document.body.innerHTML")).toString();
        QVERIFY(show(typed));
        QCOMPARE(evaluate(QStringLiteral("document.body.innerHTML")).toString().trimmed(), shown.trimmed());
    }

    // Backspace at the start of a paragraph, heading or list item joins it
    // to the one of its kind before it.
    void backspaceJoins_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("paragraphs") << QByteArray("<p class=\"a\">one</p>\r\n<P>two <b>2</b></P>") << "two "
                                    << QByteArray("<p class=\"a\">onetwo <b>2</b></P>");
        QTest::newRow("headings") << QByteArray("<h2>A</h2><h2>B</h2>") << "B" << QByteArray("<h2>AB</h2>");
        QTest::newRow("list items") << QByteArray("<ul><li>x</li> <li>y</li></ul>") << "y"
                                    << QByteArray("<ul><li>xy</li></ul>");
    }

    void backspaceJoins()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        const int i = textIndex(text);
        QVERIFY(i >= 0);
        QVERIFY(typeInto(i, 0, 0, Qt::Key_Backspace));
        QCOMPARE(m_editor->sourceBytes(), expected);
        const QString shown = evaluate(QStringLiteral("document.body.innerHTML")).toString();
        QVERIFY(show(expected));
        QCOMPARE(evaluate(QStringLiteral("document.body.innerHTML")).toString().trimmed(), shown.trimmed());
    }

    // What cannot be changed in the preview: the source stays, and the
    // status bar says why.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("text"); // the text node typed into, by its text
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("why");
        using R = PreviewEdit::Refusal;
        QTest::newRow("made by a script")
            << QByteArray("<p id=\"x\">old</p><script>document.getElementById('x').firstChild.data = 'made';</script>")
            << "made" << int(Qt::Key_Q) << 1 << 1 << int(R::MadeByScript);
        QTest::newRow("in a button") << QByteArray("<p><button>Press</button></p>") << "Press" << int(Qt::Key_Q) << 1
                                     << 1 << int(R::FormField);
        QTest::newRow("fostered out of a table")
            << QByteArray("<table>stray<tr><td>cell</td></tr></table>") << "stray" << int(Qt::Key_Q) << 1 << 1
            << int(R::NoSinglePlace);
        QTest::newRow("in a reopened formatting element")
            << QByteArray("<b>bold<p>again</b> plain</p>") << "again" << int(Qt::Key_Q) << 1 << 1 << int(R::NoSinglePlace);
        QTest::newRow("Enter in bold text") << QByteArray("<p>one <b>two</b></p>") << "two" << int(Qt::Key_Return)
                                            << 1 << 1 << int(R::NewBlock);
        QTest::newRow("Enter in a table cell") << QByteArray("<table><tr><td>cell</td></tr></table>") << "cell"
                                               << int(Qt::Key_Return) << 2 << 2 << int(R::NewBlock);
        QTest::newRow("Backspace at the start of a paragraph after a heading")
            << QByteArray("<h1>one</h1><p>two</p>") << "two" << int(Qt::Key_Backspace) << 0 << 0 << int(R::Boundary);
    }

    void refused()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, why);
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        int i = -1;
        QVERIFY(waitFor([&] { return (i = textIndex(text)) >= 0; }, 20000));
        m_window->statusBar()->clearMessage();
        QVERIFY(evaluate(QString::fromLatin1(kSelect).arg(i).arg(from).arg(to)).toBool());
        QTest::keyClick(keys(), Qt::Key(key));
        const QString notice = PreviewEdit::notice(PreviewEdit::Refusal(why));
        QVERIFY(waitFor([&] { return statusText() == notice; }, 20000));
        QCOMPARE(m_editor->sourceBytes(), page);
        // The preview shows the source again.
        QVERIFY(waitFor([&] {
            const QVariantList texts = evaluate(QString::fromLatin1(kTexts)).toList();
            return std::any_of(texts.begin(), texts.end(), [&](const QVariant &t) { return t.toList()[2].toString() == text; });
        }, 30000));
    }

    // A selection over two paragraphs deleted is refused.
    void acrossElements()
    {
        const QByteArray page("<p>one</p><p>two</p>");
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!evaluate(QString::fromLatin1(kTexts)).toList().isEmpty());
        m_window->statusBar()->clearMessage();
        QVERIFY(evaluate(QStringLiteral("(function (t) { getSelection().setBaseAndExtent(t[0], 1, t[1], 1); return true; })(window.__texts)")).toBool());
        QTest::keyClick(keys(), Qt::Key_Delete);
        const QString notice = PreviewEdit::notice(PreviewEdit::Refusal::Boundary);
        QVERIFY(waitFor([&] { return statusText() == notice; }, 20000));
        QCOMPARE(m_editor->sourceBytes(), page);
        QCOMPARE(evaluate(QStringLiteral("document.body.textContent")).toString().trimmed(), QStringLiteral("onetwo"));
    }

    // The format bar is there only while text is edited in the preview,
    // and shows the kind of the paragraph or heading the caret is in.
    void formatBarWhileEditing()
    {
        auto *bar = m_window->findChild<QWidget *>(QStringLiteral("fraFormatBar"));
        QVERIFY(bar);
        for (const char *name : {"cmdFormatBold", "cmdFormatItalic", "cmdFormatLink", "cboBlockKind"})
            QVERIFY2(bar->findChild<QWidget *>(QLatin1String(name)), name);
        QCOMPARE(bar->findChild<QToolButton *>(QStringLiteral("cmdFormatLink"))->text(), QStringLiteral("Link\u2026"));
        QVERIFY(!bar->isVisible());
        const int previewHeight = m_preview->height();
        showEditable("<h2>Title</h2><p>Text</p><div>plain</div>");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(bar->isVisible());
        auto *kind = bar->findChild<QComboBox *>(QStringLiteral("cboBlockKind"));
        QStringList captions;
        for (int i = 0; i < kind->count(); ++i)
            captions << kind->itemText(i);
        QCOMPARE(captions, QStringList({"Paragraph", "Heading 1", "Heading 2", "Heading 3", "Heading 4",
                                        "Heading 5", "Heading 6"}));
        QVERIFY(selectTexts(QStringLiteral("Title"), 1, QStringLiteral("Title"), 1));
        QVERIFY(waitFor([&] { return kind->currentData().toString() == QLatin1String("h2"); }, 20000));
        QVERIFY(selectTexts(QStringLiteral("Text"), 2, QStringLiteral("Text"), 2));
        QVERIFY(waitFor([&] { return kind->currentData().toString() == QLatin1String("p"); }, 20000));
        QVERIFY(selectTexts(QStringLiteral("plain"), 2, QStringLiteral("plain"), 2));
        QVERIFY(waitFor([&] { return kind->currentIndex() == -1; }, 20000));
        trigger(QLatin1String(MenuName::mnupreviewedit));
        QVERIFY(!bar->isVisible());
        // Off, the preview has its room as before.
        QVERIFY(waitFor([&] { return m_preview->height() == previewHeight; }, 10000));
    }

    // Bold, italic, a link and a kind on a selection in one text and over
    // texts of one paragraph: the source gets the tags around exactly
    // those bytes (or only the tags' names change), in one step of undo,
    // and the preview shows the page anew.
    void formatBar_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("fromText");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("toText");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("bold, in one text") << QByteArray("<p>one two three</p>") << "one two three" << 4
                                           << "one two three" << 7 << "bold"
                                           << QByteArray("<p>one <strong>two</strong> three</p>");
        QTest::newRow("bold, over two texts") << QByteArray("<p>a <i>b</i> c</p>") << "a " << 0 << " c" << 2 << "bold"
                                              << QByteArray("<p><strong>a <i>b</i> c</strong></p>");
        QTest::newRow("italic, in one text after a reference")
            << QByteArray("<p>Tom &amp; Jerry</p>\r\n") << "Tom & Jerry" << 4 << "Tom & Jerry" << 11 << "italic"
            << QByteArray("<p>Tom <em>&amp; Jerry</em></p>\r\n");
        QTest::newRow("italic, over two texts") << QByteArray("<p>x <b>y</b> z</p>") << "x " << 1 << " z" << 1
                                                << "italic" << QByteArray("<p>x<em> <b>y</b> </em>z</p>");
        QTest::newRow("link, in one text") << QByteArray("<p>go here now</p>") << "go here now" << 3 << "go here now"
                                           << 7 << "link" << QByteArray("<p>go <a href = 'page2.html'>here</a> now</p>");
        QTest::newRow("link, over two texts") << QByteArray("<p>a <i>b</i> c</p>") << "a " << 0 << " c" << 2 << "link"
                                              << QByteArray("<p><a href = 'page2.html'>a <i>b</i> c</a></p>");
        QTest::newRow("heading, a selection in one text")
            << QByteArray("<p class=\"x\">one two</p>") << "one two" << 1 << "one two" << 3 << "h2"
            << QByteArray("<h2 class=\"x\">one two</h2>");
        QTest::newRow("heading, a selection over two texts")
            << QByteArray("<P>a <i>b</i> c</P>\r\n<p>next</p>") << "a " << 0 << " c" << 1 << "h1"
            << QByteArray("<h1>a <i>b</i> c</h1>\r\n<p>next</p>");
        QTest::newRow("paragraph from a heading") << QByteArray("<h3 id=t>T <b>x</b></h3 >") << "T " << 1 << "T "
                                                  << 1 << "p" << QByteArray("<p id=t>T <b>x</b></p >");
    }

    void formatBar()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, fromText);
        QFETCH(int, from);
        QFETCH(QString, toText);
        QFETCH(int, to);
        QFETCH(QString, action);
        QFETCH(QByteArray, expected);
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        const QString before = evaluate(QString::fromLatin1(kLoadedBody)).toString();
        QVERIFY(selectTexts(fromText, from, toText, to));
        {
            TestSupport::ModalAnswers answers(action == QLatin1String("link")
                                                  ? QList<TestSupport::ModalAnswers::Action>{TestSupport::typeAndOk(QStringLiteral("page2.html"))}
                                                  : QList<TestSupport::ModalAnswers::Action>{});
            clickFormat(action);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(waitFor([&] { return m_editor->sourceBytes() != page; }, 20000));
            QVERIFY(answers.allAnswered());
            if (action == QLatin1String("link"))
                QCOMPARE(answers.texts(), QStringList(PreviewEdit::linkQuestion()));
        }
        QCOMPARE(m_editor->sourceBytes(), expected);
        // The preview shows the page anew, as the browser reads the source.
        QString shown;
        QVERIFY(waitFor([&] {
            const QVariant body = evaluate(QString::fromLatin1(kLoadedBody));
            shown = body.toString();
            return !body.isNull() && shown != before;
        }, 30000));
        // One step of undo takes it back, byte for byte; the preview follows.
        // (The window has the keyboard again once the prompt is gone.)
        m_window->activateWindow();
        QVERIFY(waitFor([&] { return m_window->isActiveWindow(); }, 10000));
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_editor->sourceBytes(), page);
        QVERIFY(waitFor([&] { return evaluate(QString::fromLatin1(kLoadedBody)).toString() == before; }, 30000));
        QVERIFY(show(expected));
        QCOMPARE(evaluate(QString::fromLatin1(kLoadedBody)).toString(), shown);
    }

    // A selection that is no well-nested piece of the source, or where the
    // format has no place, is refused: the source stays, and the status
    // bar says why.
    void formatRefused_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("fromText");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("toText");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("why");
        using R = PreviewEdit::Refusal;
        QTest::newRow("bold from a paragraph's text into italic text")
            << QByteArray("<p>a <i>b</i> c</p>") << "a " << 0 << "b" << 1 << "bold" << int(R::NotNested);
        QTest::newRow("italic from italic text out of it")
            << QByteArray("<p>a <i>b</i> c</p>") << "b" << 0 << " c" << 1 << "italic" << int(R::NotNested);
        QTest::newRow("link over two paragraphs") << QByteArray("<p>one</p><p>two</p>") << "one" << 1 << "two" << 1
                                                  << "link" << int(R::NotNested);
        QTest::newRow("bold over a paragraph in a division")
            << QByteArray("<div>x <p>y</p> z</div>") << "x " << 0 << " z" << 2 << "bold" << int(R::NotNested);
        QTest::newRow("bold with nothing selected") << QByteArray("<p>one</p>") << "one" << 1 << "one" << 1 << "bold"
                                                    << int(R::NoSelection);
        QTest::newRow("link in a link") << QByteArray("<p><a href='y.html'>in a link</a></p>") << "in a link" << 0
                                        << "in a link" << 2 << "link" << int(R::LinkInLink);
        QTest::newRow("link around a link") << QByteArray("<p>a <a href='y.html'>b</a> c</p>") << "a " << 0 << " c"
                                            << 2 << "link" << int(R::LinkInLink);
        QTest::newRow("bold in a reopened formatting element")
            << QByteArray("<b>bold<p>again</b> plain</p>") << "again" << 1 << "again" << 3 << "bold"
            << int(R::NoSinglePlace);
        QTest::newRow("heading for a paragraph without its end tag")
            << QByteArray("<p>one<p>two</p>") << "one" << 1 << "one" << 1 << "h1" << int(R::NoEndTag);
        QTest::newRow("heading for text in no paragraph")
            << QByteArray("<div>plain</div>") << "plain" << 1 << "plain" << 1 << "h1" << int(R::NoBlock);
        QTest::newRow("paragraph for a heading over into the next")
            << QByteArray("<h2>one</h2><p>two</p>") << "one" << 1 << "two" << 1 << "p" << int(R::NoBlock);
    }

    void formatRefused()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, fromText);
        QFETCH(int, from);
        QFETCH(QString, toText);
        QFETCH(int, to);
        QFETCH(QString, action);
        QFETCH(int, why);
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(selectTexts(fromText, from, toText, to));
        m_window->statusBar()->clearMessage();
        clickFormat(action);
        if (QTest::currentTestFailed())
            return;
        const QString notice = PreviewEdit::notice(PreviewEdit::Refusal(why));
        QVERIFY(waitFor([&] { return statusText() == notice; }, 20000));
        QCOMPARE(m_editor->sourceBytes(), page);
        // Nothing is written later either.
        QVERIFY(!waitFor([&] { return m_editor->sourceBytes() != page; }, 1000));
    }

    // The page's own scripts find neither the channel nor the editing
    // script; the program's world has them. Events a script makes up are
    // not taken for the user's.
    void pageScriptsCannotReachTheBridge()
    {
        const QByteArray page("<p id=\"p\">text</p>");
        showEditable(page);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(evaluate(QStringLiteral("typeof qt + ' ' + typeof QWebChannel + ' ' + typeof window.__tagsmithEditing")).toString(),
                 QStringLiteral("undefined undefined undefined"));
        QCOMPARE(evaluate(QStringLiteral("typeof qt.webChannelTransport + ' ' + typeof window.__tagsmithEditing"),
                          PreviewEdit::kWorld).toString(),
                 QStringLiteral("object object"));
        evaluate(QStringLiteral("(function () { var t = document.getElementById('p').firstChild;"
                                " getSelection().setBaseAndExtent(t, 1, t, 1);"
                                " document.getElementById('p').dispatchEvent(new InputEvent('beforeinput',"
                                " {inputType: 'insertText', data: 'x', bubbles: true, cancelable: true})); return true; })()"));
        // A real key after it is written; the made-up one never was.
        QVERIFY(!evaluate(QString::fromLatin1(kTexts)).toList().isEmpty());
        QVERIFY(typeInto(0, 4, 4, Qt::Key_Z));
        QCOMPARE(m_editor->sourceBytes(), QByteArray("<p id=\"p\">textz</p>"));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PreviewEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "previewedit_test.moc"
