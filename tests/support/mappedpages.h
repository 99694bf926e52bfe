#pragma once

// Pages to hold against the browser: what the program's windows write and
// pages written by hand, each shown in the preview with a number planted in
// every start tag and then as it is, so that a test learns which start tag
// of the source made each element of the page.
#include "shell/preview/preview.h"
#include "markup/codeblocks.h"
#include "markup/directmarkup.h"
#include "markup/formmarkup.h"
#include "markup/linkmarkup.h"
#include "markup/listmarkup.h"
#include "markup/pageattributes.h"
#include "markup/tablemarkup.h"
#include "markup/textblock.h"
#include "tests/wizard/wizardrun.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <limits>
#include <memory>

namespace MappedPages {

// A start tag as a plain reading of the source finds it. The pages below
// are written so that this reading is right: comments, raw text and quoted
// attribute values are skipped, nothing more.
struct ScannedTag
{
    qsizetype start = 0;
    qsizetype nameEnd = 0;
    qsizetype end = 0;
    QByteArray name; // lower case
};

inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline QList<ScannedTag> scanStartTags(const QByteArray &s)
{
    static const QList<QByteArray> rawText{"script", "style", "textarea", "title", "xmp", "iframe",
                                           "noembed", "noframes", "noscript"};
    QList<ScannedTag> tags;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        if (s.mid(i, 4) == "<!--") {
            const qsizetype close = s.indexOf("-->", i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        if (i + 1 < n && (s[i + 1] == '!' || s[i + 1] == '?' || s[i + 1] == '/')) {
            const qsizetype close = s.indexOf('>', i);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (i + 1 >= n || !isAsciiLetter(s[i + 1])) {
            ++i;
            continue;
        }
        ScannedTag tag;
        tag.start = i;
        qsizetype j = i + 1;
        while (j < n && !isSpace(s[j]) && s[j] != '/' && s[j] != '>')
            ++j;
        tag.nameEnd = j;
        tag.name = s.mid(i + 1, j - i - 1).toLower();
        // The attributes: a quoted value may hold '>'.
        while (j < n && s[j] != '>') {
            if (s[j] == '=') {
                ++j;
                while (j < n && isSpace(s[j]))
                    ++j;
                if (j < n && (s[j] == '\'' || s[j] == '"')) {
                    const qsizetype close = s.indexOf(s[j], j + 1);
                    j = close < 0 ? n : close + 1;
                }
                continue;
            }
            ++j;
        }
        tag.end = std::min(j + 1, n);
        tags.append(tag);
        i = tag.end;
        if (rawText.contains(tag.name)) {
            const QByteArray close = "</" + tag.name;
            qsizetype k = i;
            while (k < n) {
                k = s.toLower().indexOf(close, k);
                if (k < 0 || k + close.size() >= n || isSpace(s[k + close.size()]) || s[k + close.size()] == '/'
                    || s[k + close.size()] == '>')
                    break;
                ++k;
            }
            i = k < 0 ? n : k;
        } else if (tag.name == "plaintext") {
            i = n;
        }
    }
    return tags;
}

// The source with ' data-sm="N"' after the name of the N-th start tag.
inline QByteArray plantNumbers(const QByteArray &s, const QList<ScannedTag> &tags)
{
    QByteArray planted;
    qsizetype from = 0;
    for (qsizetype n = 0; n < tags.size(); ++n) {
        planted += s.mid(from, tags[n].nameEnd - from) + " data-sm=\"" + QByteArray::number(n) + '"';
        from = tags[n].nameEnd;
    }
    return planted + s.mid(from);
}

// Every element of the page in document order, kept in window.__all:
// [local name, planted number or null, index of the parent or -1, in the
// head, takes room on screen, style attribute or null].
inline constexpr char kDescribeElements[] = R"JS((function () {
  var all = Array.prototype.slice.call(document.querySelectorAll('*'));
  window.__all = all;
  var index = new Map();
  all.forEach(function (e, i) { index.set(e, i); });
  window.__index = index;
  return all.map(function (e) {
    var p = e.parentElement;
    return [e.localName, e.getAttribute('data-sm'), p ? index.get(p) : -1, !!e.closest('head'),
            e.getClientRects().length > 0, e.getAttribute('style')];
  });
})())JS";

