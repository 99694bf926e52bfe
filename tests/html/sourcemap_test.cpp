// The map between a page's source and the elements made of it, on its own:
// the way to a start tag along a path, the path at a caret, and what is no
// path. Its test against the preview's browser is sourcemapbrowser_test.
#include "html/sourcemap.h"

#include <QTest>

class SourceMapTest : public QObject
{
    Q_OBJECT

private slots:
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

QTEST_GUILESS_MAIN(SourceMapTest)

#include "sourcemap_test.moc"
