// What the HTML core's table says an element is: the one place the
// tokenizer, Page Check and the source map learn it from.
#include "html/htmlvocabulary.h"

#include <QStringList>
#include <QTest>

namespace {

using namespace HtmlVocabulary;

// The traits as words, in the order of the Trait bits.
QString traitWords(const Element &e)
{
    // Word k names bit k of Element::traits, so this list must keep the order of the Trait bits.
    static const char *const kWords[] = {"block", "closes-p", "special", "formatting", "marker", "scope",
                                         "table-part", "raw", "shown", "endless", "changes-content"};
    QStringList words;
    // Void comes from the end-tag kind, not from a trait bit, so it is printed first.
    if (e.endTag == EndTag::Void)
        words << QStringLiteral("void");
    // Only the first 11 bits are read; any higher bit would not show in the result.
    for (int bit = 0; bit < int(std::size(kWords)); ++bit) {
        if (e.traits & (1u << bit))
            words << QLatin1String(kWords[bit]);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

class HtmlVocabularyTest : public QObject
{
    Q_OBJECT

private slots:
    void traits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("traits");
        QTest::newRow("paragraph") << "p" << "block closes-p special";
        QTest::newRow("bold") << "b" << "formatting";
        QTest::newRow("link") << "a" << "formatting";
        QTest::newRow("line break") << "br" << "void special";
        QTest::newRow("old picture") << "image" << "void";
        QTest::newRow("script") << "script" << "special raw";
        QTest::newRow("title") << "title" << "special raw shown";
        QTest::newRow("plaintext") << "plaintext" << "closes-p special raw shown endless";
        // A table cell has five traits at once, so this row checks several bits together.
        QTest::newRow("table cell") << "td" << "block special marker scope table-part";
        QTest::newRow("centring") << "center" << "block closes-p special changes-content";
        QTest::newRow("dialog") << "dialog" << "block closes-p";
        QTest::newRow("span") << "span" << "";
        // The lookup ignores case: "TEXTAREA" finds the textarea entry.
        QTest::newRow("capitals") << "TEXTAREA" << "special raw shown";
    }
    void traits()
    {
        QFETCH(QString, name);
        QFETCH(QString, traits);
        // element() returns null for a name not in the table; QVERIFY stops the row before it is
        // dereferenced.
        const Element *e = element(name.toStdString());
        QVERIFY(e);
        QCOMPARE(traitWords(*e), traits);
    }

    // Every element is found by its name, and nothing else is.
    void lookup()
    {
        // Each entry must come back as itself, so two entries sharing a name would make the second
        // one fail.
        for (const Element &e : elements())
            QCOMPARE(element(e.name), &e);
        QCOMPARE(element("blod"), nullptr);
        QCOMPARE(element(""), nullptr);
        // Heading names stop at h6; a name that merely looks like a heading is not found.
        QCOMPARE(element("h7"), nullptr);
        // is() ignores case like element(), and it is false for a name not in the table.
        QVERIFY(is("H1", Trait::ClosesParagraph));
        QVERIFY(!is("blod", Trait::Block));
    }
};

QTEST_GUILESS_MAIN(HtmlVocabularyTest)

#include "htmlvocabulary_test.moc"
