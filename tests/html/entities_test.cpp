// Character references read as a browser reads them in text.
#include "html/entities.h"

#include <QTest>

// Each row puts a text with a '&' at offset 0 and asks referenceAt for the bytes the reference
// takes and the code point it stands for; a length of 0 means the '&' is plain text.
class EntitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void reference_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("length"); // 0: no reference
        QTest::addColumn<uint>("codePoint");
        QTest::newRow("name") << QByteArray("&eacute;t") << 8 << 0xE9u;
        QTest::newRow("old name without its ;") << QByteArray("&eacute t") << 7 << 0xE9u;
        // "&copy2024" gives 5, so "&copy" is read as an old name even with digits after it.
        QTest::newRow("old name in front of a word") << QByteArray("&copy2024") << 5 << 0xA9u;
        // "&notin" without its ';' gives 4 bytes and U+00AC: "&not" is taken and "in" is left as
        // text.
        QTest::newRow("the longest old name") << QByteArray("&notin") << 4 << 0xACu;
        QTest::newRow("markup character") << QByteArray("&amp;") << 5 << 0x26u;
        QTest::newRow("markup character without its ;") << QByteArray("&lt p") << 3 << 0x3Cu;
        QTest::newRow("newer name") << QByteArray("&rsquo;s") << 7 << 0x2019u;
        // Newer names such as rsquo need their ';', unlike old names such as eacute in the row
        // above.
        QTest::newRow("newer name without its ;") << QByteArray("&rsquo s") << 0 << 0u;
        QTest::newRow("name in capitals") << QByteArray("&AElig;") << 7 << 0xC6u;
        QTest::newRow("names are case-sensitive") << QByteArray("&EACUTE;") << 0 << 0u;
        QTest::newRow("unknown name") << QByteArray("&foo;") << 0 << 0u;
        QTest::newRow("decimal") << QByteArray("&#233;") << 6 << 0xE9u;
        QTest::newRow("decimal without its ;") << QByteArray("&#233t") << 5 << 0xE9u;
        QTest::newRow("hexadecimal") << QByteArray("&#xE9;") << 6 << 0xE9u;
        QTest::newRow("hexadecimal in capitals") << QByteArray("&#XfF;") << 6 << 0xFFu;
        QTest::newRow("beyond the first plane") << QByteArray("&#x1F600;") << 9 << 0x1F600u;
        QTest::newRow("no digits") << QByteArray("&#;") << 0 << 0u;
        QTest::newRow("no hexadecimal digits") << QByteArray("&#xg;") << 0 << 0u;
        // Zero, a surrogate and a number past U+10FFFF all still consume the whole reference but
        // stand for U+FFFD.
        QTest::newRow("zero") << QByteArray("&#0;") << 4 << 0xFFFDu;
        QTest::newRow("surrogate") << QByteArray("&#xD800;") << 8 << 0xFFFDu;
        QTest::newRow("beyond Unicode") << QByteArray("&#99999999999;") << 14 << 0xFFFDu;
        QTest::newRow("a lone &") << QByteArray("& b") << 0 << 0u;
        QTest::newRow("the end of the text") << QByteArray("&") << 0 << 0u;
    }
    void reference()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, length);
        QFETCH(uint, codePoint);
        const HtmlEntities::Reference r = HtmlEntities::referenceAt(text, 0, text.size());
        QCOMPARE(r.length, qsizetype(length));
        // The code point is checked only when a reference was found; otherwise its value is not
        // part of the contract.
        if (length > 0)
            QCOMPARE(uint(r.codePoint), codePoint);
    }

    // Nothing past `end` is read.
    void endOfTheWindow()
    {
        const QByteArray text = "&eacute;&#233;";
        // Within [0, 7) the first reference lacks its ';', so it is read as the old name
        // "&eacute", 7 bytes.
        QCOMPARE(HtmlEntities::referenceAt(text, 0, 7).length, qsizetype(7));
        QCOMPARE(HtmlEntities::referenceAt(text, 8, 12).length, qsizetype(4));
        // Within [8, 12) the decimal reference is cut to "&#23", so 4 bytes are read and 23
        // decimal gives 0x17.
        QCOMPARE(HtmlEntities::referenceAt(text, 8, 12).codePoint, char32_t(0x17));
        // "&ea" names nothing, so no reference is found.
        QCOMPARE(HtmlEntities::referenceAt(text, 0, 3).length, qsizetype(0));
    }

    void utf8_data()
    {
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<QByteArray>("bytes");
        // One row for each UTF-8 length, from 1 to 4 bytes.
        QTest::newRow("ASCII") << 0x41u << QByteArray("A");
        QTest::newRow("two bytes") << 0xE9u << QByteArray("\xC3\xA9");
        QTest::newRow("three bytes") << 0x20ACu << QByteArray("\xE2\x82\xAC");
        QTest::newRow("four bytes") << 0x1F600u << QByteArray("\xF0\x9F\x98\x80");
    }
    void utf8()
    {
        QFETCH(uint, codePoint);
        QFETCH(QByteArray, bytes);
        QCOMPARE(HtmlEntities::utf8(char32_t(codePoint)), bytes);
    }
};

QTEST_GUILESS_MAIN(EntitiesTest)

#include "entities_test.moc"