// The centre of the element's first box in the viewport, and the element
// the browser finds there; null when that lies outside the viewport.
inline constexpr char kPointOn[] = R"JS((function (el) {
  if (!el)
    return null;
  var boxes = el.getClientRects();
  if (!boxes.length)
    return null;
  var x = boxes[0].left + boxes[0].width / 2, y = boxes[0].top + boxes[0].height / 2;
  if (x < 0 || y < 0 || x >= window.innerWidth || y >= window.innerHeight)
    return null;
  var hit = document.elementFromPoint(x, y);
  var at = hit ? window.__index.get(hit) : undefined;
  return [x, y, at === undefined ? -1 : at];
})(window.__all[%1]))JS";

inline QByteArray crlf(const char *text)
{
    return QByteArray(text).replace("\n", "\r\n");
}

// A page with the program's head and body block, then the snippets, as a
// page built with the program's windows stands.
inline QByteArray inProgramPage(const QString &snippets)
{
    PageAttributes::Fields fields;
    fields.title = QStringLiteral("Snippets");
    fields.background = QStringLiteral("#FFFFFF");
    fields.text = QStringLiteral("black");
    fields.link = QStringLiteral("blue");
    fields.visitedLink = QStringLiteral("purple");
    fields.activeLink = QStringLiteral("red");
    fields.sound = QStringLiteral("tune.mid");
    fields.image = QStringLiteral("back.gif");
    return (QStringLiteral("<html>") + PageAttributes::pieces(fields).join(QString()) + snippets).toUtf8();
}

inline QString textBlocks()
{
    using TextBlock::Options;
    QString out;
    bool open = false;
    const auto add = [&](Options o) {
        const TextBlock::Block block = TextBlock::generate(o, open);
        for (const TextBlock::Step &step : block.steps)
            out += step.text;
        open = block.leftOpen;
    };
    const QStringList sizes{Options::defaultSize(), "h1", "h2", "h3", "h4", "h5", "h6"};
    int n = 0;
    for (const QString &size : sizes) {
        for (int flags = 0; flags < 64; flags += 7) {
            Options o;
            o.addLine = flags & 1;
            o.paragraph = flags & 2;
            o.blockquote = flags & 4;
            o.italic = flags & 8;
            o.underline = flags & 16;
            o.bold = flags & 32;
            o.size = size;
            o.alignment = Snippets::Alignment(n % 3);
            o.text = QStringLiteral("Block %1 text").arg(n++);
            add(o);
        }
    }
    // Blocks left open, continued, then closed.
    for (int i = 0; i < 3; ++i) {
        Options o;
        o.bold = i != 1;
        o.underline = i == 0;
        o.size = i == 2 ? QStringLiteral("h2") : Options::defaultSize();
        o.noEnding = i < 2;
        o.text = QStringLiteral("Open block %1").arg(i);
        add(o);
    }
    return out;
}

inline QString linkSnippets()
{
    using namespace LinkMarkup;
    QString out;
    const QList<Paragraph> paragraphs{std::nullopt, Alignment::Left, Alignment::Center, Alignment::Right};
    int n = 0;
    for (const Paragraph &p : paragraphs) {
        out += hyperlink(p, QStringLiteral("http://a.example/%1").arg(n), QStringLiteral("Link %1").arg(n));
        out += emailLink(p, QStringLiteral("me%1@example.com").arg(n), QStringLiteral("Mail %1").arg(n));
        out += imageLink(p, QStringLiteral("page%1.html").arg(n), QStringLiteral("pic%1.gif").arg(n), "20", "10");
        ++n;
    }
    for (Alignment a : {Alignment::Left, Alignment::Center, Alignment::Right}) {
        out += contactLine(a, QStringLiteral("me%1@example.com").arg(n), QStringLiteral("Contact %1").arg(n));
        out += image(a, QStringLiteral("image%1.png").arg(n), "30", "15");
        ++n;
    }
    return out;
}

