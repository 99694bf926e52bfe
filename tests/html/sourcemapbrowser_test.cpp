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
#include "html/sourcemap.h"
#include "tests/support/mappedpages.h"

#include <Qsci/qsciscintillabase.h>

using namespace TestSupport;
using namespace MappedPages;

namespace {

QString pathJson(const SourceMap::Path &path)
{
    QStringList steps;
    for (const SourceMap::Step &s : path)
        steps << QStringLiteral("[%1,'%2']").arg(s.index).arg(s.name);
    return QLatin1Char('[') + steps.join(QLatin1Char(',')) + QLatin1Char(']');
}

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

} // namespace

class SourceMapBrowserTest : public MappedPageCase
{
    Q_OBJECT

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
        addPageRows();
    }

    void everyElement()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, decodedAs);
        Shown shown;
        learnRow(page, &shown);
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
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    SourceMapBrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sourcemapbrowser_test.moc"
