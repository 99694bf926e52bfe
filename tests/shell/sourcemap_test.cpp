// The map between the page's source and the elements the preview's browser
// makes of it, checked against the browser itself: for every element of
// every page, the path the page's script gives leads to that element's own
// start tag, or for an element the parser made on its own to that of the
// nearest element around it that has one; and a caret in the source leads
// back to the element it stands in.
//
// Which start tag is an element's own is learnt from the browser: each page
// is shown once more with a number planted in every start tag, and the
// numbers the browser's elements carry name their tags.
#include "shell/sourcemap.h"
#include "snippets/codeblocks.h"
#include "snippets/directinserts.h"
#include "snippets/formmarkup.h"
#include "snippets/linkmarkup.h"
#include "snippets/listmarkup.h"
#include "snippets/pageattributes.h"
#include "snippets/tablemarkup.h"
#include "snippets/textblock.h"
#include "tests/wizard/wizardrun.h"

#include <Qsci/qsciscintillabase.h>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <memory>

using namespace TestSupport;

namespace {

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

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

QList<ScannedTag> scanStartTags(const QByteArray &s)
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
QByteArray plantNumbers(const QByteArray &s, const QList<ScannedTag> &tags)
{
    QByteArray planted;
    qsizetype from = 0;
    for (qsizetype n = 0; n < tags.size(); ++n) {
        planted += s.mid(from, tags[n].nameEnd - from) + " data-sm=\"" + QByteArray::number(n) + '"';
        from = tags[n].nameEnd;
    }
    return planted + s.mid(from);
}

QString pathJson(const SourceMap::Path &path)
{
    QStringList steps;
    for (const SourceMap::Step &s : path)
        steps << QStringLiteral("[%1,'%2']").arg(s.index).arg(s.name);
    return QLatin1Char('[') + steps.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Every element of the page in document order, kept in window.__all:
// [local name, planted number or null, index of the parent or -1, in the
// head, takes room on screen, style attribute or null].
const char kDescribeElements[] = R"JS((function () {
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

// The element each path leads to, by index in window.__all, or -1.
const char kResolvePaths[] = R"JS((function (paths) {
  return paths.map(function (steps) {
    if (!steps)
      return -2;
    var el = document.documentElement;
    for (var i = 0; el && i < steps.length; ++i)
      el = el.children[steps[i][0]];
    var at = el ? window.__index.get(el) : undefined;
    return at === undefined ? -1 : at;
  });
})(%1))JS";

// The text nodes that show something: [text, index of the parent, index of
// the table that directly follows it (where a table's stray text is put), or
// -1].
const char kDescribeTexts[] = R"JS((function () {
  var out = [];
  var walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
  for (var t = walker.nextNode(); t; t = walker.nextNode()) {
    if (!/\S/.test(t.data))
      continue;
    var table = -1;
    for (var s = t.nextSibling; s; s = s.nextSibling) {
      if (s.nodeType === 1) {
        if (s.localName === 'table')
          table = window.__index.get(s);
        break;
      }
    }
    out.push([t.data, window.__index.get(t.parentElement), table]);
  }
  return out;
})())JS";

// After an element was shown: [index of the outlined element or -1, its
// outline style, the page's scroll width and height, the outlined element's
// box in the page (left, top, width, height), whether it (or the marquee it
// moves in) reaches into the viewport, and where it lies in the viewport].
const char kAfterReveal[] = R"JS((function () {
  var shown = window.__tagsmithOutline;
  var el = shown ? shown.element : null;
  var at = el ? window.__index.get(el) : undefined;
  var r = el ? el.getBoundingClientRect() : null;
  var root = document.scrollingElement || document.documentElement;
  // What stands in a marquee is in view when the marquee is.
  var target = el;
  for (var m = el; m; m = m.parentElement) {
    if (m.localName === 'marquee')
      target = m;
  }
  var v = target ? target.getBoundingClientRect() : null;
  return [at === undefined ? -1 : at, el ? getComputedStyle(el).outlineStyle : '',
          root.scrollWidth, root.scrollHeight,
          r ? [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height] : [],
          !!v && v.bottom > -1 && v.right > -1 && v.top < window.innerHeight + 1 && v.left < window.innerWidth + 1,
          v ? [v.left, v.top, v.right, v.bottom, window.innerWidth, window.innerHeight, window.scrollX, window.scrollY].join(' ') : ''];
})())JS";