inline QString listSnippets()
{
    using namespace ListMarkup;
    QString out;
    for (Kind kind : {Kind::Numbered, Kind::Bullet}) {
        for (int i = 0; i < 3; ++i)
            out += item(kind, Snippets::Alignment(i), i == 0, QStringLiteral("Item %1 of %2").arg(i).arg(int(kind)));
        out += closing(kind);
    }
    // An item written after the list was closed, and a list never closed.
    out += item(Kind::Bullet, Snippets::Alignment::Left, false, QStringLiteral("Stray item"));
    out += QStringLiteral("<p>") + fraction("1", "2") + QStringLiteral(" and ") + fraction("3", "4") + QStringLiteral("</p>");
    out += item(Kind::Numbered, Snippets::Alignment::Center, true, QStringLiteral("Unclosed list"));
    return out;
}

inline QString tableSnippets()
{
    using namespace TableMarkup;
    QString out;
    int n = 0;
    for (Alignment a : {Alignment::Unset, Alignment::Left, Alignment::Center, Alignment::Right, Alignment::None}) {
        // As the builder writes: its opening at once, the properties when
        // set, cells and rows, a cell filled by the text block window.
        out += opening();
        if (a != Alignment::Unset)
            out += properties(a, "1", "2", "3");
        out += cell(QStringLiteral("Cell %1").arg(n++)) + cell(QStringLiteral("Cell %1").arg(n++)) + newRow();
        out += cellStart() + Snippets::alignedParagraph(Snippets::Alignment::Center)
            + QStringLiteral("Filled %1</p>").arg(n++) + cellEnd();
        out += cell(LinkMarkup::image(Snippets::Alignment::Right, "cell.png", "5", "5"));
        out += closing(a);
    }
    // A table inside a cell of another.
    out += opening() + cell(opening() + cell(QStringLiteral("Inner")) + closing(Alignment::None)) + closing(Alignment::None);
    return out;
}

inline QString formSnippets()
{
    using namespace FormMarkup;
    QString out = openingTag(QStringLiteral("survey"), QStringLiteral("/cgi-bin/survey.pl"));
    int n = 0;
    for (const PromptChain &chain : promptChains()) {
        QStringList answers;
        for (const Question &q : chain.questions)
            answers << (q.need == Need::Number ? QStringLiteral("12") : QStringLiteral("field%1").arg(n++));
        out += chain.field(answers);
    }
    out += selectOpening(QStringLiteral("choice")) + selectOption("1", "One") + selectOption("2", "Two")
        + selectClosing(QStringLiteral("Choose"));
    for (Snippets::Alignment a : {Snippets::Alignment::Left, Snippets::Alignment::Center, Snippets::Alignment::Right}) {
        out += pushButton(a, ButtonType::Submit, QStringLiteral("go%1").arg(n), QStringLiteral("Send"));
        out += pushButton(a, ButtonType::Reset, QStringLiteral("undo%1").arg(n), QStringLiteral("Reset"));
        out += imageButton(a, {QStringLiteral("img%1").arg(n), QStringLiteral("button.gif"), "40", "20"});
        ++n;
    }
    // A second form begun before the first was closed, then both closings.
    out += openingTag(QString(), QString())
        + promptChains().front().field({QStringLiteral("Late %1").arg(n), "5", QStringLiteral("late")})
        + QStringLiteral("</form></form>");
    // Forms written with no opening at all.
    out += selectOpening(QStringLiteral("lone")) + selectOption("x", "Lone") + selectClosing(QString());
    return out;
}

inline QString codeSnippets()
{
    using namespace CodeBlocks;
    QString out;
    const QString code = QStringLiteral("var shown = 1 < 2;\r\n// </p> in a script is text");
    out += script(Language::JavaScript, false, QString(), code);
    out += script(Language::JavaScript, true, QString(), code);
    out += script(Language::VBScript, false, QString(), QStringLiteral("Dim a\r\na = 1"));
    out += script(Language::VBScript, true, QString(), QStringLiteral("Response.Write(\"<b>x</b>\")"));
    out += script(Language::Other, false, QStringLiteral("Tcl"), QStringLiteral("set a <b>"));
    for (Snippets::Alignment a : {Snippets::Alignment::Left, Snippets::Alignment::Center, Snippets::Alignment::Right})
        out += applet(a, {QStringLiteral("Clock.class"), QStringLiteral("/java"), "100", "50",
                          QStringLiteral("<b>No Java</b> here")});
    return out;
}

