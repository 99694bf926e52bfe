/*
 * Lists the sample pages used to test the page check, along with the helpers that build and read
 * them. handPage and programPage wrap a fragment in a full page. FaultCase and FixCase hold single
 * planted faults with their expected codes or repaired bytes. GeneratorCase runs the markup
 * generators with typical input, and PlaceCase pins the line and column of a finding. codesOf,
 * problemCodes, describe and findCode turn a PageCheck::Result into strings, lists or a pointer
 * that the tests can compare against. The fault, fix and place tables are built once on first use
 * and shared; generatorCases builds a new vector on every call.
 */
#pragma once

// The pages the page check is tried on: faults planted in a hand-written
// page, the program's own markup, the fixes and the places reported; the
// engine's test and the test of the wizard's page share them.
#include "pagecheck/pagecheck.h"
#include "pagecheck/plainwords.h"
#include "markup/codeblocks.h"
#include "markup/directmarkup.h"
#include "markup/formmarkup.h"
#include "markup/linkmarkup.h"
#include "markup/listmarkup.h"
#include "markup/pageattributes.h"
#include "markup/tablemarkup.h"
#include "markup/textblock.h"
#include "markup/pagemarkup.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace PageCheckCases {

using PageCheck::Level;


// ---------------------------------------------------------------------------
// Pages.

// A page as a user might type it, clean but for the content planted on
// line 3.
inline QByteArray handPage(const QByteArray &content, const QByteArray &body = "bgcolor = '#FFFFFF' text = 'black'")
{
    return "<html><head><title>Fault test</title></head><body " + body + ">\r\n"
           "<h1>A page with one fault</h1>\r\n" + content + "\r\n"
           "<p>The rest of the page, which the fault must not reach.</p>\r\n"
           "</body></html>\r\n";
}

// One planted fault: the page that holds it, the line every finding must name, and the exact codes
// expected at the default level.
struct FaultCase
{
    // Label used to tell the cases apart in test output.
    const char *name;
    QByteArray page;
    int line;             // where every problem is reported
    QStringList problems; // the codes at the default level, in order
};

