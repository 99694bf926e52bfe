/*
 * Tests the spelling checker. It checks the scanner that picks the words a reader sees out of HTML
 * bytes, scanning of ranges that start anywhere, the choice of dictionary from the page's lang and
 * the user's locale, word encodings, suggestions, and the user's own word list. initTestCase
 * prepares the dictionary folders once. Each later slot then builds its Speller over chosen
 * folders through setup or english, both of which come from the Folders base. Most checks compare
 * word lists turned into text by the texts helper.
 */
#include "comforts/spelling.h"
#include "tests/comforts/spellingfolders.h"
#include "tests/support/testpages.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using namespace SpellingFolders;
using Spelling::WordRange;

namespace {

// Turns each range into the word as the scanner read it, through Spelling::wordText. Entities are
// already decoded, so "caf&eacute;" comes out as "café".
QStringList texts(QByteArrayView source, const std::vector<WordRange> &words)
{
    QStringList out;
    for (const WordRange &w : words)
        out << Spelling::wordText(source, w);
    return out;
}

// Scans the whole source, [0, size), and returns its words as text.
QStringList wordsOf(const QByteArray &source)
{
    return texts(source, Spelling::words(source, 0, source.size()));
}

using TestPages::plantedPage;
using TestPages::plantedWords;

} // namespace

