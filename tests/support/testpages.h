/*
 * Builds sample pages of markup for tests that read the program's own output, each paired with the
 * words a reader should see. generatorPages calls the snippet generators with fixed field values,
 * and handWrittenPage supplies one page made by hand. misspellings, surroundings, plantedWords and
 * plantedPage append every misspelt word behind the hand-written page, each wrapped in one of the
 * surroundings in turn. plantedWords lists the words in the exact form and order in which
 * plantedPage writes them.
 */
#pragma once

// Pages to read the program's own markup with: what every snippet generator
// writes from fields filled with correctly spelt English, and a page written
// by hand with what beginners copy from elsewhere (scripts, styles,
// comments, entities, upper-case tags, server blocks). Each comes with the
// words a reader of it sees.
#include "markup/codeblocks.h"
#include "markup/directmarkup.h"
#include "markup/formmarkup.h"
#include "markup/linkmarkup.h"
#include "markup/listmarkup.h"
#include "markup/pageattributes.h"
#include "markup/tablemarkup.h"
#include "markup/textblock.h"
#include "markup/pagemarkup.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace TestPages {

// One test page: a label for failure messages, the markup under test and the visible words in
// reading order. An empty word list means no words are expected from it.
struct Page
{
    QString name;
    QString markup;
    QStringList words; // what a reader sees, in order
};

// Joins the text of every step of a generated block in order, giving the markup the block writes;
// a block with no steps gives an empty string.
inline QString written(const TextBlock::Block &block)
{
    QString text;
    for (const TextBlock::Step &step : block.steps)
        text += step.text;
    return text;
}