inline const std::vector<FaultCase> &faultCases()
{
    // Shared by the many entries whose only expected code is tag-left-open; it is copied into each
    // FaultCase.
    const QStringList open{"tag-left-open"};
    static const std::vector<FaultCase> cases = {
        {"bold left open", handPage("<p>This is <b>important</p>"), 3, open},
        {"italic left open", handPage("<p>Some <i>slanted words</p>"), 3, open},
        {"underline around a paragraph", handPage("<u>Underlined<p>and a paragraph</p>"), 3, open},
        {"link left open", handPage("<p><a href = 'next.html'>Next page</p>"), 3, open},
        {"link ended by the next link", handPage("<p><a href = 'one.html'>One <a href = 'two.html'>Two</a></p>"), 3,
         open},
        {"heading left open", handPage("<h2>Part one"), 3, open},
        {"centring left open", handPage("<center>Centred title"), 3, open},
        {"quotation left open", handPage("<blockquote>A quotation"), 3, open},
        {"list left open", handPage("<ul><li>One<li>Two"), 3, open},
        {"table left open", handPage("<table border = '1'><tr><td>Cell</td></tr>"), 3, open},
        {"font left open", handPage("<p><font color = 'navy'>Blue words</p>"), 3, open},
        {"text area left open", handPage("<form><textarea name = 'c'>Type here"), 3, open},
        {"script left open", handPage("<script>document.write('hi');"), 3, open},
        {"drop-down list left open", handPage("<form><select name = 's'><option>One"), 3, open},
        {"marquee left open", handPage("<p><marquee>Moving words</p>"), 3, open},
        {"title left open",
         "<html><head><title>Fault test\r\n</head><body>\r\n<h1>A page</h1>\r\n<p>Text.</p>\r\n</body></html>\r\n", 1,
         open},
        {"comment left open", handPage("<!-- a note to myself"), 3, {"MALFORMED_COMMENT_EOS"}},
        {"misspelt tag", handPage("<p><blod>Bold?</b></p>"), 3, {"UNKNOWN_ELEMENT"}},
        {"misspelt closing tag", handPage("<p><strong>Strong</strog></p>"), 3, {"tag-left-open", "unknown-end-tag"}},
        {"unknown tag", handPage("<paragraph>Text</paragraph>"), 3, {"UNKNOWN_ELEMENT", "unknown-end-tag"}},
        {"misspelt attribute", handPage("<p><a hre = 'next.html'>Next page</a></p>"), 3, {"misspelt-attribute"}},
        {"misspelt picture source", handPage("<p><img scr = 'me.png' alt = 'Me'></p>"), 3, {"misspelt-attribute"}},
        {"value cut short by a blank", handPage("<p><img src = my picture.png alt = 'Me'></p>"), 3,
         {"attribute-value-broken"}},
        {"stray quote mark", handPage("<p><a href = next.html'>Next page</a></p>"), 3, {"attribute-value-broken"}},
        {"equals sign twice", handPage("<p><a href == 'next.html'>Next page</a></p>"), 3, {"attribute-value-broken"}},
        {"closing quote mark forgotten",
         handPage("<p><a href = 'one.html>One</a> and <a href = 'two.html'>Two</a></p>"), 3,
         {"attribute-quote-not-closed"}},
        {"closing quote mark forgotten to the end", handPage("<p><a href = \"next.html>Next page</a></p>"), 3,
         {"attribute-quote-not-closed"}},
        {"tag without its >", handPage("<p>See <img src = 'me.png' alt = 'Me' </p>"), 3, {"UNEXPECTED_GT"}},
        {"attribute given twice", handPage("<p><a href = 'one.html' href = 'two.html'>Next</a></p>"), 3,
         {"REPEATED_ATTRIBUTE"}},
        {"attribute without a value", handPage("<p><a href= >Next</a></p>"), 3, {"MISSING_ATTR_VALUE"}},
        {"picture without alternative text", handPage("<p><img src = 'me.png'></p>"), 3, {"picture-without-alt"}},
        {"picture button without alternative text", handPage("<form><input type = 'image' src = 'go.png'></form>"), 3,
         {"image-button-without-alt"}},
        {"link says click here", handPage("<p>For prices <a href = 'prices.html'>click here</a>.</p>"), 3,
         {"unclear-link-text"}},
        {"link says here", handPage("<p>Our prices are <a href = 'prices.html'>Here!</a></p>"), 3,
         {"unclear-link-text"}},
        {"empty link", handPage("<p><a href = 'prices.html'></a></p>"), 3, {"empty-link"}},
        {"link of a blank", handPage("<p><a href = 'prices.html'>&nbsp;</a></p>"), 3, {"empty-link"}},
        {"heading level skipped", handPage("<h3>Details</h3>"), 3, {"heading-skipped"}},
        {"faint text colour", handPage("<p>Text.</p>", "bgcolor = '#FFFFFF' text = '#BBBBBB'"), 1, {"low-contrast"}},
        {"faint link colour", handPage("<p>Text.</p>", "bgcolor = 'white' text = 'black' link = 'yellow'"), 1,
         {"low-contrast"}},
        {"faint text block", handPage("<p><font color = 'silver'>Faint words</font></p>"), 3, {"low-contrast"}},
        {"no title",
         "<html><head></head><body>\r\n<h1>A page</h1>\r\n<p>Text.</p>\r\n</body></html>\r\n", 1,
         {"page-without-title"}},
        {"empty title",
         "<html><head><title> </title></head><body>\r\n<h1>A page</h1>\r\n<p>Text.</p>\r\n</body></html>\r\n", 1,
         {"page-without-title"}},
    };
    return cases;
}

