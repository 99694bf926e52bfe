/*
 * Tests the completion offer built from the text before the caret, the vocabulary table the offer
 * draws its names from, and the tag reader of the HTML scanner. offer_data lists caret texts with
 * the expected kind, the part of the item already typed, and items that must or must not appear.
 * offer checks each row, then checks that every item fits the prefix, that none repeats, and that
 * name lists come sorted. The vocabulary slots check the table on its own and then check it
 * against every tag and attribute the generator pages write. tagReader checks single tags: their
 * name, their attributes with values, whether they are closed, and where they end.
 */
#include "comforts/completion.h"
#include "html/htmlscan.h"
#include "html/htmlvocabulary.h"
#include "tests/support/testpages.h"

#include <QSet>
#include <QTest>

using Completion::Kind;

// Registers Kind with the meta-type system so it can be a column type in addColumn and be read
// back by QFETCH.
Q_DECLARE_METATYPE(Completion::Kind)

namespace {
// Returns the half-open byte range [begin, end) of source as a QString, one Latin-1 character per
// byte. For "<p align" with begin 1 and end 2 it gives "p". end must not be less than begin, and
// both must lie within source.
QString nameOf(QByteArrayView source, qsizetype begin, qsizetype end)
{
    return QString::fromLatin1(source.sliced(begin, end - begin));
}

// Gives a std::string_view over the bytes for the HtmlVocabulary lookups. The view points into the
// array and does not own it, so it is only good while that QByteArray lives; each caller uses it
// within one call.
std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}
} // namespace