inline QString directInserts()
{
    // The fixed inserts are written as their menu entries write them.
    return QStringLiteral("<p>Before breaks<br>one<br clear = 'left'>two<br clear = 'right'>three<br clear = 'both'>"
                          "</p><hr>")
        + DirectInserts::metaTagsSnippet(QStringLiteral("A page"), QStringLiteral("key, words"))
        + DirectInserts::marqueeSnippet(QStringLiteral("Moving text"))
        + QStringLiteral("<p>closed twice</p></p><form><p>in a form</form></html><p>after the end</p>");
}

// Adds the columns "page" (the source; empty for the Home Page Wizard's
// page, which a test makes by running the wizard) and "decodedAs" (the
// charset the browser reads it in, where it matters), and a row for each
// page: the wizard's, the output of each snippet window, hand-written pages
// with nested tables, a form, comments, scripts, non-ASCII text and CR LF,
// and the corners where a parser and the browser could part.
inline void addPageRows()
{
    QTest::addColumn<QByteArray>("page"); // empty: the Home Page Wizard's
    QTest::addColumn<QString>("decodedAs"); // the charset the browser reads it in, where it matters

    QTest::newRow("Home Page Wizard, every option") << QByteArray() << QString();

    QTest::newRow("text blocks") << inProgramPage(textBlocks()) << QString();
    QTest::newRow("links and images") << inProgramPage(linkSnippets()) << QString();
    QTest::newRow("lists and fractions") << inProgramPage(listSnippets()) << QString();
    QTest::newRow("tables") << inProgramPage(tableSnippets()) << QString();
    QTest::newRow("forms") << inProgramPage(formSnippets()) << QString();
    QTest::newRow("scripts and applets") << inProgramPage(codeSnippets()) << QString();
    QTest::newRow("direct inserts") << inProgramPage(directInserts()) << QString();
    QTest::newRow("snippets in a table cell")
        << inProgramPage(TableMarkup::opening() + TableMarkup::cellStart() + textBlocks() + TableMarkup::cellEnd()
                         + TableMarkup::cell(linkSnippets()) + TableMarkup::newRow()
                         + TableMarkup::cell(listSnippets() + formSnippets()) + TableMarkup::closing({}))
        << QString();

    const QByteArray handWritten = crlf(
        "<!-- A comment: <p>no paragraph</p> -->\n"
        "<html>\n"
        "<head>\n"
        "%CHARSET%"
        "<title>Gr\xC3\xB6\xC3\x9F" "en \xE2\x80\x93 \xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xE2\x9C\x93</title>\n"
        "<style>p > b { color: #333 }</style>\n"
        "<script>var tags = '<p>not a tag</p>'; if (1 < 2) { tags += '</b>'; }</script>\n"
        "</head>\n"
        "<body bgcolor = '#FFFFFF'>\n"
        "<h1>\xC3\x84pfel &amp; Birnen \xF0\x9F\x8D\x90</h1>\n"
        "<p>Zeile eins<br>\nZeile zwei \xE2\x80\x94 na\xC3\xAFve caf\xC3\xA9</p>\n"
        "<table border = '1'>\n"
        "<tr><td>au\xC3\x9F" "en eins</td><td>\n"
        "  <table><tr><td>innen \xCE\xB1</td><td><table><tr><td>ganz innen \xCE\xB2</td></tr></table></td></tr>\n"
        "  <tr><td colspan = '2'>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD"
        "\xE3\x82\xB9\xE3\x83\x88</td></tr></table>\n"
        "</td></tr>\n"
        "<!-- between rows -->\n"
        "<tr><th>Kopf</th><td><ul><li>eins<li>zwei</ul></td></tr>\n"
        "</table>\n"
        "<!-- between <table> and <form> -->\n"
        "<form name = 'f' action = '/cgi-bin/x.pl' method = 'post'>\n"
        "<p>Name: <input type = 'text' name = 'n'></p>\n"
        "<p><textarea name = 't' rows = '3' cols = '20'><b>no tag</b>\n\xC3\x9C</textarea></p>\n"
        "<p><select name = 's'><option value = '1'>Eins<option value = '2' selected>Zwei</select></p>\n"
        "<p><input type = 'checkbox' checked name = 'c' value = 'ON'> H\xC3\xA4kchen</p>\n"
        "<p><input type = 'submit' value = 'Senden'></p>\n"
        "</form>\n"
        "<p>Ende \xE2\x80\x94 \xC2\xBD \xC2\xBE <a href = 'http://example.com/\xC3\xBC'>Verweis</a></p>\n"
        "</body>\n"
        "</html>\n");
    QTest::newRow("hand-written, UTF-8 declared")
        << QByteArray(handWritten).replace("%CHARSET%", "<meta charset=\"utf-8\">\r\n") << "UTF-8";
    // The same bytes read as other charsets: other text, the same tags.
    QTest::newRow("hand-written, read as windows-1252")
        << QByteArray(handWritten).replace("%CHARSET%", "<meta charset=\"windows-1252\">\r\n") << "windows-1252";
    QTest::newRow("hand-written, read as Shift_JIS")
        << QByteArray(handWritten).replace("%CHARSET%", "<meta http-equiv = 'Content-Type' content = 'text/html; charset=Shift_JIS'>\r\n")
        << "Shift_JIS";
    // No charset: the browser guesses.
    QTest::newRow("hand-written, no charset") << QByteArray(handWritten).replace("%CHARSET%", "") << QString();
    QTest::newRow("hand-written, standards mode")
        << "<!DOCTYPE html>\r\n" + QByteArray(handWritten).replace("%CHARSET%", "<meta charset=\"utf-8\">\r\n")
                                       .replace("<table border", "<p>A paragraph <table border")
        << "UTF-8";
    QTest::newRow("byte order mark")
        << "\xEF\xBB\xBF" + QByteArray(handWritten).replace("%CHARSET%", "<meta charset=\"windows-1252\">\r\n")
        << "UTF-8";

    // Where the parser's tree and the browser's could part.
    QTest::newRow("parser corners") << crlf(
        "<html><head><noscript><p>no script</p><link rel=stylesheet href=x.css></noscript>"
        "<title>corners</title><command><bgsound src=x.mid></head><command>\n"
        "<body><p>one<noscript><i>two</i></noscript> three</p>\n"
        "<template><b>four</b><td>five</td></template>\n"
        "<isindex prompt=\"find\"><p>after isindex</p>\n"
        "<div><menuitem>item<p>in item</menuitem><!-- </menuitem> --><menuitem title='</menuitem>'>x</menuitem>y</div>\n"
        "<command>c<p>in command</p></command><keygen>k<basefont>b<spacer>s</spacer><nextid>n</nextid>\n"
        "<menu><li>m</menu><details><summary>s</summary>d</details><dir><li>d</dir><listing>l</listing><xmp><b></xmp>\n"
        "<wbr><embed>e<object><param></object><picture><source><img></picture><video><track></video><slot>s</slot>\n"
        "<image src=x.png alt=image>\n"
        "<svg width=10 height=10><foreignObject><div>in svg</div></foreignObject><rect/><clipPath></clipPath></svg>\n"
        "<math><mi>x</mi><annotation-xml encoding=\"text/html\"><p>in math</p></annotation-xml></math>\n"
        "<table><p>fostered</p><input type=hidden><tr><td>cell</td>stray text</tr><caption>late</caption></table>\n"
        "<p>around <table><tr><td>table in p</td></tr></table> after</p>\n"
        "<b>bold<p>bold in p</b>plain in p</p>\n"
        "<a href=1>first<a href=2>second</a></a>\n"
        "<font color=red><center>centred</font>still centred</center>\n"
        "<marquee><p>moving</marquee>\n"
        "<select><hr><option>o<optgroup><option>p</select>\n"
        "<ul><li>1<li>2<dl><dt>a<dd>b</dl></ul>\n"
        "<p>a<hr>b</p></br>\n"
        "<nobr>1<nobr>2</nobr>\n"
        "<button>b1<button>b2</button>\n"
        "<main>q</main><search>s</search><dialog open>d</dialog><p>before dialog<dialog>in dialog</dialog>after</p>\n"
        "<div><left>l<span>s</right>r</left></div><center>c</centre></center><blink>b</font></blink>\n"
        "<foo><bar>x<i>y</foo><p>after foo</p><svg><g><rect></g><circle/><text>a<tspan>b</text><rect/></svg>\n"
        "<strong><em><u><p align = 'center'>nested</p></u></em></strong>\n"
        "<h1><h2>heading in heading</h2></h1>\n"
        "<p><div>div in p</div></p>\n"
        "<dl><dd>x<dt>y</dl><ruby>r<rb>b<rt>t<rtc>c</ruby>\n"
        "<frameset><frame></frameset>\n"
        "</body><p>after body</p></html><p>after html</p>\n"
        "<plaintext><p>plain</p>")
        << QString();

    QTest::newRow("more corners") << crlf(
        "<!-- before everything --><!DOCTYPE html><html><head><title>more</title></head>\n"
        "<meta name=late><link rel=x href=y><base href=z>\n"
        "<body><table><form name=f><tr><td>in form</td></tr></form><colgroup><col></colgroup><caption>c</caption>\n"
        "<tr><td><table><tr><td>inner</td></tr></table><a href=x>a in cell</a></td></tr>\n"
        "<a href=y>fostered link<tr><td>after link</td></tr></table>\n"
        "<table><select><option>in table</select><tr><td><select><option>a<input name=i>after</td></tr></table>\n"
        "<p>para<li>item in para<option>loose option<optgroup>loose group\n"
        "<script><!--<script>document.title += '';</script>--></script><p>after script</p>\n"
        "<pre>\nfirst line</pre><textarea>\nkept</textarea><iframe><p>not parsed</p></iframe>\n"
        "<svg><desc><div>html in desc</div></desc><title>svg title</title><![CDATA[<p>cdata</p>]]><font color=red>out</font></svg>\n"
        "<math><mtext><p>in mtext</p></mtext><mi><svg><circle/></svg></mi></math>\n"
        "<p><b><i>one<table><tr><td>two</td></tr></table>three</b>four</i>five</p>\n"
        "<dd>x<dt>y<li>z<h3>h<h4>i</h3>j\n"
        "<title>late title</title><style>p{}</style><head><body bgcolor=red>\n"
        "</html> after html <div>very last</div>")
        << QString();

    // Deeper than the browser builds its tree.
    QTest::newRow("deep nesting") << QByteArray("<html><body>") + QByteArray("<div>").repeated(600) + "deep"
                                         + QByteArray("</div>").repeated(600) + "<p>after</p>"
                                  << QString();
}