// Joins the pieces the page-properties code makes from the fields, with no separator between them.
inline QString joined(const PageAttributes::Fields &fields)
{
    return PageAttributes::pieces(fields).join(QString());
}

// Eight fields in the order Fields takes them: a title, five colour values, a sound file and a
// background picture.
inline PageAttributes::Fields typicalAttributes()
{
    return {QStringLiteral("My page"), QStringLiteral("#FFFFFF"), QStringLiteral("black"), QStringLiteral("blue"),
            QStringLiteral("purple"),  QStringLiteral("red"),     QStringLiteral("tune.mid"),
            QStringLiteral("back.gif")};
}

// The page the program starts with, given its title and colours through
// the page properties window, and then the snippet.
inline QByteArray programPage(const QString &snippet)
{
    // The result is "<html>", then the joined attribute pieces, then CRLF, the snippet and CRLF,
    // encoded as UTF-8. So the snippet always starts on the second line of the bytes.
    return (QStringLiteral("<html>") + joined(typicalAttributes()) + QStringLiteral("\r\n") + snippet + QStringLiteral("\r\n"))
        .toUtf8();
}

// Joins the text of every step of every block, in order, into the markup those blocks would write.
inline QString written(const QList<TextBlock::Block> &blocks)
{
    QString text;
    for (const TextBlock::Block &block : blocks) {
        for (const TextBlock::Step &step : block.steps)
            text += step.text;
    }
    return text;
}

// The ticked list holds pointers to bool members of Options. Each one is set to true on a
// default-built Options, so a case names only the boxes it ticks and the rest keep their defaults.
// For example, {&Options::bold} turns on bold alone. The size defaults to the default size of
// Options, and the alignment defaults to left.
inline TextBlock::Options block(const QString &text, std::initializer_list<bool TextBlock::Options::*> ticked,
                         const QString &size = TextBlock::Options::defaultSize(),
                         Snippets::Alignment alignment = Snippets::Alignment::Left)
{
    // Starts from a default Options so that unticked boxes and fields not set here keep their
    // default values.
    TextBlock::Options o;
    for (bool TextBlock::Options::*box : ticked)
        o.*box = true;
    o.size = size;
    o.alignment = alignment;
    o.text = text;
    return o;
}

// One generator output, named for test reports, with the codes it is expected to draw. An empty
// list means the snippet should raise nothing at the default level.
struct GeneratorCase
{
    QString name;
    QString snippet;
    QStringList problems; // what the check may still say at the default level
};