// Inheriting Folders gives the slots prepareFolders, setup, english, writeFile and fileBytes.
class SpellingTest : public QObject, SpellingFolders::Folders
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the first slot, so the folders exist before any
    // Speller is made.
    void initTestCase()
    {
        prepareFolders();
    }

    // What the scanner takes for words, and what it passes over.
    void words_data()
    {
        QTest::addColumn<QByteArray>("source");
        // The words expected, in the order they stand.
        QTest::addColumn<QStringList>("words");

        QTest::newRow("plain") << QByteArray("<p>Hello world</p>") << QStringList{"Hello", "world"};
        // Named, decimal and hexadecimal entities become letters inside the word.
        QTest::newRow("entities for letters")
            << QByteArray("caf&eacute; &#233;t&#xE9; Stra&szlig;e") << QStringList{"café", "été", "Straße"};
        // Entities for spaces and punctuation split words, just as the characters themselves
        // would.
        QTest::newRow("entities between words") << QByteArray("one&nbsp;two&amp;three&mdash;four&#160;five")
                                                << QStringList{"one", "two", "three", "four", "five"};
        // Entity names never become words: neither unknown ones nor "&nbsp" without its ';' turn
        // into "foo" or "nbsp".
        QTest::newRow("entity names never read")
            << QByteArray("&foo; bar &nbsp baz &copy &#; &") << QStringList{"bar", "baz"};
        // Every form of apostrophe inside a word comes back as "'", and quotes around a word are
        // dropped.
        QTest::newRow("apostrophes")
            << QByteArray("don't don&rsquo;t don\xE2\x80\x99t it&#39;s 'quoted' rock'n'roll")
            << QStringList{"don't", "don't", "don't", "it's", "quoted", "rock'n'roll"};
        // A hyphen inside a word is kept; hyphens at its edges are dropped.
        QTest::newRow("hyphens") << QByteArray("well-known -dash- e-mail")
                                 << QStringList{"well-known", "dash", "e-mail"};
        // A word with any digit in it is dropped whole.
        QTest::newRow("digits") << QByteArray("3rd mp3 2024 H2O plain") << QStringList{"plain"};
        // Addresses, file names, paths, URLs and words joined by "_" are dropped. A full stop
        // after a word is only punctuation.
        QTest::newRow("addresses and files")
            << QByteArray("www.example.com me@example.com index.html C:\\dir path/to/it http://x.org "
                          "snake_case end.")
            << QStringList{"end"};
        // Letters of any script form words.
        QTest::newRow("letters of any script")
            << QByteArray("Grüße naïve Ελληνικά") << QStringList{"Grüße", "naïve", "Ελληνικά"};
        // Typographic quotes and the no-break space C2 A0 split words. The literal is split before
        // "b" so that "b" is not read as part of the \xA0 hex escape.
        QTest::newRow("typographic quotes, no-break space")
            << QByteArray("\xE2\x80\x9Cquoted\xE2\x80\x9D a\xC2\xA0" "b") << QStringList{"quoted", "a", "b"};
        // A tag splits a word into two.
        QTest::newRow("split by a tag") << QByteArray("<b>S</b>pell") << QStringList{"S", "pell"};
        // Attribute values are never scanned for words.
        QTest::newRow("attribute values") << QByteArray("<img alt='picture of a cat' src=x title=\"big cat\">")
                                          << QStringList();
        // The text of <% %>, <? ?> and <%= %> blocks is skipped.
        QTest::newRow("server blocks") << QByteArray("<% helo %>one<? helo ?>two<%= x %>")
                                       << QStringList{"one", "two"};
        // The end tags of script and style are found whatever their case, even with a blank before
        // the '>'.
        QTest::newRow("scripts and styles in capitals")
            << QByteArray("<SCRIPT>helo</SCRIPT>ok<STYLE>colr</Style >fine") << QStringList{"ok", "fine"};
        // "</scrip>" inside the script does not end it.
        QTest::newRow("script with an end tag in a string")
            << QByteArray("<script>s = '</scrip>'; t = 'helo';</script>after") << QStringList{"after"};
        // Unusual comments end where they should: "<!---->" and "<!-->" close at once, while "-
        // --" does not close "<!--".
        QTest::newRow("comments") << QByteArray("<!---->a<!-->b<!-- - -- -->c<!-- <p>helo</p> -->d")
                                  << QStringList{"a", "b", "c", "d"};
        // Declarations, CDATA and a malformed end tag such as "</ nonsens>" give no words.
        QTest::newRow("declarations") << QByteArray("<!DOCTYPE html>Hi<![CDATA[ nonsens ]]>there</ nonsens>")
                                      << QStringList{"Hi", "there"};
        // The text of title and textarea is shown, so it is checked. Inside textarea "<b>" is
        // text, and it gives "b".
        QTest::newRow("title and text box are shown")
            << QByteArray("<title>Home</title><textarea>Write <b>here</textarea>")
            << QStringList{"Home", "Write", "b", "here"};
        // The fallback text of iframe and noembed is skipped.
        QTest::newRow("hidden fallbacks") << QByteArray("<iframe src=x>helo</iframe><noembed>helo</noembed>ok")
                                          << QStringList{"ok"};
        // A '<' or '>' that starts no tag is plain text, and "<3" drops out because of its digit.
        QTest::newRow("< and > in text") << QByteArray("a < b > c <3") << QStringList{"a", "b", "c"};
        // An unclosed tag, comment or script runs to the end, so nothing after its start is read.
        QTest::newRow("unclosed tag") << QByteArray("text <p class='helo") << QStringList{"text"};
        QTest::newRow("unclosed comment") << QByteArray("text <!-- helo") << QStringList{"text"};
        QTest::newRow("unclosed script") << QByteArray("text <script> helo") << QStringList{"text"};
        // Invalid UTF-8 bytes split words, and a sequence cut off at the end gives nothing.
        QTest::newRow("invalid UTF-8") << QByteArray("one\xFF\xFEtwo \xC3") << QStringList{"one", "two"};
    }
    void words()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, words);
        QCOMPARE(wordsOf(source), words);
    }

    // Over what every window writes and a page written by hand: the words a
    // reader sees are all found, and no markup or code word is marked.
    void nothingMarkedInTheProgramsMarkup_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QStringList>("words");
        for (const TestPages::Page &page : TestPages::generatorPages())
            QTest::newRow(qPrintable(page.name)) << page.markup << page.words;
        const TestPages::Page hand = TestPages::handWrittenPage();
        QTest::newRow("hand-written") << hand.markup << hand.words;
    }
    // Each page's words must match the list it carries, and the English dictionary must mark none
    // of them.
    void nothingMarkedInTheProgramsMarkup()
    {
        QFETCH(QString, markup);
        QFETCH(QStringList, words);
        const auto speller = english();
        QVERIFY(speller->isActive());
        const QByteArray source = markup.toUtf8();
        QCOMPARE(wordsOf(source), words);
        QCOMPARE(texts(source, speller->misspelt(source, 0, source.size())), QStringList());
    }

    // Every word misspelt in the text is marked, exactly where it stands,
    // and nothing else: not the misspelt words of comments, scripts,
    // styles, attribute values and server blocks around them.
    void plantedMisspellingsAreMarked()
    {
        // The planted page must carry at least 40 misspellings.
        QVERIFY(TestPages::misspellings().size() >= 40);
        const QByteArray source = plantedPage();
        const auto speller = english();
        QVERIFY(speller->isActive());
        const std::vector<WordRange> marked = speller->misspelt(source, 0, source.size());
        // The marked words must be exactly the planted ones, in order, and nothing from the
        // comments, scripts and other markup around them.
        QCOMPARE(texts(source, marked), plantedWords());
        for (const WordRange &w : marked)
            QCOMPARE(QString::fromUtf8(source.mid(w.from, w.to - w.from)), Spelling::wordText(source, w));
    }

    // A range that begins anywhere (in a tag, an attribute value, a comment,
    // a script, a style, a word, an entity) gives the words of the whole
    // page that overlap it.
    void rangesBeginAnywhere_data()
    {
        QTest::addColumn<QByteArray>("source");
        // step is how far apart the tried range starts are.
        QTest::addColumn<int>("step"); // between the range starts tried
        QTest::newRow("hand-written") << TestPages::handWrittenPage().markup.toUtf8() << 1;
        QTest::newRow("planted") << plantedPage() << 1;
        QString all;
        for (const TestPages::Page &page : TestPages::generatorPages())
            all += page.markup + "\r\n";
        QTest::newRow("the windows' markup") << all.toUtf8() << 1;
        QTest::newRow("entities") << QByteArray("<p>Gr&uuml;&#223;e aus der sch&#xF6;nen Stra&szlig;e</p>") << 1;
        // A script almost as long as the look-back, then text.
        QByteArray longScript = "<p>before</p><script>";
        // The script is filled to within 1000 bytes of kLookBack, so a range inside or after it
        // has to look back almost that far to find the open "<script>". Its step of 61 tries every
        // 61st start.
        while (longScript.size() < Spelling::kLookBack - 1000)
            longScript += "var helo = 'wrld'; // cmment <p>txt</p>\r\n";
        longScript += "</script><p>after the script</p>";
        QTest::newRow("long script") << longScript << 61;
    }
    void rangesBeginAnywhere()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, step);
        // The words of the whole page are the reference that every range is checked against.
        const std::vector<WordRange> whole = Spelling::words(source, 0, source.size());
        QVERIFY(!whole.empty());
        for (qsizetype from = 0; from < source.size(); from += step) {
            // Each start is tried with lengths 1, 23 and 200, cut off at the end of the source.
            for (qsizetype length : {1, 23, 200}) {
                const qsizetype to = std::min(source.size(), from + length);
                std::vector<WordRange> expected;
                std::copy_if(whole.begin(), whole.end(), std::back_inserter(expected),
                             [&](const WordRange &w) { return w.to > from && w.from < to; });
                const std::vector<WordRange> got = Spelling::words(source, from, to);
                // On a mismatch, the failure message names the range and both word lists.
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("[%1, %2): %3 instead of %4")
                                         .arg(from)
                                         .arg(to)
                                         .arg(texts(source, got).join(' '), texts(source, expected).join(' '))));
            }
        }
    }

    // The language: the page's lang when a dictionary is there for it,
    // otherwise the user's locale, otherwise US English, otherwise none.
    void language_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("locale");
        // The dictionary chosen, such as "de_DE"; empty when none is found.
        QTest::addColumn<QString>("language"); // empty: no checking

        // Three dictionary folders; rows that use other folders test dictionaries that are
        // missing.
        const QStringList all{"en", "de", "es"};
        QTest::newRow("lang with a dictionary") << all << QByteArray("<html lang=\"de\"><p>x</p>") << "en_US"
                                                << "de_DE";
        QTest::newRow("lang with its country") << all << QByteArray("<html lang='de-DE'>") << "en_US" << "de_DE";
        // Only the language part of lang counts, so "de-AT" uses the de_DE dictionary. The DOCTYPE
        // and a tag in capitals do not hide it.
        QTest::newRow("lang, another country") << all << QByteArray("<!DOCTYPE html>\r\n<HTML LANG = \"de-AT\">")
                                               << "en_US" << "de_DE";
        QTest::newRow("lang in capitals") << all << QByteArray("<html lang=DE>") << "es_ES" << "de_DE";
        // A British page gets the US English dictionary here, which lies outside the page's
        // language and the locale.
        QTest::newRow("British page, US dictionary") << all << QByteArray("<html lang='en-GB'>") << "de_DE"
                                                     << "en_US";
        // The lang must sit on the html element itself; lang in a comment or on body is not the
        // page's.
        QTest::newRow("lang in a comment is not the page's")
            << all << QByteArray("<!-- <html lang='es'> --><html lang='de'>") << "en_US" << "de_DE";
        QTest::newRow("lang on the body is not the page's") << all << QByteArray("<html><body lang='de'>")
                                                            << "es_ES" << "es_ES";
        // lang with no dictionary falls back to the locale, and the locale's language maps to its
        // dictionary: de_CH to de_DE, es_MX to es_ES.
        QTest::newRow("lang without a dictionary: the locale") << all << QByteArray("<html lang='fr'>") << "es_ES"
                                                               << "es_ES";
        QTest::newRow("no lang: the locale") << all << QByteArray("<html>") << "de_CH" << "de_DE";
        QTest::newRow("no html tag: the locale") << all << QByteArray("<p>Hola</p>") << "es_MX" << "es_ES";
        // When neither lang nor the locale has a dictionary, US English is used, the C locale
        // included.
        QTest::newRow("neither: US English") << all << QByteArray("<html lang='fr'>") << "it_IT" << "en_US";
        QTest::newRow("C locale: US English") << all << QByteArray("<html>") << "C" << "en_US";
        // Without US English as the last fallback no dictionary is chosen; the same holds for a
        // folder with no dictionaries or a folder that does not exist.
        QTest::newRow("no US English") << QStringList{"de"} << QByteArray("<html lang='fr'>") << "it_IT" << "";
        QTest::newRow("no dictionary") << QStringList{"empty"} << QByteArray("<html lang='de'>") << "de_DE" << "";
        QTest::newRow("no folder") << QStringList{"missing"} << QByteArray("<html>") << "en_US" << "";
    }
    void language()
    {
        QFETCH(QStringList, folders);
        QFETCH(QByteArray, page);
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // setPage reads the page's lang and picks the dictionary.
        Spelling::Speller speller(setup(folders, locale));
        speller.setPage(page);
        QCOMPARE(speller.language(), language);
        QCOMPARE(speller.isActive(), !language.isEmpty());
        // Without a dictionary nothing is marked at all.
        const QByteArray nonsense = "<p>xqzwv vwzqx</p>";
        // Both nonsense words are marked when a dictionary is active; with none, nothing is marked
        // at all.
        QCOMPARE(speller.misspelt(nonsense, 0, nonsense.size()).size(), language.isEmpty() ? 0u : 2u);
    }

    // The dictionary follows the page's lang as it is edited, and says when
    // the marks shown have to be made again.
    void languageFollowsThePage()
    {
        // With the locale es_ES and no page set yet, the Spanish dictionary is chosen.
        Spelling::Speller speller(setup({"en", "de", "es"}, "es_ES"));
        QCOMPARE(speller.language(), QStringLiteral("es_ES"));
        // setPage returns true only when the dictionary changes, and so the marks shown must be
        // made again.
        QVERIFY(speller.setPage("<html lang='de'>"));
        QCOMPARE(speller.language(), QStringLiteral("de_DE"));
        // "de-DE" keeps de_DE, so setPage returns false and nothing needs marking again.
        QVERIFY(!speller.setPage("<html lang='de-DE'>"));
        QVERIFY(speller.setPage("<html lang='en'>"));
        QCOMPARE(speller.language(), QStringLiteral("en_US"));
        // Taking lang away falls back to the locale's dictionary again.
        QVERIFY(speller.setPage("<html>"));
        QCOMPARE(speller.language(), QStringLiteral("es_ES"));
    }

    // Words go to Hunspell in the dictionary's own encoding, and its
    // suggestions come back from it.
    void encodings_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("correct");
        // One suggestion that must be in the list; empty means suggestions are not checked.
        QTest::addColumn<QString>("suggested"); // one of the suggestions, or empty

        // Rows with "de" go through the German dictionary and its ISO8859-1 encoding, those with
        // "es" through UTF-8.
        QTest::newRow("ISO8859-1, ß") << "de" << "Straße" << true << "";
        QTest::newRow("ISO8859-1, umlaut") << "de" << "schönen" << true << "";
        QTest::newRow("ISO8859-1, capitalised") << "de" << "Bär" << true << "";
        QTest::newRow("ISO8859-1, suggestion") << "de" << "Strase" << false << "Straße";
        // A word that cannot be written in the dictionary's encoding is reported as not correct.
        QTest::newRow("ISO8859-1, not writable in it") << "de" << "Ствол" << false << "";
        QTest::newRow("UTF-8, ñ") << "es" << "mañana" << true << "";
        QTest::newRow("UTF-8, suggestion") << "es" << "manana" << false << "mañana";
        // A typographic apostrophe is accepted as if it were "'".
        QTest::newRow("typographic apostrophe") << "en" << "don\u2019t" << true << "";
    }
    void encodings()
    {
        QFETCH(QString, lang);
        QFETCH(QString, word);
        QFETCH(bool, correct);
        QFETCH(QString, suggested);
        // setPageLanguage picks the dictionary directly, without reading a page.
        Spelling::Speller speller(setup({"en", "de", "es"}));
        speller.setPageLanguage(lang);
        QVERIFY(speller.isActive());
        QCOMPARE(speller.isCorrect(word), correct);
        if (!suggested.isEmpty())
            QVERIFY2(speller.suggestions(word).contains(suggested), qPrintable(speller.suggestions(word).join(',')));
    }

    // The words of a German page in a Latin-1 dictionary, letters written
    // as entities among them.
    void entitiesInAnotherLanguage()
    {
        Spelling::Speller speller(setup({"en", "de", "es"}));
        // Decoded entities reach the German dictionary as their letters, so only the true slip
        // "Strase" is marked.
        const QByteArray page = "<html lang='de'><p>Gr&uuml;&#223;e aus der sch&#xF6;nen Stra&szlig;e, Strase</p>";
        QVERIFY(speller.setPage(page));
        QCOMPARE(texts(page, speller.misspelt(page, 0, page.size())), QStringList{"Strase"});
    }

    void suggestions()
    {
        const auto speller = english();
        QVERIFY(speller->isActive());
        const QStringList forReceive = speller->suggestions("recieve");
        QVERIFY2(forReceive.contains("receive"), qPrintable(forReceive.join(',')));
        // Hunspell finds more than five for a short slip; five are offered.
        QCOMPARE(speller->suggestions("teh").size(), 5);
        // The "empty" folder has no dictionary, so there are no suggestions.
        Spelling::Speller none(setup({"empty"}));
        QCOMPARE(none.suggestions("recieve"), QStringList());
    }

    // "Add to My Words" lasts: the file holds one word a line and is read at
    // the next start. "Ignore" lasts for the session only.
    void myWords()
    {
        // The file's folders do not exist yet; addToMyWords must create them.
        QTemporaryDir dir;
        const QString file = dir.filePath("not/yet/there/mywords.txt");
        const QByteArray page = "<p>Tagsmith and Zorblax met Qwzxy</p>";
        {
            // The inner block ends this speller's life before the file is read.
            const auto speller = english(file);
            QVERIFY(!speller->isCorrect("Tagsmith"));
            QVERIFY(speller->addToMyWords("Tagsmith"));
            // Adding a word already in the list still succeeds, and the file keeps it once.
            QVERIFY(speller->addToMyWords("Tagsmith"));
            QVERIFY(speller->isCorrect("Tagsmith"));
            // ignore makes the word pass in this speller only.
            speller->ignore("Zorblax");
            QVERIFY(speller->isCorrect("Zorblax"));
            // Of the page's words, only the one neither added nor ignored is marked.
            QCOMPARE(texts(page, speller->misspelt(page, 0, page.size())), QStringList{"Qwzxy"});
        }
        // One word to a line, ended by CR LF.
        QCOMPARE(fileBytes(file), QByteArray("Tagsmith\r\n"));
        {
            const auto speller = english(file);
            QCOMPARE(speller->myWords(), QStringList{"Tagsmith"});
            QVERIFY(speller->isCorrect("Tagsmith"));
            // A word added in mixed case also passes in capitals.
            QVERIFY(speller->isCorrect("TAGSMITH"));
            // A new speller has forgotten the ignored word.
            QVERIFY(!speller->isCorrect("Zorblax"));
            QVERIFY(speller->addToMyWords("Qwzxy"));
        }
        // A word added later is appended after the words already there.
        QCOMPARE(fileBytes(file), QByteArray("Tagsmith\r\nQwzxy\r\n"));
        // A list written by hand, with blank lines and Unix line ends, and
        // a word for another dictionary's encoding.
        QVERIFY(writeFile(file, "Tagsmith\n\n  Zorblax  \nBärli\n"));
        Spelling::Speller german(setup({"en", "de"}, "de_DE", file));
        QCOMPARE(german.myWords(), (QStringList{"Tagsmith", "Zorblax", "Bärli"}));
        // "Bärli" passes with the de dictionary, whose encoding is ISO8859-1.
        QVERIFY(german.isCorrect("Bärli"));
        QVERIFY(german.isCorrect("Zorblax"));
    }

    // A list that cannot be written says so; the word still passes now.
    void myWordsNotWritable()
    {
        QTemporaryDir dir;
        // A plain file stands where the list's folder would have to be, so that folder cannot be
        // created.
        QVERIFY(writeFile(dir.filePath("plain"), "a file, not a folder"));
        const auto speller = english(dir.filePath("plain/mywords.txt"));
        // addToMyWords returns false when the list cannot be written, yet the word still passes
        // for the rest of the session.
        QVERIFY(!speller->addToMyWords("Tagsmith"));
        QVERIFY(speller->isCorrect("Tagsmith"));
    }
};

// Makes main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(SpellingTest)

#include "spelling_test.moc"
