// The texts of the source map, checked against the browser: every text node
// of every page that the map places in the source reads there as exactly
// the browser's text, and on the pages written by the program's windows and
// by hand every text the page shows is placed. And the change of a text
// written back: only what changed is written, as HTML needs it.
#include "html/sourcemap.h"
#include "tests/support/mappedpages.h"

using namespace TestSupport;
using namespace MappedPages;

namespace {

// Every text node of the page that holds something: [the path of its
// element, its index among the element's texts that hold something, its
// text, whether it shows (not in the head, a script or a style)].
const char kEveryText[] = R"JS((function () {
  function lower(el) { return el.localName.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); }); }
  function pathOf(el) {
    var steps = [];
    for (; el !== document.documentElement; el = el.parentElement)
      steps.push([Array.prototype.indexOf.call(el.parentElement.children, el), lower(el)]);
    return steps.reverse();
  }
  var out = [];
  var walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
  for (var t = walker.nextNode(); t; t = walker.nextNode()) {
    if (!t.data.length || !t.parentElement)
      continue;
    var index = 0;
    for (var n = t.parentNode.firstChild; n !== t; n = n.nextSibling) {
      if (n.nodeType === 3 && n.data.length)
        ++index;
    }
    var el = t.parentElement;
    out.push([pathOf(el), index, t.data, !el.closest('head, script, style, noscript, template, textarea, title')]);
  }
  return out;
})())JS";

SourceMap::Path pathOf(const QVariant &value)
{
    SourceMap::Path path;
    for (const QVariant &step : value.toList())
        path.append({step.toList()[0].toInt(), step.toList()[1].toString()});
    return path;
}

} // namespace

class SourceTextTest : public MappedPageCase
{
    Q_OBJECT

private slots:
    void everyText_data()
    {
        addPageRows();
    }