inline QList<Page> generatorPages()
{
    using Snippets::Alignment;
    QList<Page> pages;

    // Every style switch is on, with size H2 and centred alignment, so all of the block's wrappers
    // surround a single line.
    TextBlock::Options heading;
    heading.addLine = heading.bold = heading.italic = heading.underline = true;
    heading.size = QStringLiteral("H2");
    heading.alignment = Alignment::Center;
    heading.text = QStringLiteral("Welcome to our little garden");
    pages << Page{"text block, heading", written(TextBlock::generate(heading, false)),
                  {"Welcome", "to", "our", "little", "garden"}};
    TextBlock::Options quote;
    quote.blockquote = quote.noEnding = true;
    // The text holds a CR LF between its two lines, and the expected words run on across it.
    quote.text = QStringLiteral("Roses and tulips\r\ngrow here");
    pages << Page{"text block, open quote", written(TextBlock::generate(quote, false)),
                  {"Roses", "and", "tulips", "grow", "here"}};
    TextBlock::Options continued;
    continued.paragraph = true;
    continued.alignment = Alignment::Right;
    continued.text = QStringLiteral("and they smell lovely.");
    // Generated with the second argument true, unlike the two blocks above, so that variant of
    // TextBlock::generate is read as well.
    pages << Page{"text block, continued", written(TextBlock::generate(continued, true)),
                  {"and", "they", "smell", "lovely"}};

    using CodeBlocks::Language;
    // Script bodies hold misspelt identifiers and bare < and > signs. No words are expected, so a
    // reader must skip script content entirely.
    pages << Page{"JavaScript",
                  CodeBlocks::script(Language::JavaScript, false, {},
                                     "var greetng = 'Helo';\r\nif (a<b && c>d) document.writeln('<p>' + greetng);"),
                  {}};
    pages << Page{"VBScript", CodeBlocks::script(Language::VBScript, false, {}, "MsgBox \"Helo wrld\""), {}};
    // Same language as the line above, but with the second argument true; the page name marks it
    // as the server-side form.
    pages << Page{"server VBScript", CodeBlocks::script(Language::VBScript, true, {}, "Response.Write(\"Helo\")"), {}};
    pages << Page{"other script", CodeBlocks::script(Language::Other, false, "PerlScript", "print \"Helo\";"), {}};
    // Only the fallback text counts as seen; the class name, base address and size give no words.
    pages << Page{"applet",
                  CodeBlocks::applet(Alignment::Center, {"Clock.class", "http://www.example.com/classes/", "200", "100",
                                                         "Your browser cannot show this clock"}),
                  {"Your", "browser", "cannot", "show", "this", "clock"}};

    pages << Page{"meta tags",
                  DirectInserts::metaTagsSnippet("Pictures and notes from our garden", "garden, flowers, pictures"),
                  {}};
    pages << Page{"marquee", DirectInserts::marqueeSnippet("Fresh flowers every week"),
                  {"Fresh", "flowers", "every", "week"}};
    // The inserts that need no window, as the insert menu writes them.
    pages << Page{"fixed inserts",
                  "<br><br clear = 'left'><br clear = 'right'><br clear = 'both'><hr></p></form></html>", {}};

    // Only the opening tag, whose name and action give no visible words.
    pages << Page{"form", FormMarkup::openingTag("survey", "/cgi-bin/survey.pl"), {}};
    // The fields asked for by a chain of prompts, each with its answers and
    // the words a reader sees of it.
    using FormMarkup::PromptedField;
    // Each row pairs a prompted field kind with its answers, in the order its chain asks them, and
    // with the words shown for the finished field.
    const struct
    {
        PromptedField kind;
        const char *name;
        QStringList answers;
        QStringList seen;
    } fields[] = {
        {PromptedField::TextBox, "text box", {"Your first name", "20", "firstname"}, {"Your", "first", "name"}},
        {PromptedField::PasswordBox, "password box", {"Your secret password", "12", "passwd"},
         {"Your", "secret", "password"}},
        {PromptedField::ScrollingBox, "scrolling box", {"Tell us about yourself", "40", "6", "aboutyou"},
         {"Tell", "us", "about", "yourself"}},
        {PromptedField::CheckBox, "check box", {"Send me the newsletter", "checked", "newsletter"},
         {"Send", "me", "the", "newsletter"}},
        {PromptedField::RadioButton, "radio button", {"I like roses", "roses", "favourite"}, {"I", "like", "roses"}},
    };
    for (const auto &f : fields) {
        // chain.field is reached only when answers and questions are equal in number. The
        // scrolling box gives four answers, so its chain must ask exactly four questions.
        const FormMarkup::PromptChain &chain = FormMarkup::promptChain(f.kind);
        // Answers that do not fit the chain fail the pages that read it.
        pages << Page{QStringLiteral("form field, ") + QLatin1String(f.name),
                      f.answers.size() == qsizetype(chain.questions.size()) ? chain.field(f.answers)
                                                                           : QStringLiteral("<missing>"),
                      f.seen};
    }
    // Option values stay hidden; only the option labels and the closing text are expected as
    // words.
    pages << Page{"drop-down list",
                  FormMarkup::selectOpening("flower") + FormMarkup::selectOption("rose", "Rose")
                      + FormMarkup::selectOption("tulip", "Tulip") + FormMarkup::selectClosing("Pick a flower"),
                  {"Rose", "Tulip", "Pick", "a", "flower"}};
    // Button names and captions are not counted as seen words, so this page expects none.
    pages << Page{"push button",
                  FormMarkup::pushButton(Alignment::Center, FormMarkup::ButtonType::Submit, "send", "Send it")
                      + FormMarkup::pushButton(Alignment::Left, FormMarkup::ButtonType::Reset, "clear", "Start again"),
                  {}};
    pages << Page{"image button", FormMarkup::imageButton(Alignment::Right, {"go", "images/go.gif", "40", "20"}), {}};

    // One hyperlink has no alignment, which covers the std::nullopt path. The expected list shows
    // that contactLine puts Contact me at before the name, while link targets and mail addresses
    // give no words.
    pages << Page{"links",
                  LinkMarkup::hyperlink(Alignment::Left, "http://www.example.com/garden.html", "Our garden diary")
                      + LinkMarkup::hyperlink(std::nullopt, "flowers.html", "Flowers")
                      + LinkMarkup::emailLink(Alignment::Center, "jane@example.com", "Write to us")
                      + LinkMarkup::contactLine(Alignment::Right, "jane@example.com", "Jane Smith"),
                  {"Our", "garden", "diary", "Flowers", "Write", "to", "us", "Contact", "me", "at", "Jane", "Smith"}};
    // Images without alt text give nothing to read; the last link has no alignment to cover that
    // path.
    pages << Page{"pictures",
                  LinkMarkup::image(Alignment::Left, "images/rose.jpg", "100", "80")
                      + LinkMarkup::imageLink(Alignment::Center, "roses.html", "images/rose.jpg", "100", "80")
                      + LinkMarkup::imageLink(std::nullopt, "tulips.html", "images/tulip.jpg", "100", "80"),
                  {}};

    using ListMarkup::Kind;
    // A numbered list and then a bullet list, each ended by its own closing. The fraction at the
    // end adds no expected words.
    pages << Page{"lists",
                  ListMarkup::item(Kind::Numbered, Alignment::Left, true, "Dig the soil")
                      + ListMarkup::item(Kind::Numbered, Alignment::Center, false, "Plant the seeds")
                      + ListMarkup::closing(Kind::Numbered)
                      + ListMarkup::item(Kind::Bullet, Alignment::Right, true, "Water them daily")
                      + ListMarkup::closing(Kind::Bullet) + ListMarkup::fraction("1", "2"),
                  {"Dig", "the", "soil", "Plant", "the", "seeds", "Water", "them", "daily"}};

    using TableAlignment = TableMarkup::Alignment;
    // One table page for each alignment, None included, so every closing variant is read. The page
    // name carries the enum's integer value.
    for (TableAlignment alignment :
         {TableAlignment::Left, TableAlignment::Center, TableAlignment::Right, TableAlignment::None}) {
        // The second cell is built from cellStart, text and cellEnd rather than cell, so both ways
        // of writing a cell are covered.
        pages << Page{"table " + QString::number(int(alignment)),
                      TableMarkup::opening() + TableMarkup::properties(alignment, "1", "2", "3")
                          + TableMarkup::cell("Apples") + TableMarkup::newRow() + TableMarkup::cellStart() + "Pears"
                          + TableMarkup::cellEnd() + TableMarkup::closing(alignment),
                      {"Apples", "Pears"}};
    }

    // pieces returns a list that is joined with nothing between the pieces; of all the attributes,
    // only the title gives words.
    pages << Page{"page attributes",
                  PageAttributes::pieces({"Our Family Garden", "#FFFFFF", "black", "blue", "purple", "red",
                                          "sounds/birds.mid", "images/leaves.gif"})
                      .join(QString()),
                  {"Our", "Family", "Garden"}};

    pages << Page{"wizard parts",
                  PageMarkup::header("Welcome to our garden") + PageMarkup::lineOrSpacer(true)
                      + PageMarkup::lineOrSpacer(false) + PageMarkup::survey(true, "/cgi-bin/survey.pl").value_or("")
                      + PageMarkup::copyright("Copyright 2024 Jane Smith").value_or(""),
                  {"Welcome", "to", "our", "garden", "Your", "name", "Your", "E-mail", "Address", "Your", "comments",
                   "Copyright", "Jane", "Smith"}};
    return pages;
}