// A test of the main window that shows these pages in the preview.
class MappedPageCase : public TestSupport::EditorTestCase
{
protected:
    // Runs a script in the preview's page and waits for its value.
    QVariant evaluate(const QString &script, quint32 world = QWebEngineScript::MainWorld)
    {
        struct Answer
        {
            bool given = false;
            QVariant value;
            QEventLoop loop;
        };
        auto answer = std::make_shared<Answer>();
        m_preview->page()->runJavaScript(script, world, [answer](const QVariant &v) {
            answer->given = true;
            answer->value = v;
            answer->loop.quit();
        });
        if (!answer->given) {
            QTimer::singleShot(30000, &answer->loop, &QEventLoop::quit);
            answer->loop.exec();
        }
        if (!answer->given)
            qWarning("no answer from the page");
        return answer->value;
    }

    // The page as the editor's text, shown in the preview from the preview
    // copy, as the program shows it.
    bool show(const QByteArray &page)
    {
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        m_editor->SetSourceBytes(page);
        if (m_editor->sourceBytes() != page || previewCopy() != page + "\r\n") {
            qWarning("the editor or the preview copy holds other bytes");
            return false;
        }
        m_preview->RefreshPreview();
        if (!TestSupport::waitFor([&] { return !loads.isEmpty(); }, 30000) || !loads.last().value(0).toBool())
            return false;
        return m_preview->url() == Preview::previewCopyUrl();
    }