// Data-driven Qt Test cases; each *_data slot fills rows that the slot of the same name without
// _data runs once per row.
class CompletionTest : public QObject
{
    Q_OBJECT

private slots:
    // The text before the caret decides the list: its kind, what was typed
    // of the item, some items it must hold and some it must not.
    void offer_data()
    {
        // The whole text up to the caret, as bytes.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Kind>("kind");
        // The bytes of the item that were already typed; empty when the caret sits where nothing
        // of the item has been typed yet.
        QTest::addColumn<QByteArray>("prefix");
        // Items that must be in the list; the next column holds items that must not be.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        // Element names.
        QTest::newRow("<ta") << QByteArray("<ta") << Kind::ElementName << QByteArray("ta")
                             << QStringList{"table"} << QStringList{"tr", "p", "textarea"};
        // The earlier "<p>" is closed, so only the last open "<b" counts, and every item must
        // start with "b".
        QTest::newRow("<b") << QByteArray("<p>Some <b") << Kind::ElementName << QByteArray("b")
                            << QStringList{"b", "blockquote", "body", "br", "bgsound", "basefont"}
                            << QStringList{"a", "p"};
        // Items are written in the case of what was typed, so "TA" gets "TABLE" and not "table".
        QTest::newRow("capitals") << QByteArray("<p>text <TA") << Kind::ElementName << QByteArray("TA")
                                  << QStringList{"TABLE"} << QStringList{"table"};
        // Obsolete elements such as "marquee" are offered together with the current ones.
        QTest::newRow("old-style elements") << QByteArray("<ma") << Kind::ElementName << QByteArray("ma")
                                            << QStringList{"main", "map", "mark", "marquee"} << QStringList();
        // A CR LF before the tag does not disturb the reading of the tag name.
        QTest::newRow("after a line break") << QByteArray("<p>one</p>\r\n<ce") << Kind::ElementName
                                            << QByteArray("ce") << QStringList{"center"} << QStringList();
        // The table builder's wrapper is known but never offered.
        QTest::newRow("<le") << QByteArray("<le") << Kind::ElementName << QByteArray("le")
                             << QStringList{"legend"} << QStringList{"left"};
        // The only known name that starts with "ri" is the wrapper, which is never offered. The
        // list is therefore empty, and an empty list is reported as None rather than as
        // ElementName.
        QTest::newRow("<ri: nothing but the wrapper") << QByteArray("<ri") << Kind::None << QByteArray()
                                                      << QStringList() << QStringList();
        // A '<' counts as the start of a tag name only when a letter follows it. A lone '<', a
        // blank or a digit after it gives None, and so does a prefix that fits no element.
        QTest::newRow("< alone") << QByteArray("text <") << Kind::None << QByteArray() << QStringList()
                                 << QStringList();
        QTest::newRow("< and a blank") << QByteArray("a < b") << Kind::None << QByteArray() << QStringList()
                                       << QStringList();
        QTest::newRow("< and a digit") << QByteArray("a <3") << Kind::None << QByteArray() << QStringList()
                                       << QStringList();
        QTest::newRow("no such element") << QByteArray("<qq") << Kind::None << QByteArray() << QStringList()
                                         << QStringList();

        // Attribute names.
        QTest::newRow("<p ") << QByteArray("<p ") << Kind::AttributeName << QByteArray()
                             << QStringList{"align", "class", "id", "style", "title", "lang", "onclick"}
                             << QStringList{"href", "bgcolor", "src"};
        // The prefix narrows the list: "al" keeps "align" but drops "class" and body's "alink".
        QTest::newRow("<p al") << QByteArray("<p al") << Kind::AttributeName << QByteArray("al")
                               << QStringList{"align"} << QStringList{"alink", "class"};
        // On body, body's own attributes join the global ones, and "align" is not among them.
        QTest::newRow("<body ") << QByteArray("<html><body ") << Kind::AttributeName << QByteArray()
                                << QStringList{"alink", "background", "bgcolor", "link", "text", "vlink", "onload"}
                                << QStringList{"align"};
        // An attribute already written in the tag is left out, even with blanks around '=' and a
        // quoted value.
        QTest::newRow("present ones left out")
            << QByteArray("<p align = 'left' ") << Kind::AttributeName << QByteArray() << QStringList{"class", "id"}
            << QStringList{"align"};
        // A name written in capitals earlier in the tag does not stop the prefix "cl" being read
        // after it.
        QTest::newRow("present in capitals")
            << QByteArray("<p ALIGN = 'left' cl") << Kind::AttributeName << QByteArray("cl") << QStringList{"class"}
            << QStringList();
        // The name still being typed does not count as present, so "<p align" still offers
        // "align".
        QTest::newRow("the one typed stays")
            << QByteArray("<p align") << Kind::AttributeName << QByteArray("align") << QStringList{"align"}
            << QStringList();
        // The element name typed in capitals makes the attribute names come in capitals too.
        QTest::newRow("<P ") << QByteArray("<P ") << Kind::AttributeName << QByteArray()
                             << QStringList{"ALIGN", "CLASS"} << QStringList{"align"};
        QTest::newRow("<img src ") << QByteArray("<img src = 'a.png' ") << Kind::AttributeName << QByteArray()
                                   << QStringList{"alt", "width", "height", "align", "border"}
                                   << QStringList{"src", "href"};
        QTest::newRow("<input type ") << QByteArray("<input type = 'text' ") << Kind::AttributeName
                                      << QByteArray() << QStringList{"name", "size", "value", "maxlength"}
                                      << QStringList{"type"};
        // A name ended by a blank counts as present, so the next list leaves it out.
        QTest::newRow("a blank after a name") << QByteArray("<p align ") << Kind::AttributeName << QByteArray()
                                              << QStringList{"class"} << QStringList{"align"};
        // An unquoted value ends at the blank, and the caret is then back at a new attribute name.
        QTest::newRow("unquoted value then a blank")
            << QByteArray("<p align=center ") << Kind::AttributeName << QByteArray() << QStringList{"class"}
            << QStringList{"align"};
        // A CR LF inside the tag works as a blank between attributes.
        QTest::newRow("line breaks in the tag")
            << QByteArray("<table border = '1'\r\n  cell") << Kind::AttributeName << QByteArray("cell")
            << QStringList{"cellpadding", "cellspacing"} << QStringList{"border"};
        // A '>' inside a quoted value does not end the tag.
        QTest::newRow("> inside a value")
            << QByteArray("<p title = 'a > b' ") << Kind::AttributeName << QByteArray() << QStringList{"align"}
            << QStringList{"title"};
        // An element missing from the table, such as a custom element, gets only the global
        // attributes.
        QTest::newRow("custom element: the global ones")
            << QByteArray("<my-card ") << Kind::AttributeName << QByteArray() << QStringList{"class", "id"}
            << QStringList{"align", "href"};
        // A name glued to the closing quote of a value gets no list, and neither does the caret
        // right after "/".
        QTest::newRow("glued to a value") << QByteArray("<p align='left'cl") << Kind::None << QByteArray()
                                          << QStringList() << QStringList();
        QTest::newRow("after the slash") << QByteArray("<br /") << Kind::None << QByteArray() << QStringList()
                                         << QStringList();

        // Fixed words of attributes.
        QTest::newRow("align = '") << QByteArray("<p align = '") << Kind::AttributeValue << QByteArray()
                                   << QStringList{"left", "center", "right", "justify"} << QStringList{"top"};
        // The value's prefix "c" narrows the fixed words to "center".
        QTest::newRow("align = 'c") << QByteArray("<p align = 'c") << Kind::AttributeValue << QByteArray("c")
                                    << QStringList{"center"} << QStringList{"left"};
        // Double quotes open a value just as single ones do.
        QTest::newRow("align=\"r") << QByteArray("<div align=\"r") << Kind::AttributeValue << QByteArray("r")
                                   << QStringList{"right"} << QStringList();
        // A blank before '=' but none after it still leaves the caret inside the value.
        QTest::newRow("align ='") << QByteArray("<p align ='") << Kind::AttributeValue << QByteArray()
                                  << QStringList{"left"} << QStringList();
        // The fixed words depend on the element: img's align has "top" and "middle" but not
        // "justify", which p's has.
        QTest::newRow("img align") << QByteArray("<img align = '") << Kind::AttributeValue << QByteArray()
                                   << QStringList{"top", "middle", "bottom", "left", "right"}
                                   << QStringList{"justify", "center"};
        // td valign offers its own fixed words.
        QTest::newRow("valign") << QByteArray("<td valign = '") << Kind::AttributeValue << QByteArray()
                                << QStringList{"top", "middle", "bottom", "baseline"} << QStringList();
        // Hyphenated words such as "datetime-local" are offered whole.
        QTest::newRow("input type") << QByteArray("<input type = '") << Kind::AttributeValue << QByteArray()
                                    << QStringList{"text", "password", "checkbox", "radio", "submit", "reset",
                                                   "image", "hidden", "datetime-local"}
                                    << QStringList{"button-x"};
        // type on button gets button's words, not input's.
        QTest::newRow("button type") << QByteArray("<button type = \"") << Kind::AttributeValue << QByteArray()
                                     << QStringList{"submit", "reset", "button"} << QStringList{"text"};
        // "a" and "A", "i" and "I" are separate items here. The duplicate check in offer compares
        // case-sensitively, so they do not count as repeats.
        QTest::newRow("list type") << QByteArray("<ol type = '") << Kind::AttributeValue << QByteArray()
                                   << QStringList{"1", "a", "A", "i", "I"} << QStringList{"disc"};
        // An earlier attribute with its value does not stop method's words being offered.
        QTest::newRow("method") << QByteArray("<form action = 'x' method = '") << Kind::AttributeValue
                                << QByteArray() << QStringList{"get", "post"} << QStringList();
        // A prefix may be a non-letter such as "_".
        QTest::newRow("target") << QByteArray("<a href = 'x' target = '_") << Kind::AttributeValue
                                << QByteArray("_") << QStringList{"_blank", "_self", "_parent", "_top"}
                                << QStringList();
        // br clear offers its fixed words.
        QTest::newRow("clear") << QByteArray("<br clear = '") << Kind::AttributeValue << QByteArray()
                               << QStringList{"left", "right", "all", "both"} << QStringList();
        // area shape offers its fixed words.
        QTest::newRow("shape") << QByteArray("<area shape = '") << Kind::AttributeValue << QByteArray()
                               << QStringList{"rect", "circle", "poly"} << QStringList();
        // dir is a global attribute, so its words come on any element such as span.
        QTest::newRow("global dir") << QByteArray("<span dir = '") << Kind::AttributeValue << QByteArray()
                                    << QStringList{"ltr", "rtl", "auto"} << QStringList();
        // An attribute with free text, such as src, has no fixed words and gives None.
        QTest::newRow("free text") << QByteArray("<img src = '") << Kind::None << QByteArray() << QStringList()
                                   << QStringList();
        // A value prefix that fits no fixed word gives None.
        QTest::newRow("no word fits") << QByteArray("<p align = 'x") << Kind::None << QByteArray()
                                      << QStringList() << QStringList();
        // Value words are offered only once a quote has been opened.
        QTest::newRow("before the quote") << QByteArray("<p align = ") << Kind::None << QByteArray()
                                          << QStringList() << QStringList();
        // An unquoted value gets no list.
        QTest::newRow("unquoted") << QByteArray("<p align = le") << Kind::None << QByteArray() << QStringList()
                                  << QStringList();
        // Once the closing quote is typed, the value is finished and no list follows.
        QTest::newRow("after the closing quote") << QByteArray("<p align = 'left'") << Kind::None << QByteArray()
                                                 << QStringList() << QStringList();

        // End tags.
        QTest::newRow("<p>") << QByteArray("<p>") << Kind::EndTag << QByteArray() << QStringList{"</p>"}
                             << QStringList();
        // The end tag copies the start tag's name in the case it was typed, without its
        // attributes, so "</P>" is offered and "</p>" is not.
        QTest::newRow("<P ALIGN>") << QByteArray("<P ALIGN='left'>") << Kind::EndTag << QByteArray()
                                   << QStringList{"</P>"} << QStringList{"</p>"};
        // The start tag's attributes are dropped from the end tag.
        QTest::newRow("<table ...>") << QByteArray("<table border = '1'>") << Kind::EndTag << QByteArray()
                                     << QStringList{"</table>"} << QStringList();
        // script gets its end tag too, right after the start tag.
        QTest::newRow("<script>") << QByteArray("<script>") << Kind::EndTag << QByteArray()
                                  << QStringList{"</script>"} << QStringList();
        // An element missing from the table still gets an end tag built from its name.
        QTest::newRow("custom element") << QByteArray("<my-card>") << Kind::EndTag << QByteArray()
                                        << QStringList{"</my-card>"} << QStringList();
        // Void elements such as br and img have no end tag, so they give None.
        QTest::newRow("<br>") << QByteArray("<br>") << Kind::None << QByteArray() << QStringList()
                              << QStringList();
        QTest::newRow("<img>") << QByteArray("<img src = 'a.png'>") << Kind::None << QByteArray() << QStringList()
                               << QStringList();
        // A self-closed start tag needs no end tag.
        QTest::newRow("self-closed") << QByteArray("<span/>") << Kind::None << QByteArray() << QStringList()
                                     << QStringList();
        // Right after an end tag nothing is offered.
        QTest::newRow("an end tag") << QByteArray("<p>x</p>") << Kind::None << QByteArray() << QStringList()
                                    << QStringList();
        // The end tag is offered only directly after the '>'; once text has been typed after it,
        // nothing is offered.
        QTest::newRow("text typed after") << QByteArray("<p>x") << Kind::None << QByteArray() << QStringList()
                                          << QStringList();

        // Comments, scripts, styles and server blocks.
        QTest::newRow("in a comment") << QByteArray("<!-- <p al") << Kind::None << QByteArray() << QStringList()
                                      << QStringList();
        // Once the comment has been closed, tags are read again.
        QTest::newRow("after a comment") << QByteArray("<!-- x --> <p al") << Kind::AttributeName
                                         << QByteArray("al") << QStringList{"align"} << QStringList();
        // An open comment runs on across line breaks.
        QTest::newRow("comment across lines") << QByteArray("<!-- one\r\ntwo <ta") << Kind::None << QByteArray()
                                              << QStringList() << QStringList();
        // Inside an open script, "<b" is script text and not a tag.
        QTest::newRow("in a script") << QByteArray("<script>if (a <b") << Kind::None << QByteArray()
                                     << QStringList() << QStringList();
        // "</scrip>" is not script's end tag, so the script is still open when "<ta" is typed.
        QTest::newRow("script's text with an end tag")
            << QByteArray("<script>s = '</scrip>'; <ta") << Kind::None << QByteArray() << QStringList()
            << QStringList();
        // After "</script>", tags are read again.
        QTest::newRow("after a script") << QByteArray("<script>x</script><ta") << Kind::ElementName
                                        << QByteArray("ta") << QStringList{"table"} << QStringList();
        // An open style hides tags the same way a script does.
        QTest::newRow("in a style") << QByteArray("<style>p { } <ta") << Kind::None << QByteArray()
                                    << QStringList() << QStringList();
        // "<%" opens a server block, and tags are not read inside it.
        QTest::newRow("in a server block") << QByteArray("<% if a <ta") << Kind::None << QByteArray()
                                           << QStringList() << QStringList();

        // Only the last kWindow bytes are read: a comment opened further
        // back is not seen.
        QTest::newRow("comment beyond the window")
            << QByteArray("<!--") + QByteArray(Completion::kWindow, 'x') + "<p al" << Kind::AttributeName
            << QByteArray("al") << QStringList{"align"} << QStringList();
        // Here the text is kWindow - 11 bytes long and fits whole within the window, so the open
        // comment is seen and nothing is offered.
        QTest::newRow("comment within the window")
            << QByteArray("<!--") + QByteArray(Completion::kWindow - 20, 'x') + "<p al" << Kind::None
            << QByteArray() << QStringList() << QStringList();
    }
    // Runs one row of offer_data through Completion::at and checks the row's own items, then the
    // rules every list keeps.
    void offer()
    {
        QFETCH(QByteArray, before);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, prefix);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        // at reads only the bytes before the caret.
        const Completion::Offer offer = Completion::at(before);
        QCOMPARE(offer.kind, kind);
        QCOMPARE(offer.prefix, prefix);
        // The list is empty exactly when the kind is None: no kind comes with an empty list, and
        // None never comes with items.
        QCOMPARE(offer.items.isEmpty(), kind == Kind::None);
        for (const QString &item : present)
            QVERIFY2(offer.items.contains(item), qPrintable(item + " missing from " + offer.items.join(' ')));
        for (const QString &item : absent)
            QVERIFY2(!offer.items.contains(item), qPrintable(item + " offered"));
        // Every item completes what was typed, and none comes twice.
        for (const QString &item : offer.items) {
            // Items for other kinds must start with the prefix, ignoring case, so "TABLE" passes
            // for "TA". End tags are left out of this check.
            if (kind != Kind::EndTag)
                QVERIFY2(item.startsWith(QString::fromLatin1(prefix), Qt::CaseInsensitive), qPrintable(item));
        }
        // Repeats are counted case-sensitively, so "a" and "A" do not clash but two "align" would.
        QCOMPARE(QSet<QString>(offer.items.begin(), offer.items.end()).size(), offer.items.size());
        // Element and attribute name lists must come in QStringList::sort order, which is
        // case-sensitive by default. Value lists are not checked for order.
        if (kind == Kind::ElementName || kind == Kind::AttributeName) {
            QStringList sorted = offer.items;
            sorted.sort();
            QCOMPARE(offer.items, sorted);
        }
    }

    // The table holds each element once, each attribute of an element once,
    // every attribute's element, and names in lower case.
    void vocabularyIsConsistent()
    {
        // Every element name must be unique and in lower case.
        QSet<QByteArray> elements;
        for (const HtmlVocabulary::Element &e : HtmlVocabulary::elements()) {
            // The table's names are string views; each is copied into a QByteArray so it can go in
            // a QSet.
            const QByteArray name(e.name.data(), qsizetype(e.name.size()));
            QVERIFY2(!elements.contains(name), name);
            QCOMPARE(name, name.toLower());
            elements.insert(name);
        }
        QSet<QByteArray> attributes;
        for (const HtmlVocabulary::Attribute &a : HtmlVocabulary::attributes()) {
            const QByteArray element(a.element.data(), qsizetype(a.element.size()));
            // The key pairs the element with the attribute name, so the same name may appear under
            // different elements. An empty element gives a key that starts with a blank, which is
            // how global attributes are checked here.
            const QByteArray key = element + ' ' + QByteArray(a.name.data(), qsizetype(a.name.size()));
            QVERIFY2(!attributes.contains(key), key);
            QCOMPARE(key, key.toLower());
            // An attribute must belong either to no element (a global attribute) or to an element
            // that the table holds.
            QVERIFY2(element.isEmpty() || elements.contains(element), key);
            attributes.insert(key);
        }
        // More than 100 elements must be present, so a table that has been emptied or cut short
        // fails here.
        QVERIFY(elements.size() > 100);
    }

    // Every tag and attribute the program's windows write is in the table.
    void vocabularyCoversWhatTheWindowsWrite_data()
    {
        QTest::addColumn<QString>("markup");
        // One row for each generator page, plus a bare "<html>" for the start of a new page.
        for (const TestPages::Page &page : TestPages::generatorPages())
            QTest::newRow(qPrintable(page.name)) << page.markup;
        // The start of every new page.
        QTest::newRow("new page") << QStringLiteral("<html>");
    }
    void vocabularyCoversWhatTheWindowsWrite()
    {
        QFETCH(QString, markup);
        // The lexer works on bytes, so the markup is read as UTF-8.
        const QByteArray bytes = markup.toUtf8();
        // The lexer reads tokens from offset 0, and next fills t until it returns false at the end
        // of the input.
        HtmlScan::Lexer lexer(bytes, 0);
        HtmlScan::Token t;
        int tags = 0;
        while (lexer.next(t)) {
            // Only start and end tags are checked; every other token kind is passed over.
            if (t.kind != HtmlScan::Kind::StartTag && t.kind != HtmlScan::Kind::EndTag)
                continue;
            ++tags;
            const QByteArray element = bytes.mid(t.nameBegin, t.nameEnd - t.nameBegin);
            // The element of every tag must be found in the table.
            QVERIFY2(HtmlVocabulary::element(view(element)), element);
            // A TagReader starting at the token's '<' walks that tag's attributes, and each one
            // must be known for this element.
            HtmlScan::TagReader tag(bytes, t.begin);
            HtmlScan::Attribute a;
            while (tag.next(a)) {
                const QByteArray name = bytes.mid(a.nameBegin, a.nameEnd - a.nameBegin);
                // The check box's initial state goes in as the user typed it.
                if (name == "checked" && element == "input")
                    continue;
                QVERIFY2(HtmlVocabulary::attribute(view(element), view(name)), element + ' ' + name);
            }
        }
        // At least one tag must have been read; otherwise a page read as plain text would pass
        // with nothing checked.
        QVERIFY(tags > 0);
    }

    // Tags as the lexer reads them, and the attributes of each.
    void tagReader_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QString>("name");
        // A name alone means the attribute has no value.
        QTest::addColumn<QStringList>("attributes"); // name=value, or name alone
        QTest::addColumn<bool>("closed");

        // Blanks around '=' are skipped, and the value range leaves out its quotes.
        QTest::newRow("blanks around =") << QByteArray("<p align = 'left'>") << "p" << QStringList{"align=left"}
                                         << true;
        // A quote of the other kind inside a value is part of the value, and an unquoted value
        // such as 10 ends at '>'.
        QTest::newRow("mixed quotes") << QByteArray("<img src=\"a'b.png\" alt='x \"y\"' width=10>") << "img"
                                      << QStringList{"src=a'b.png", "alt=x \"y\"", "width=10"} << true;
        // A bare attribute has no value, and the name that follows it is still read.
        QTest::newRow("bare attribute") << QByteArray("<input type = 'checkbox' checked name = 'n'>") << "input"
                                        << QStringList{"type=checkbox", "checked", "name=n"} << true;
        // A '>' inside a quoted value does not close the tag, and an unquoted value ends at '>'.
        QTest::newRow("> in a value") << QByteArray("<a title='1 > 0' href=x>") << "a"
                                      << QStringList{"title=1 > 0", "href=x"} << true;
        // The "/" of a self-closing tag is not read as an attribute.
        QTest::newRow("self-closing") << QByteArray("<br/>") << "br" << QStringList() << true;
        // An end tag's name is read without the '/' and keeps its case.
        QTest::newRow("end tag") << QByteArray("</P>") << "P" << QStringList() << true;
        // An unclosed tag still gives the value typed so far, here "le" up to the end of the
        // input, and reports that it is not closed.
        QTest::newRow("unclosed") << QByteArray("<p align = 'le") << "p" << QStringList{"align=le"} << false;
    }
    void tagReader()
    {
        QFETCH(QByteArray, tag);
        QFETCH(QString, name);
        QFETCH(QStringList, attributes);
        QFETCH(bool, closed);
        // The name range can be read as soon as the reader is made, before any call to next.
        HtmlScan::TagReader reader(tag, 0);
        QCOMPARE(nameOf(tag, reader.nameBegin(), reader.nameEnd()), name);
        QStringList read;
        HtmlScan::Attribute a;
        while (reader.next(a)) {
            QString item = nameOf(tag, a.nameBegin, a.nameEnd);
            // A valueBegin of zero or more marks an attribute with a value; bare attributes are
            // listed by name alone.
            if (a.valueBegin >= 0)
                item += '=' + nameOf(tag, a.valueBegin, a.valueEnd);
            read << item;
        }
        QCOMPARE(read, attributes);
        QCOMPARE(reader.closed(), closed);
        // end lies just past the '>' of a closed tag, and at the end of the input for an unclosed
        // one; in every row both equal the tag's size.
        QCOMPARE(reader.end(), tag.size());
    }
};

// Makes main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(CompletionTest)

#include "completion_test.moc"