// The same measures before, for the element that is to be outlined (its
// index given by the expression): the page's size, the element's box and
// the element's index.
const char kBeforeReveal[] = R"JS((function (at) {
  var el = window.__all[at < 0 ? 0 : at];
  var r = el.getBoundingClientRect();
  var root = document.scrollingElement || document.documentElement;
  return [root.scrollWidth, root.scrollHeight, [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height], at];
})(%1))JS";

// The index of the element nearest to it (itself included) that takes room
// on screen, or -1.
const char kShownFor[] = R"JS((function (el) {
  while (el && !(el.style && el.getClientRects().length > 0))
    el = el.parentElement;
  var at = el ? window.__index.get(el) : undefined;
  return at === undefined ? -1 : at;
})(window.__all[%1]))JS";

// The centre of the element's first box in the viewport, and the element
// the browser finds there; null when that lies outside the viewport.
const char kPointOn[] = R"JS((function (el) {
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

QByteArray crlf(const char *text)
{
    return QByteArray(text).replace("\n", "\r\n");
}

// A page with the program's head and body block, then the snippets, as a
// page built with the program's windows stands.
QByteArray inProgramPage(const QString &snippets)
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

QString textBlocks()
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

QString linkSnippets()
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

QString listSnippets()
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

QString tableSnippets()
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

QString formSnippets()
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

QString codeSnippets()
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

QString directInserts()
{
    // The fixed inserts are written as their menu entries write them.
    return QStringLiteral("<p>Before breaks<br>one<br clear = 'left'>two<br clear = 'right'>three<br clear = 'both'>"
                          "</p><hr>")
        + DirectInserts::metaTagsSnippet(QStringLiteral("A page"), QStringLiteral("key, words"))
        + DirectInserts::marqueeSnippet(QStringLiteral("Moving text"))
        + QStringLiteral("<p>closed twice</p></p><form><p>in a form</form></html><p>after the end</p>");
}

} // namespace

class SourceMapTest : public EditorTestCase
{
    Q_OBJECT