// Every generator of the snippet windows, with fields filled in as a user
// would. The picture windows have no field for an alternative text, so a
// picture they write is reported; nothing else is.
inline std::vector<GeneratorCase> generatorCases()
{
    using Snippets::Alignment;
    using TextBlock::Options;
    // Reused as the target and label for every plain link case.
    const QString next = QStringLiteral("next.html");
    const QString name = QStringLiteral("Next page");
    std::vector<GeneratorCase> cases;
    // Captures cases by reference and converts the name with fromLatin1 straight away. So a
    // pointer from qPrintable, which lives only until the end of the calling statement, is never
    // kept. Problems default to empty, which marks a snippet expected to be clean.
    auto add = [&](const char *caseName, const QString &snippet, const QStringList &problems = {}) {
        cases.push_back({QString::fromLatin1(caseName), snippet, problems});
    };
    // The one code expected from any snippet that writes a picture, since the picture generators
    // are given no alternative text.
    const QStringList picture{"picture-without-alt"};

    // An empty snippet, so the page holds only the page-properties markup from programPage.
    add("page properties alone", QString());
    // A title with the other seven fields empty. This checks that empty colour, sound and picture
    // fields still give a page with no findings.
    add("page properties, empty colours and sound",
        joined({QStringLiteral("Second block"), {}, {}, {}, {}, {}, {}, {}}));
    // Four paragraph variants, with no alignment and then left, centred and right. Each one yields
    // a link, an e-mail link and a picture link, so this loop adds twelve cases, four of them
    // expecting the picture code.
    for (auto [label, paragraph] : {std::pair{"bare", LinkMarkup::Paragraph()}, std::pair{"left", LinkMarkup::Paragraph(Alignment::Left)},
                                    std::pair{"centred", LinkMarkup::Paragraph(Alignment::Center)},
                                    std::pair{"right", LinkMarkup::Paragraph(Alignment::Right)}}) {
        add(qPrintable(QStringLiteral("link, %1").arg(QLatin1String(label))), LinkMarkup::hyperlink(paragraph, next, name));
        add(qPrintable(QStringLiteral("e-mail link, %1").arg(QLatin1String(label))),
            LinkMarkup::emailLink(paragraph, QStringLiteral("me@example.com"), QStringLiteral("Mail me")));
        add(qPrintable(QStringLiteral("picture link, %1").arg(QLatin1String(label))),
            LinkMarkup::imageLink(paragraph, next, QStringLiteral("arrow.gif"), QStringLiteral("20"),
                                  QStringLiteral("10")),
            picture);
    }
    add("contact line", LinkMarkup::contactLine(Alignment::Center, QStringLiteral("me@example.com"),
                                                QStringLiteral("Mail me")));
    add("picture", LinkMarkup::image(Alignment::Right, QStringLiteral("me.png"), QStringLiteral("100"),
                                     QStringLiteral("50")),
        picture);
    // Each kind gets three items with left, centre and right alignment. Only the first item passes
    // true as its third argument, and the list then ends with the closing markup for that kind.
    for (ListMarkup::Kind kind : {ListMarkup::Kind::Numbered, ListMarkup::Kind::Bullet}) {
        add(kind == ListMarkup::Kind::Numbered ? "numbered list" : "bullet list",
            ListMarkup::item(kind, Alignment::Left, true, QStringLiteral("One"))
                + ListMarkup::item(kind, Alignment::Center, false, QStringLiteral("Two"))
                + ListMarkup::item(kind, Alignment::Right, false, QStringLiteral("Three")) + ListMarkup::closing(kind));
    }
    add("fraction", QStringLiteral("Half: ") + ListMarkup::fraction(QStringLiteral("1"), QStringLiteral("2")));
    // Four alignments, None included, each giving a two-row table with properties set. The tables
    // without properties below use Alignment::Unset instead.
    for (auto [label, alignment] :
         {std::pair{"left", TableMarkup::Alignment::Left}, std::pair{"centred", TableMarkup::Alignment::Center},
          std::pair{"right", TableMarkup::Alignment::Right}, std::pair{"not aligned", TableMarkup::Alignment::None}}) {
        add(qPrintable(QStringLiteral("table, %1").arg(QLatin1String(label))),
            TableMarkup::opening()
                + TableMarkup::properties(alignment, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"))
                + TableMarkup::cell(QStringLiteral("a")) + TableMarkup::cell(QStringLiteral("b"))
                + TableMarkup::newRow() + TableMarkup::cell(QStringLiteral("c")) + TableMarkup::closing(alignment));
    }
    // No properties call here, and the closing is given Unset to match.
    add("table without properties", TableMarkup::opening() + TableMarkup::cell(QStringLiteral("a"))
                                        + TableMarkup::closing(TableMarkup::Alignment::Unset));
    // Starts and ends the cell by hand so that a generated text block can sit inside it. Its
    // second argument to generate is false, as for every block that starts fresh.
    add("table cell with a text block",
        TableMarkup::opening() + TableMarkup::cellStart()
            + written({TextBlock::generate(block(QStringLiteral("In the cell"), {&Options::bold}), false)})
            + TableMarkup::cellEnd() + TableMarkup::closing(TableMarkup::Alignment::Unset));
    // The picture inside the cell is expected to raise the same missing-alternative-text code as a
    // picture on its own.
    add("table cell with a picture",
        TableMarkup::opening() + TableMarkup::cellStart()
            + LinkMarkup::image(Alignment::Left, QStringLiteral("cell.png"), QStringLiteral("10"), QStringLiteral("10"))
            + TableMarkup::cellEnd() + TableMarkup::closing(TableMarkup::Alignment::Unset),
        picture);
    // No boxes ticked, so every option keeps its default value.
    add("text block", written({TextBlock::generate(block(QStringLiteral("Plain words"), {}), false)}));
    // Ticks four boxes at once, with heading size H2 and centred alignment, to check that the
    // emphasis tags written around a heading still nest cleanly.
    add("text block with every emphasis and a heading",
        written({TextBlock::generate(block(QStringLiteral("Big words"),
                                           {&Options::bold, &Options::italic, &Options::underline, &Options::addLine},
                                           QStringLiteral("H2"), Alignment::Center),
                                     false)}));
    add("text block quoted", written({TextBlock::generate(block(QStringLiteral("Quoted"), {&Options::blockquote},
                                                                QStringLiteral("H1")),
                                                          false)}));
    // Ticks both the paragraph and blockquote boxes on one block.
    add("text block paragraph and quote", written({TextBlock::generate(
                                              block(QStringLiteral("Both"), {&Options::paragraph, &Options::blockquote}),
                                              false)}));
    // The first block ticks noEnding. The second block is generated with true as its second
    // argument, and the two outputs are joined into one snippet that must still check clean.
    add("text block without ending, continued",
        written({TextBlock::generate(block(QStringLiteral("First"), {&Options::blockquote, &Options::noEnding}), false),
                 TextBlock::generate(block(QStringLiteral("Second"), {&Options::blockquote}), true)}));
    // A lambda called at once builds six blocks, sizes H1 to H6, in one snippet.
    add("every heading size", [] {
        QString text;
        for (int level = 1; level <= 6; ++level)
            text += written({TextBlock::generate(block(QStringLiteral("Size %1").arg(level), {},
                                                       QStringLiteral("H%1").arg(level)),
                                                 false)});
        return text;
    }());
    // The script body holds "1 < 2" and a "</p>" inside a string. If these were read as markup
    // they would count as faults, yet every script case expects no findings. Each language is
    // given the same body, with "Perl" as the third argument.
    for (auto [label, language] : {std::pair{"JavaScript", CodeBlocks::Language::JavaScript},
                                   std::pair{"VBScript", CodeBlocks::Language::VBScript},
                                   std::pair{"other language", CodeBlocks::Language::Other}}) {
        add(qPrintable(QStringLiteral("script, %1").arg(QLatin1String(label))),
            CodeBlocks::script(language, false, QStringLiteral("Perl"), QStringLiteral("x = 1 < 2;\r\ny = \"</p>\";")));
    }
    // Second argument is true, the name field is empty, and the body is a single statement.
    add("script run on the server",
        CodeBlocks::script(CodeBlocks::Language::VBScript, true, QString(), QStringLiteral("Response.Write(1)")));
    add("applet", CodeBlocks::applet(Alignment::Center, {QStringLiteral("Clock.class"),
                                                         QStringLiteral("http://example.com/java/"),
                                                         QStringLiteral("200"), QStringLiteral("100"),
                                                         QStringLiteral("Your browser has no Java.")}));
    // The fixed inserts of the insert menu, written by the program as they
    // stand in its command table.
    add("breaks, line and closing tags",
        QStringLiteral("Text<br>more<br clear = 'left'>more<br clear = 'right'>more<br clear = 'both'><hr>"
                       "<p>A paragraph</p></p><form></form></form></html>"));
    add("meta tags", DirectInserts::metaTagsSnippet(QStringLiteral("My page about cats"),
                                                    QStringLiteral("cats, pets, photos")));
    add("marquee", DirectInserts::marqueeSnippet(QStringLiteral("Moving words")));
    // The form is built up in pieces: the opening tag, then the prompted fields, the drop-down and
    // the buttons, with the closing tag added by hand at the end.
    QString form = FormMarkup::openingTag(QStringLiteral("survey"), QStringLiteral("/cgi-bin/survey.pl"));
    using FormMarkup::PromptedField;
    // Each answer list gives, in order, the values the prompt chain for that field asks for. The
    // scrolling box takes four values where the others take three.
    const std::pair<PromptedField, QStringList> answers[] = {
        {PromptedField::TextBox, {"Your name", "20", "username"}},
        {PromptedField::PasswordBox, {"Password", "8", "password"}},
        {PromptedField::ScrollingBox, {"Comments", "30", "4", "comments"}},
        {PromptedField::CheckBox, {"Send me news", "checked", "news"}},
        {PromptedField::RadioButton, {"By post", "post", "contact"}},
    };
    for (const auto &[kind, a] : answers) {
        const FormMarkup::PromptChain &chain = FormMarkup::promptChain(kind);
        // Answers that the chain does not accept are only warned about. The field is then left
        // out, and the form case is still added without it.
        if (FormMarkup::passes(chain, a))
            form += chain.field(a);
        else
            qWarning("No typical answers for a prompted field");
    }
    form += FormMarkup::selectOpening(QStringLiteral("colour")) + FormMarkup::selectOption(QStringLiteral("r"), QStringLiteral("Red"))
            + FormMarkup::selectOption(QStringLiteral("g"), QStringLiteral("Green"))
            + FormMarkup::selectClosing(QStringLiteral("Your colour"))
            + FormMarkup::pushButton(Alignment::Left, FormMarkup::ButtonType::Submit, QStringLiteral("go"),
                                     QStringLiteral("Send"))
            + FormMarkup::pushButton(Alignment::Center, FormMarkup::ButtonType::Reset, QStringLiteral("clear"),
                                     QStringLiteral("Clear"))
            + QStringLiteral("</form>");
    add("form with every field", form);
    // Both arguments are empty, to check that the opening tag is still well formed when no name or
    // action is given.
    add("form opened without a name or script", FormMarkup::openingTag(QString(), QString()) + QStringLiteral("</form>"));
    // The image button has no alternative text, so this case expects the image-button code. The
    // surrounding form is opened with a name only.
    add("picture button",
        FormMarkup::openingTag(QStringLiteral("f"), QString())
            + FormMarkup::imageButton(Alignment::Right, {QStringLiteral("go"), QStringLiteral("go.png"),
                                                         QStringLiteral("40"), QStringLiteral("20")})
            + QStringLiteral("</form>"),
        {"image-button-without-alt"});
    add("wizard header, line, survey and copyright",
        PageMarkup::header(QStringLiteral("Welcome")) + PageMarkup::lineOrSpacer(true) + PageMarkup::lineOrSpacer(false)
            + *PageMarkup::survey(true, QStringLiteral("/cgi-bin/survey.pl")) + QStringLiteral("</form>")
            + *PageMarkup::copyright(QStringLiteral("(c) Me")),
        {});
    // Returned by value; each call makes a fresh list.
    return cases;
}

// One repair: the page, the code of the finding to repair, the text the user types, and the exact
// bytes expected afterwards.
struct FixCase
{
    const char *name;
    QByteArray page;
    // The code of the finding whose fix is applied.
    const char *code;
    QString text; // the alternative text or title typed
    // The whole page after the fix, compared byte for byte.
    QByteArray after;
};

// Built once, like faultCases. Typed text is escaped before it goes in: "Me & my \"cat\"" becomes
// "Me &amp; my &quot;cat&quot;", and "Fish & <Chips>" becomes "Fish &amp; &lt;Chips&gt;". An empty
// text still writes alt="". The alternative text goes in before a closing " /". A missing title
// goes into head if there is one, otherwise right after <html>, otherwise at the very start. Tags
// left open are closed at the end of their text, so the closing </a> lands before the blank that
// comes ahead of the next link.
inline const std::vector<FixCase> &fixCases()
{
    static const std::vector<FixCase> cases = {
        {"empty alternative text", handPage("<p><img src = 'me.png'></p>"), "picture-without-alt", QString(),
         handPage("<p><img src = 'me.png' alt=\"\"></p>")},
        {"typed alternative text", handPage("<p><img src = 'me.png'></p>"), "picture-without-alt",
         QStringLiteral("Me & my \"cat\""), handPage("<p><img src = 'me.png' alt=\"Me &amp; my &quot;cat&quot;\"></p>")},
        {"alternative text before a closing slash", handPage("<p><img src = 'me.png' /></p>"), "picture-without-alt",
         QString(), handPage("<p><img src = 'me.png' alt=\"\" /></p>")},
        {"alternative text of a picture button", handPage("<form><input type = 'image' src = 'go.png'></form>"),
         "image-button-without-alt", QStringLiteral("Send"),
         handPage("<form><input type = 'image' src = 'go.png' alt=\"Send\"></form>")},
        {"title in the head", "<html><head></head><body>\r\n<p>Text.</p>\r\n</body></html>", "page-without-title",
         QStringLiteral("My page"), "<html><head><title>My page</title></head><body>\r\n<p>Text.</p>\r\n</body></html>"},
        {"title after <html>", "<html><body>\r\n<p>Text.</p>\r\n</body></html>", "page-without-title",
         QStringLiteral("My page"), "<html><title>My page</title><body>\r\n<p>Text.</p>\r\n</body></html>"},
        {"title at the start", "<p>Just text.</p>\r\n", "page-without-title", QStringLiteral("My page"),
         "<title>My page</title><p>Just text.</p>\r\n"},
        {"title into the empty title", "<html><head><title> </title></head><body>\r\n<p>Text.</p>\r\n</body></html>",
         "page-without-title", QStringLiteral("Fish & <Chips>"),
         "<html><head><title>Fish &amp; &lt;Chips&gt;</title></head><body>\r\n<p>Text.</p>\r\n</body></html>"},
        {"bold closed where its paragraph ends", handPage("<p>This is <b>important</p>"), "tag-left-open", QString(),
         handPage("<p>This is <b>important</b></p>")},
        {"heading closed at the end of its text", handPage("<h2>Part one"), "tag-left-open", QString(),
         handPage("<h2>Part one</h2>")},
        {"text area closed before the next tag", handPage("<form><textarea name = 'c'>Type here"), "tag-left-open",
         QString(), handPage("<form><textarea name = 'c'>Type here</textarea>")},
        {"link closed before the next link", handPage("<p><a href = 'one.html'>One <a href = 'two.html'>Two</a></p>"),
         "tag-left-open", QString(), handPage("<p><a href = 'one.html'>One</a> <a href = 'two.html'>Two</a></p>")},
        {"list closed after its items", handPage("<ul><li>One<li>Two"), "tag-left-open", QString(),
         handPage("<ul><li>One<li>Two</ul>")},
        {"quotes around a value cut short", handPage("<p><img src = my picture.png alt = 'Me'></p>"),
         "attribute-value-broken", QString(), handPage("<p><img src = \"my picture.png\" alt = 'Me'></p>")},
        {"opening quote mark added", handPage("<p><a href = next.html'>Next page</a></p>"), "attribute-value-broken",
         QString(), handPage("<p><a href = 'next.html'>Next page</a></p>")},
        {"closing quote mark added", handPage("<p><a href = 'one.html>One</a> and <a href = 'two.html'>Two</a></p>"),
         "attribute-quote-not-closed", QString(),
         handPage("<p><a href = 'one.html'>One</a> and <a href = 'two.html'>Two</a></p>")},
        {"old-style value quoted", handPage("<p align = center>Centred</p>"), "MISSING_QUOTEMARK_OPEN", QString(),
         handPage("<p align = \"center\">Centred</p>")},
    };
    return cases;
}

// One finding whose line and column must be reported exactly as given for the page.
struct PlaceCase
{
    const char *name;
    QByteArray page;
    const char *code;
    // Its text marks where the finding starts, so a test can compare it with the bytes at the
    // place reported.
    QByteArray spot; // the text the finding starts at
    int line;
    int column;
};

// Tidy counts columns its own way (a tab to the next multiple of eight, a
// character of several bytes as one); the places must still be right.
inline const std::vector<PlaceCase> &placeCases()
{
    static const std::vector<PlaceCase> cases = {
        {"plain", "<html>\r\n<p>x <blod>y</blod></p>", "UNKNOWN_ELEMENT", "<blod>", 2, 6},
        {"tabs", "<html>\r\n\t<p>\tx\t<blod>y", "UNKNOWN_ELEMENT", "<blod>", 2, 8},
        {"characters of several bytes", "<html>\r\n<p>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 <blod>y", "UNKNOWN_ELEMENT",
         "<blod>", 2, 8},
        {"line feeds alone", "<html>\n<p>x</p>\n  <blod>y", "UNKNOWN_ELEMENT", "<blod>", 3, 3},
        {"carriage returns alone", "<html>\r<p>x</p>\rab <blod>y", "UNKNOWN_ELEMENT", "<blod>", 3, 4},
        {"byte order mark", "\xEF\xBB\xBF<blod>y</blod>", "UNKNOWN_ELEMENT", "<blod>", 1, 1},
        {"attribute", "<html>\r\n<p><a href = 'x.html' hre = 'y'>z</a>", "misspelt-attribute", "hre = 'y'", 2, 23},
        {"own check after characters of several bytes",
         "<html><title>T</title>\r\n<p>\xC3\xBC\xC3\xBC <img src = 'a.png'>", "picture-without-alt", "<img", 2, 7},
    };
    return cases;
}

// The codes each page gave, all levels, for the plain-words check.
inline QSet<QString> codesOf(const QByteArray &page)
{
    // Takes every finding at any level as a set, so duplicates and order are dropped.
    QSet<QString> codes;
    for (const PageCheck::Problem &p : PageCheck::check(page).problems)
        codes.insert(p.code);
    return codes;
}

// Keeps only findings at Level::Problem, in the order the result lists them. This is the list
// compared with the problems of a FaultCase.
inline QStringList problemCodes(const PageCheck::Result &result)
{
    QStringList codes;
    for (const PageCheck::Problem &p : result.problems) {
        if (p.level == Level::Problem)
            codes << p.code;
    }
    return codes;
}

// One line per finding: "P" for a problem and "o" for any other level, then line:column, the code
// and the detail in brackets. It is meant for messages when a test fails.
inline QString describe(const PageCheck::Result &result)
{
    QStringList lines;
    for (const PageCheck::Problem &p : result.problems) {
        lines << QStringLiteral("%1 %2:%3 %4 (%5)")
                     .arg(p.level == Level::Problem ? QStringLiteral("P") : QStringLiteral("o"))
                     .arg(p.line)
                     .arg(p.column)
                     .arg(p.code, p.detail);
    }
    return lines.join(QLatin1Char('\n'));
}

// Returns the first finding with that code, or nullptr if there is none. The pointer refers into
// result, so result must outlive it.
inline const PageCheck::Problem *findCode(const PageCheck::Result &result, const QString &code)
{
    for (const PageCheck::Problem &p : result.problems) {
        if (p.code == code)
            return &p;
    }
    return nullptr;
}

} // namespace PageCheckCases