// Code words in it are misspelt on purpose: they must never be marked.
inline Page handWrittenPage()
{
    // CR LF line ends throughout. The page mixes upper and lower case tags and uses both quote
    // styles for attributes, with and without quotes. The inline script holds a closing-tag-like
    // string, so a reader must end the script only at the real closing tag before reaching done.
    const QString markup = QStringLiteral(
        "<!DOCTYPE html>\r\n"
        "<HTML lang=\"en\">\r\n"
        "<head>\r\n"
        "<title>Our Garden &amp; Kitchen</title>\r\n"
        "<meta charset=\"utf-8\">\r\n"
        "<style type=\"text/css\">\r\n"
        "  body { font-family: Verdana, sans-serif; backgrund-colr: #fafafa; }\r\n"
        "  .xyzzy > p::first-lettr { colr: red }\r\n"
        "</style>\r\n"
        "<script type=\"text/javascript\">\r\n"
        "  // if (a < b) document.writeln(\"<p>qwertz</p>\");\r\n"
        "  function shwMsg(txt) { var elmnt = document.getElementById('msgbx');\r\n"
        "    if (a<b && c>d) elmnt.innerHTML = txt; }\r\n"
        "</script>\r\n"
        "</head>\r\n"
        "<body bgcolor=\"#FFFFFF\" onload=\"shwMsg('helooo')\">\r\n"
        "<!-- TODO: fixx the layuot befor publishng -->\r\n"
        "<h1 align=center>Welcome to our garden</h1>\r\n"
        "<p class='intro' title=\"Somthing misspelt\">We grow roses, tulips&nbsp;&mdash; and we don&rsquo;t "
        "use sprays&#46;</p>\r\n"
        "<P>Visit www.example.com/garden or mail jane@example.com, see index.html and "
        "http://www.example.org/path_to/page.\r\n"
        "It&#39;s the 3rd year, 10 beds, 2x bigger, &copy; 2024 &nbsp;&lt;3&gt;</P>\r\n"
        "<%= Response.Wrte(\"helo\") %>\r\n"
        "<?php echo $gretting; ?>\r\n"
        "<![CDATA[ nonsens ]]>\r\n"
        "<textarea name=\"commnt\">Write here</textarea>\r\n"
        "<noscript>Please turn on scripts</noscript>\r\n"
        "<iframe src=\"map.html\">Yuor browsr</iframe>\r\n"
        "<a href='a.html'>first</a>|<a href='b.html'>second</a> a < b and c > d\r\n"
        "<script>var x = '</scrip>'; y = 'wrng';</script><style>p{colr:red}</style>done.\r\n"
        "</body>\r\n"
        "</html>\r\n");
    // Entities are decoded into the words, with don't and It's using a plain apostrophe. Tokens
    // with digits, addresses, file names, the iframe's fallback text, attribute values, comments,
    // server blocks and CDATA give no words, while title, textarea and noscript text do.
    return {QStringLiteral("hand-written"), markup,
            {"Our",    "Garden", "Kitchen", "Welcome", "to",      "our",    "garden", "We",     "grow",
             "roses",  "tulips", "and",     "we",      "don't",   "use",    "sprays", "Visit",  "or",
             "mail",   "see",    "and",     "It's",    "the",     "year",   "beds",   "bigger", "Write",
             "here",   "Please", "turn",    "on",      "scripts", "first",  "second", "a",      "b",
             "and",    "c",      "d",       "done"}};
}