    // Runs the Home Page Wizard with every option and returns its page.
    QByteArray wizardPage()
    {
        setSource(QStringLiteral("<p>old</p>"), 1);
        {
            TestSupport::ModalAnswers modals({TestSupport::pressButton(QStringLiteral("No"))});
            trigger(QStringLiteral("mnucreatehomepage"));
            if (!modals.allAnswered())
                return {};
        }
        if (TestSupport::runThroughWizard(TestSupport::everyOption()) != TestSupport::allWizardPages())
            return {};
        return m_editor->sourceBytes();
    }

    // What the preview shows of a page: its elements in document order
    // (kDescribeElements), and the start tag each has of its own.
    struct Shown
    {
        QByteArray source;
        QList<ScannedTag> tags;
        QVariantList elements;
        QList<int> parentOf;
        QList<int> ownTag;            // the number of the element's own tag, or -1
        QHash<int, int> elementOfTag; // the reverse
        QString name(qsizetype i) const { return elements[i].toList()[0].toString(); }
        QString where(qsizetype i) const { return QStringLiteral("element %1 <%2>").arg(i).arg(name(i)); }
        QString tagText(int n) const { return QString::fromUtf8(source.mid(tags[n].start, tags[n].end - tags[n].start)); }
    };

    // Learns the page of a row of addPageRows(); an empty one stands for the
    // page the Home Page Wizard writes with every option.
    void learnRow(QByteArray page, Shown *shown)
    {
        if (page.isEmpty()) {
            page = wizardPage();
            QVERIFY(!page.isEmpty());
        }
        learn(page, shown);
    }