    // Runs a script in the preview's page and waits for its value.
    QVariant evaluate(const QString &script)
    {
        struct Answer
        {
            bool given = false;
            QVariant value;
            QEventLoop loop;
        };
        auto answer = std::make_shared<Answer>();
        m_preview->page()->runJavaScript(script, [answer](const QVariant &v) {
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
        if (!waitFor([&] { return !loads.isEmpty(); }, 30000) || !loads.last().value(0).toBool())
            return false;
        return m_preview->url() == Preview::previewCopyUrl();
    }

    // Runs the Home Page Wizard with every option and returns its page.
    QByteArray wizardPage()
    {
        setSource(QStringLiteral("<p>old</p>"), 1);
        {
            ModalAnswers modals({pressButton(QStringLiteral("No"))});
            trigger(QStringLiteral("mnucreatehomepage"));
            if (!modals.allAnswered())
                return {};
        }
        if (runThroughWizard(everyOption()) != allWizardPages())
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

    // From the page to its code: the path of each element, by the page's
    // script, leads to the element's own start tag, or to the one of the
    // element around it.
    QStringList pageToCode(const Shown &shown, const SourceMap &map, QList<SourceMap::Path> *paths)
    {
        const qsizetype count = shown.elements.size();
        QString batch = QStringLiteral("[");
        for (qsizetype i = 0; i < count; ++i)
            batch += SourceMap::pathScript(QStringLiteral("window.__all[%1]").arg(i)) + QLatin1Char(',');
        const QVariantList pathValues = evaluate(batch + QLatin1Char(']')).toList();
        if (pathValues.size() != count)
            return {QStringLiteral("%1 paths for %2 elements").arg(pathValues.size()).arg(count)};

        QStringList faults;
        paths->resize(count);
        QList<SourceMap::Range> found(count);
        const QByteArray &source = shown.source;
        for (qsizetype i = 0; i < count; ++i) {
            const QString where = shown.where(i);
            if (!SourceMap::pathFromScript(pathValues[i], &(*paths)[i])) {
                faults << where + QStringLiteral(": no path");
                continue;
            }
            int matched = -1;
            found[i] = map.startTagOf((*paths)[i], &matched);
            if (matched != (*paths)[i].size())
                faults << where + QStringLiteral(": the parsed tree parts from the page after %1 of %2 steps")
                                      .arg(matched).arg((*paths)[i].size());
            const int own = shown.ownTag[i];
            SourceMap::Range expected;
            if (own >= 0)
                expected = {shown.tags[own].start, shown.tags[own].end};
            else if (shown.parentOf[i] >= 0)
                expected = found[shown.parentOf[i]];
            if (found[i] != expected) {
                faults << where + QStringLiteral(": found [%1, %2) \"%3\", its tag is [%4, %5) \"%6\"")
                                      .arg(found[i].start).arg(found[i].end)
                                      .arg(QString::fromUtf8(source.mid(found[i].start, found[i].length())))
                                      .arg(expected.start).arg(expected.end)
                                      .arg(QString::fromUtf8(source.mid(expected.start, expected.length())));
                continue;
            }
            if (own < 0)
                continue;
            // The tag begins with the element's name ("<image" makes an
            // img), and the editor selects exactly that tag there.
            const QByteArray text = source.mid(found[i].start, found[i].length()).toLower();
            const QByteArray written =
                shown.name(i) == QLatin1String("img") && text.startsWith("<image") ? "image" : shown.name(i).toLower().toUtf8();
            const char after = text.size() > written.size() + 1 ? text[written.size() + 1] : '>';
            if (!text.startsWith('<' + written) || !(isSpace(after) || after == '>' || after == '/'))
                faults << where + QStringLiteral(": the tag found reads \"%1\"").arg(QString::fromUtf8(text));
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(found[i].start),
                                    static_cast<long>(found[i].end));
            if (m_editor->selectedSourceText().toUtf8() != source.mid(found[i].start, found[i].length()))
                faults << where + QStringLiteral(": the editor selects \"%1\"").arg(m_editor->selectedSourceText());
        }
        return faults;
    }

    // The element each path leads to in the page, by index.
    QList<int> resolve(const QStringList &pathsJson)
    {
        QList<int> at;
        const QVariantList resolved =
            evaluate(QString::fromLatin1(kResolvePaths).arg(QLatin1Char('[') + pathsJson.join(QLatin1Char(',')) + QLatin1Char(']')))
                .toList();
        for (const QVariant &v : resolved)
            at << v.toInt();
        return at;
    }

    // From the code to the page: a caret in each start tag leads to its
    // element.
    QStringList caretsInTags(const Shown &shown, const SourceMap &map)
    {
        QList<int> order;
        QStringList caretPaths;
        for (auto it = shown.elementOfTag.cbegin(); it != shown.elementOfTag.cend(); ++it) {
            order << it.key();
            caretPaths << pathJson(map.pathAt(shown.tags[it.key()].start + 1));
        }
        const QList<int> resolved = resolve(caretPaths);
        if (resolved.size() != order.size())
            return {QStringLiteral("%1 elements for %2 carets").arg(resolved.size()).arg(order.size())};
        QStringList faults;
        for (qsizetype k = 0; k < order.size(); ++k) {
            const int expected = shown.elementOfTag.value(order[k]);
            if (resolved[k] != expected)
                faults << QStringLiteral("caret in tag %1 \"%2\": element %3, not %4")
                              .arg(order[k]).arg(shown.tagText(order[k])).arg(resolved[k]).arg(expected);
        }
        return faults;
    }

    // A caret in each text the page shows (and that the source holds once),
    // placed by the editor's own search, leads to the element that holds
    // the text.
    QStringList caretsInTexts(const Shown &shown, const SourceMap &map, int *checkedCount)
    {
        QStringList faults;
        const QString text = m_editor->text();
        const QVariantList texts = evaluate(QString::fromLatin1(kDescribeTexts)).toList();
        QList<QVariantList> checked;
        QStringList textPaths;
        QList<qsizetype> offsets;
        for (const QVariant &t : texts) {
            const QVariantList entry = t.toList();
            const QString needle = entry[0].toString().split(QLatin1Char('\n')).first().trimmed();
            if (needle.isEmpty() || text.count(needle) != 1)
                continue;
            m_editor->setCaretSelection(0, 0);
            if (m_editor->find({needle, true, false}, true) == SourceEditor::Found::No) {
                faults << QStringLiteral("the editor does not find \"%1\"").arg(needle);
                continue;
            }
            const qsizetype caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
            if (caret != shown.source.indexOf(needle.toUtf8()))
                faults << QStringLiteral("\"%1\" at byte %2 in the editor, %3 in its bytes")
                              .arg(needle).arg(caret).arg(shown.source.indexOf(needle.toUtf8()));
            checked << entry;
            offsets << caret;
            textPaths << pathJson(map.pathAt(caret));
        }
        *checkedCount = int(checked.size());
        const QList<int> resolved = resolve(textPaths);
        if (resolved.size() != checked.size())
            return faults << QStringLiteral("%1 elements for %2 texts").arg(resolved.size()).arg(checked.size());
        for (qsizetype k = 0; k < checked.size(); ++k) {
            const int parent = checked[k][1].toInt();
            const int table = checked[k][2].toInt();
            const int at = resolved[k];
            // Text that stood in a table and was put in front of it belongs
            // to the table in the source.
            bool inTable = false;
            if (at != parent && table >= 0 && shown.ownTag[table] >= 0 && offsets[k] > shown.tags[shown.ownTag[table]].start) {
                for (int e = at; e >= 0 && !inTable; e = shown.parentOf[e])
                    inTable = e == table;
            }
            // Text in an element the parser made (a formatting element
            // reopened after a misnested end tag) has no place of its own in
            // the source: the element around it with a start tag holds it.
            int holder = parent;
            while (holder >= 0 && shown.ownTag[holder] < 0 && shown.parentOf[holder] >= 0)
                holder = shown.parentOf[holder];
            if (at != parent && at != holder && !inTable)
                faults << QStringLiteral("caret in the text \"%1\" (byte %2): element %3, not %4")
                              .arg(checked[k][0].toString()).arg(offsets[k]).arg(at).arg(parent);
        }
        return faults;
    }

    // Showing each element: scrolled into view, outlined, nothing moved; and
    // the element under the centre of its box found by the point's script.
    QStringList showEach(const Shown &shown, const QList<SourceMap::Path> &paths)
    {
        QStringList faults;
        // Marquees stand still for it.
        evaluate(QStringLiteral("document.querySelectorAll('marquee').forEach(function (m) { m.stop(); })"));
        for (qsizetype i = 0; i < shown.elements.size(); ++i) {
            const QString where = shown.where(i);
            const QVariantList before =
                evaluate(QString::fromLatin1(kBeforeReveal).arg(QString::fromLatin1(kShownFor).arg(i))).toList();
            const int shownFor = before.value(3, -1).toInt();
            const QVariantList after =
                evaluate(QStringLiteral("(function () { var m = %1; return [m, %2, %3]; })()")
                             .arg(SourceMap::revealScript(paths[i]), QString::fromLatin1(kAfterReveal),
                                  QString::fromLatin1(kPointOn).arg(shownFor)))
                    .toList();
            const QVariant matched = after.value(0);
            const QVariantList outlined = after.value(1).toList();
            if (shown.elements[i].toList()[3].toBool() || shownFor < 0) {
                if (!matched.isNull() || outlined.value(0).toInt() != -1)
                    faults << where + QStringLiteral(": shown, though it takes no room");
                continue;
            }
            if (matched.toInt() != paths[i].size() || outlined.value(0).toInt() != shownFor) {
                faults << where + QStringLiteral(": %1 steps agreed, element %2 outlined, not %3")
                                      .arg(matched.toInt()).arg(outlined.value(0).toInt()).arg(shownFor);
                continue;
            }
            if (outlined[1].toString() != QLatin1String("solid"))
                faults << where + QStringLiteral(": outline %1").arg(outlined[1].toString());
            if (outlined[2] != before[0] || outlined[3] != before[1] || outlined[4] != before[2])
                faults << where + QStringLiteral(": the page moved");
            if (!outlined[5].toBool())
                faults << where + QStringLiteral(": not in view: %1").arg(outlined[6].toString());
            const QVariant point = after.value(2);
            if (!point.isNull()) {
                const QVariantList p = point.toList();
                const QList<int> atPoint = resolve({SourceMap::pathScriptAt(QPointF(p[0].toDouble(), p[1].toDouble()))});
                if (atPoint.value(0) != p[2].toInt())
                    faults << where + QStringLiteral(": the path at its centre leads elsewhere");
            }
        }
        return faults;
    }

private slots:
    void everyElement_data()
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

    void everyElement()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, decodedAs);
        if (page.isEmpty()) {
            page = wizardPage();
            QVERIFY(!page.isEmpty());
        }
        Shown shown;
        learn(page, &shown);
        if (QTest::currentTestFailed())
            return;
        if (!decodedAs.isEmpty())
            QCOMPARE(evaluate(QStringLiteral("document.characterSet")).toString(), decodedAs);

        // The map is made from the editor's own bytes.
        const SourceMap map(shown.source);
        QList<SourceMap::Path> paths;
        QStringList faults = pageToCode(shown, map, &paths);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Nothing more in the parsed tree than in the page.
        QCOMPARE(map.elementCount(), shown.elements.size());

        int texts = 0;
        faults = caretsInTags(shown, map) + caretsInTexts(shown, map, &texts);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(texts > 0);

        faults = showEach(shown, paths);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The last outline goes after a moment; every element's style is as
        // the page wrote it.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(QStringLiteral("window.__tagsmithOutline === null")).toBool(),
                                 SourceMap::kOutlineMs * 10);
        const QVariantList afterAll = evaluate(QString::fromLatin1(kDescribeElements)).toList();
        QCOMPARE(afterAll.size(), shown.elements.size());
        for (qsizetype i = 0; i < afterAll.size(); ++i)
            QCOMPARE(afterAll[i].toList()[5], shown.elements[i].toList()[5]);
    }

    // Where a path leaves the parsed tree, or names another element than the
    // one there (a script changed the page), the way stops at the last
    // element that agrees.
    void wayStops_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("path"); // "index:name/..."
        QTest::addColumn<QByteArray>("tag"); // the start tag found, "" for none
        QTest::addColumn<int>("matched");
        const QByteArray two = "<p>a</p><p id=2>b</p>";
        QTest::newRow("the whole way") << two << "1:body/1:p" << QByteArray("<p id=2>") << 2;
        QTest::newRow("past the last child") << two << "1:body/2:p" << QByteArray() << 1;
        QTest::newRow("a negative index") << two << "1:body/-1:p" << QByteArray() << 1;
        QTest::newRow("another name") << QByteArray("<div><p>x</p></div>") << "1:body/0:div/0:span" << QByteArray("<div>") << 2;
        QTest::newRow("names not given") << QByteArray("<div><p>x</p></div>") << "1:/0:/0:" << QByteArray("<p>") << 3;
        QTest::newRow("names in capitals") << QByteArray("<DIV><P>x</P></DIV>") << "1:BODY/0:Div/0:p" << QByteArray("<P>") << 3;
        QTest::newRow("the document element") << QByteArray("<html lang=de><p>x") << "" << QByteArray("<html lang=de>") << 0;
        QTest::newRow("nothing written") << QByteArray() << "1:body" << QByteArray() << 1;
    }
    void wayStops()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, path);
        QFETCH(QByteArray, tag);
        QFETCH(int, matched);
        SourceMap::Path steps;
        for (const QString &step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            steps.append({step.section(QLatin1Char(':'), 0, 0).toInt(), step.section(QLatin1Char(':'), 1)});
        int agreed = -1;
        const SourceMap::Range found = SourceMap(source).startTagOf(steps, &agreed);
        QCOMPARE(agreed, matched);
        QCOMPARE(found.isValid(), !tag.isEmpty());
        if (found.isValid())
            QCOMPARE(found, (SourceMap::Range{source.indexOf(tag), source.indexOf(tag) + tag.size()}));
    }

    // A caret ('|', taken out) stands in the innermost element whose span
    // holds it: from its start tag through its end tag.
    void caret_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("path");
        QTest::newRow("in a start tag") << QByteArray("<div><p cl|ass=a>x</p></div>") << "1:body/0:div/0:p";
        QTest::newRow("before a start tag") << QByteArray("<div>|<p>x</p></div>") << "1:body/0:div/0:p";
        QTest::newRow("in an end tag") << QByteArray("<div><p>x</|p></div>") << "1:body/0:div/0:p";
        QTest::newRow("after an end tag") << QByteArray("<div><p>x</p>| </div>") << "1:body/0:div";
        QTest::newRow("in a comment") << QByteArray("<div><p>x</p><!-- | --></div>") << "1:body/0:div";
        QTest::newRow("closed by the next") << QByteArray("<ul><li>one<li>t|wo</ul>") << "1:body/0:ul/1:li";
        QTest::newRow("in a reopened bold") << QByteArray("<b>1<p>2</b>|3</p>") << "1:body/1:p";
        QTest::newRow("between rows") << QByteArray("<table><tr><td>1</td></tr> | <tr><td>2</td></tr></table>")
                                      << "1:body/0:table/0:tbody";
        QTest::newRow("at the very end") << QByteArray("<p>x</p>|") << "1:body/0:p";
        QTest::newRow("before anything") << QByteArray("|  <html><p>x</p>") << "";
        QTest::newRow("nothing written") << QByteArray("|") << "";
    }
    void caret()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, path);
        const qsizetype caret = source.indexOf('|');
        source.remove(caret, 1);
        QStringList steps;
        for (const SourceMap::Step &step : SourceMap(source).pathAt(caret))
            steps << QStringLiteral("%1:%2").arg(step.index).arg(step.name);
        QCOMPARE(steps.join(QLatin1Char('/')), path);
    }

    // What a page's script may hand back that is no path.
    void noPath_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("a number") << QVariant(3);
        QTest::newRow("a step without its name") << QVariant(QVariantList{QVariantList{1}});
        QTest::newRow("a negative index") << QVariant(QVariantList{QVariantList{-1, "p"}});
        QTest::newRow("a fraction") << QVariant(QVariantList{QVariantList{1.5, "p"}});
        QTest::newRow("a name that is a number") << QVariant(QVariantList{QVariantList{1, 2}});
    }
    void noPath()
    {
        QFETCH(QVariant, value);
        SourceMap::Path path{{7, QStringLiteral("kept")}};
        QVERIFY(!SourceMap::pathFromScript(value, &path));
        QCOMPARE(path, (SourceMap::Path{{7, QStringLiteral("kept")}}));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    SourceMapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sourcemap_test.moc"