    void everyText()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, decodedAs);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        // Read in another charset, the browser's text is not the source's.
        if ((!decodedAs.isEmpty() && decodedAs != QLatin1String("UTF-8")) || row.contains(QLatin1String("no charset")))
            QSKIP("the browser reads the page in another charset");
        if (page.isEmpty()) {
            page = wizardPage();
            QVERIFY(!page.isEmpty());
        }
        QVERIFY(show(page));
        const QByteArray source = m_editor->sourceBytes();
        const SourceMap map(source);
        // Pages whose every shown text has a place: those the program's
        // windows and the wizard write, and the hand-written ones.
        const bool allPlaced = !row.contains(QLatin1String("corners")) && !row.contains(QLatin1String("deep"));
        const QVariantList texts = evaluate(QString::fromLatin1(kEveryText)).toList();
        QVERIFY(!texts.isEmpty());
        QStringList faults;
        int placed = 0;
        for (const QVariant &entry : texts) {
            const QVariantList t = entry.toList();
            const QString text = t[2].toString();
            const bool shows = t[3].toBool();
            const std::optional<SourceMap::Text> found = map.textAt(pathOf(t[0]), t[1].toInt());
            const QString where = QStringLiteral("text \"%1\"").arg(text.left(40));
            // The preview copy ends in a line end of its own.
            if (!found) {
                if (allPlaced && shows && !text.trimmed().isEmpty())
                    faults << where + QStringLiteral(": not found");
                continue;
            }
            // An element the parser made of its own (a formatting element
            // reopened after a block left open) has no start tag of its own.
            const SourceMap::Path path = pathOf(t[0]);
            const bool madeByParser = map.startTagOf(path) == map.startTagOf(path.mid(0, path.size() - 1));
            if (!found->source.isValid()) {
                if (allPlaced && shows && !text.trimmed().isEmpty() && !madeByParser)
                    faults << where + QStringLiteral(": no place in the source");
                continue;
            }
            ++placed;
            // A text the map holds otherwise is refused by the editing; on
            // a page written in order none is.
            if (found->text != text) {
                if (allPlaced)
                    faults << where + QStringLiteral(": the map holds \"%1\"").arg(found->text.left(40));
            } else if (SourceMap::readText(source, found->source, text).isEmpty()) {
                faults << where + QStringLiteral(": its bytes read otherwise: ")
                        + QString::fromUtf8(source.mid(found->source.start, found->source.length())).left(60);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(placed > 0);
    }

    // Text the parser moved or put in an element it made itself has no
    // single place.
    void noSinglePlace_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("fostered out of a table")
            << QByteArray("<body><table>stray<tr><td>x</td></tr></table></body>") << "1body" << 0 << "stray";
        QTest::newRow("reopened formatting element")
            << QByteArray("<body><b>bold<p>in p</b>after</p></body>") << "1body,1p,0b" << 0 << "in p";
        QTest::newRow("tags the parser dropped inside")
            << QByteArray("<body><p>one</span>two</p></body>") << "1body,0p" << 0 << "onetwo";
    }
    void noSinglePlace()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, path);
        QFETCH(int, index);
        QFETCH(QString, text);
        SourceMap::Path steps;
        for (const QString &s : path.split(QLatin1Char(',')))
            steps.append({s.left(1).toInt(), s.mid(1)});
        const SourceMap map(page);
        const std::optional<SourceMap::Text> found = map.textAt(steps, index);
        QVERIFY(found);
        QCOMPARE(found->text, text);
        // Either no range, or one that does not read as the text.
        QVERIFY(!found->source.isValid() || SourceMap::readText(page, found->source, text).isEmpty());
    }

    void placed_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("references and CR LF")
            << QByteArray("<p>Tom &amp; Jerry\r\n&copy 2024 &#x263A;&notit;</p>") << "1body,0p" << 0
            << QString::fromUtf8("Tom & Jerry\n\xC2\xA9 2024 \xE2\x98\xBA\xC2\xAC" "it;")
            << QByteArray("Tom &amp; Jerry\r\n&copy 2024 &#x263A;&notit;");
        QTest::newRow("between a comment and a tag")
            << QByteArray("<p>a<!-- c -->b <i>c</i> d</p>") << "1body,0p" << 2 << " d" << QByteArray(" d");
        QTest::newRow("in an implied body") << QByteArray("Hello <b>you</b>") << "1body" << 0 << "Hello "
                                            << QByteArray("Hello ");
    }
    void placed()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, path);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        SourceMap::Path steps;
        for (const QString &s : path.split(QLatin1Char(',')))
            steps.append({s.left(1).toInt(), s.mid(1)});
        const SourceMap map(page);
        const std::optional<SourceMap::Text> found = map.textAt(steps, index);
        QVERIFY(found);
        QCOMPARE(found->text, text);
        QCOMPARE(page.mid(found->source.start, found->source.length()), bytes);
        QVERIFY(!SourceMap::readText(page, found->source, text).isEmpty());
    }

    // A text changed: exactly the bytes of the pieces that changed are
    // written anew.
    void change_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("typed at the end after a reference")
            << QByteArray("<p>Tom &amp; Jerry</p>") << "Tom & Jerry!" << QByteArray("<p>Tom &amp; Jerry!</p>");
        QTest::newRow("typed at the start") << QByteArray("<p>Tom &amp; Jerry</p>") << "(Tom & Jerry"
                                            << QByteArray("<p>(Tom &amp; Jerry</p>");
        QTest::newRow("typed beside a reference") << QByteArray("<p>Tom &amp; Jerry</p>") << "Tom && Jerry"
                                                  << QByteArray("<p>Tom &amp;&amp; Jerry</p>");
        QTest::newRow("reference deleted") << QByteArray("<p>Tom &amp; Jerry</p>") << "Tom  Jerry"
                                           << QByteArray("<p>Tom  Jerry</p>");
        QTest::newRow("line end kept") << QByteArray("<p>one\r\ntwo</p>") << "one\ntwo!"
                                       << QByteArray("<p>one\r\ntwo!</p>");
        QTest::newRow("markup characters written as references")
            << QByteArray("<p>a</p>") << QString::fromUtf8("a<b> & c\xC2\xA0") << QByteArray("<p>a&lt;b> &amp; c&nbsp;</p>");
        QTest::newRow("non-ASCII deleted") << QByteArray("<p>caf\xC3\xA9 au lait</p>") << "caf au lait"
                                           << QByteArray("<p>caf au lait</p>");
        QTest::newRow("selection deleted") << QByteArray("<p>one <!-- x --> two three</p>") << " two"
                                           << QByteArray("<p>one <!-- x --> two</p>");
        QTest::newRow("everything deleted") << QByteArray("<p>gone</p>") << "" << QByteArray("<p></p>");
        QTest::newRow("a reference made by typing is written whole")
            << QByteArray("<p>&no</p>") << "&not" << QByteArray("<p>&amp;not</p>");
    }
    void change()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, after);
        QFETCH(QByteArray, expected);
        const SourceMap map(page);
        // The text is the paragraph's, after the comment where there is one.
        const int textIndex = page.contains("<!--") ? 1 : 0;
        std::optional<SourceMap::Text> text = map.textAt(SourceMap::Path{{1, QStringLiteral("body")}, {0, QStringLiteral("p")}}, textIndex);
        QVERIFY(text);
        const std::optional<SourceMap::Change> change = SourceMap::changeText(page, text->source, text->text, after);
        QVERIFY(change);
        QByteArray changed = page;
        changed.replace(change->range.start, change->range.length(), change->bytes);
        QCOMPARE(changed, expected);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    SourceTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sourcetext_test.moc"