    // Shows the page with a number planted in every start tag, then the page
    // itself, and learns which tag is whose.
    void learn(const QByteArray &page, Shown *shown)
    {
        shown->tags = scanStartTags(page);
        QVERIFY(show(plantNumbers(page, shown->tags)));
        const QVariantList planted = evaluate(QString::fromLatin1(kDescribeElements)).toList();
        QVERIFY(!planted.isEmpty());
        QVERIFY(show(page));
        shown->source = m_editor->sourceBytes();
        shown->elements = evaluate(QString::fromLatin1(kDescribeElements)).toList();
        const qsizetype count = shown->elements.size();
        QCOMPARE(count, planted.size());
        shown->parentOf.fill(-1, count);
        shown->ownTag.fill(-1, count);
        QList<int> number(count, -1);
        for (qsizetype i = 0; i < count; ++i) {
            const QVariantList e = shown->elements[i].toList();
            const QVariantList p = planted[i].toList();
            QCOMPARE(e[0].toString(), p[0].toString());
            QCOMPARE(e[2].toInt(), p[2].toInt());
            shown->parentOf[i] = e[2].toInt();
            if (!p[1].isNull()) {
                number[i] = p[1].toString().toInt();
                QVERIFY(number[i] >= 0 && number[i] < shown->tags.size());
            }
        }
        // An element's own tag: copies the parser made of an element
        // (reopened formatting) carry its number too, and come after it.
        for (qsizetype i = 0; i < count; ++i) {
            if (number[i] >= 0 && !shown->elementOfTag.contains(number[i]))
                shown->elementOfTag.insert(number[i], int(i));
        }
        // And an element's own tag comes before the tags of everything in
        // it: a later <body> or <html> tag only lends its attributes to the
        // element the parser began on its own.
        constexpr int kNone = std::numeric_limits<int>::max();
        QList<int> lowestInside(count, kNone);
        for (qsizetype i = count - 1; i > 0; --i) {
            const bool first = number[i] >= 0 && shown->elementOfTag.value(number[i]) == i;
            const int lowest = std::min(lowestInside[i], first ? number[i] : kNone);
            if (shown->parentOf[i] >= 0)
                lowestInside[shown->parentOf[i]] = std::min(lowestInside[shown->parentOf[i]], lowest);
        }
        for (auto it = shown->elementOfTag.begin(); it != shown->elementOfTag.end();) {
            if (it.key() > lowestInside[it.value()]) {
                it = shown->elementOfTag.erase(it);
            } else {
                shown->ownTag[it.value()] = it.key();
                ++it;
            }
        }
    }
};

} // namespace MappedPages