// Words misspelt on purpose, to be written in the text a reader sees.
inline const QStringList &misspellings()
{
    // A function-local static built once on first call and returned by reference, so plantedWords
    // and plantedPage index the same list.
    static const QStringList words{
        "recieve",  "seperate",  "definately", "occured",    "untill",      "wierd",      "accomodate", "acheive",
        "begining", "beleive",   "cemetary",   "concious",   "enviroment",  "existance",  "foriegn",    "goverment",
        "grammer",  "harrass",   "independant", "knowlege",  "libary",      "maintainance", "neccessary", "noticable",
        "occassion", "persistant", "posession", "prefered",  "publically",  "reccomend",  "refered",    "relevent",
        "religous", "rythm",     "succesful",  "suprise",    "tommorow",    "truely",     "vaccuum",    "wich",
        "writting", "adress",    "buisness",   "comming",
    };
    return words;
}
// Where each one is written: %1 stands for the word.
inline const QStringList &surroundings()
{
    // Several surroundings carry misspellings of their own in comments, attributes, scripts,
    // styles, server blocks or alt text; these are not planted words and must not be reported.
    // Only %1 marks where the planted word goes.
    static const QStringList texts{
        "<p>%1 is here</p>\r\n",
        "<p align = 'left'>The %1</p>",
        "<b>%1</b>",
        "<li>%1, and more</li>",
        "<td>%1</td>",
        "<h2>%1!</h2>",
        "&nbsp;%1&nbsp;",
        "<a href = 'page.html' title = 'seperate'>%1</a>",
        "(%1)",
        "\"%1\"",
        "%1.\r\n",
        "<font color = 'red' face = 'Arail'>%1</font>",
        "<marquee>%1</marquee>",
        "&mdash;%1&mdash;",
        "<!-- recieve --> %1",
        "<script>var wierd;</script>%1",
        "<style>p { colr: red }</style>%1",
        "<textarea name = 'libary'>%1</textarea>",
        "<em>%1</em>\t",
        "<%= occured %>%1",
        "<img src = 'a.png' alt = 'goverment'>%1",
    };
    return texts;
}

// The hand-written page followed by every misspelt word, each in its
// surroundings, some with a capital; plantedWords() are the words as
// written there, in order.
inline QStringList plantedWords()
{
    QStringList words;
    for (qsizetype i = 0; i < misspellings().size(); ++i) {
        QString word = misspellings()[i];
        // Every third word, starting from the second, gets a capital first letter; indexes 1, 4, 7
        // and so on, so seperate at index 1 is written as Seperate.
        if (i % 3 == 1)
            word[0] = word[0].toUpper();
        words << word;
    }
    return words;
}

inline QByteArray plantedPage()
{
    // The planted text follows the hand-written page's closing html tag and its CR LF.
    QString page = TestPages::handWrittenPage().markup;
    const QStringList words = plantedWords();
    for (qsizetype i = 0; i < words.size(); ++i)
        page += surroundings()[i % surroundings().size()].arg(words[i]);
    return page.toUtf8();
}

} // namespace TestPages
