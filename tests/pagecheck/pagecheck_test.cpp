// The page check: every planted fault found on its line with its sentence,
// the program's own markup (every snippet generator and a full wizard run)
// free of problems but for the few findings its windows cannot avoid, the
// fixes, the places reported, and the plain-words table.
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
#include "tests/wizard/wizardrun.h"
#include "markup/pagemarkup.h"

#include <QSet>
#include <algorithm>
#include <cstdio>
#include <thread>

using namespace TestSupport;
using PageCheck::Level;

namespace {

// ---------------------------------------------------------------------------
// Pages.

// A page as a user might type it, clean but for the content planted on
// line 3.
QByteArray handPage(const QByteArray &content, const QByteArray &body = "bgcolor = '#FFFFFF' text = 'black'")
{
    return "<html><head><title>Fault test</title></head><body " + body + ">\r\n"
           "<h1>A page with one fault</h1>\r\n" + content + "\r\n"
           "<p>The rest of the page, which the fault must not reach.</p>\r\n"
           "</body></html>\r\n";
}

struct FaultCase
{
    const char *name;
    QByteArray page;
    int line;             // where every problem is reported
    QStringList problems; // the codes at the default level, in order
};

const std::vector<FaultCase> &faultCases()
{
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

QString joined(const PageAttributes::Fields &fields)
{
    return PageAttributes::pieces(fields).join(QString());
}

PageAttributes::Fields typicalAttributes()
{
    return {QStringLiteral("My page"), QStringLiteral("#FFFFFF"), QStringLiteral("black"), QStringLiteral("blue"),
            QStringLiteral("purple"),  QStringLiteral("red"),     QStringLiteral("tune.mid"),
            QStringLiteral("back.gif")};
}

// The page the program starts with, given its title and colours through
// the page properties window, and then the snippet.
QByteArray programPage(const QString &snippet)
{
    return (QStringLiteral("<html>") + joined(typicalAttributes()) + QStringLiteral("\r\n") + snippet + QStringLiteral("\r\n"))
        .toUtf8();
}

QString written(const QList<TextBlock::Block> &blocks)
{
    QString text;
    for (const TextBlock::Block &block : blocks) {
        for (const TextBlock::Step &step : block.steps)
            text += step.text;
    }
    return text;
}

TextBlock::Options block(const QString &text, std::initializer_list<bool TextBlock::Options::*> ticked,
                         const QString &size = TextBlock::Options::defaultSize(),
                         Snippets::Alignment alignment = Snippets::Alignment::Left)
{
    TextBlock::Options o;
    for (bool TextBlock::Options::*box : ticked)
        o.*box = true;
    o.size = size;
    o.alignment = alignment;
    o.text = text;
    return o;
}

struct GeneratorCase
{
    QString name;
    QString snippet;
    QStringList problems; // what the check may still say at the default level
};

// Every generator of the snippet windows, with fields filled in as a user
// would. The picture windows have no field for an alternative text, so a
// picture they write is reported; nothing else is.
std::vector<GeneratorCase> generatorCases()
{
    using Snippets::Alignment;
    using TextBlock::Options;
    const QString next = QStringLiteral("next.html");
    const QString name = QStringLiteral("Next page");
    std::vector<GeneratorCase> cases;
    auto add = [&](const char *caseName, const QString &snippet, const QStringList &problems = {}) {
        cases.push_back({QString::fromLatin1(caseName), snippet, problems});
    };
    const QStringList picture{"picture-without-alt"};

    add("page properties alone", QString());
    add("page properties, empty colours and sound",
        joined({QStringLiteral("Second block"), {}, {}, {}, {}, {}, {}, {}}));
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
    for (ListMarkup::Kind kind : {ListMarkup::Kind::Numbered, ListMarkup::Kind::Bullet}) {
        add(kind == ListMarkup::Kind::Numbered ? "numbered list" : "bullet list",
            ListMarkup::item(kind, Alignment::Left, true, QStringLiteral("One"))
                + ListMarkup::item(kind, Alignment::Center, false, QStringLiteral("Two"))
                + ListMarkup::item(kind, Alignment::Right, false, QStringLiteral("Three")) + ListMarkup::closing(kind));
    }
    add("fraction", QStringLiteral("Half: ") + ListMarkup::fraction(QStringLiteral("1"), QStringLiteral("2")));
    for (auto [label, alignment] :
         {std::pair{"left", TableMarkup::Alignment::Left}, std::pair{"centred", TableMarkup::Alignment::Center},
          std::pair{"right", TableMarkup::Alignment::Right}, std::pair{"not aligned", TableMarkup::Alignment::None}}) {
        add(qPrintable(QStringLiteral("table, %1").arg(QLatin1String(label))),
            TableMarkup::opening()
                + TableMarkup::properties(alignment, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"))
                + TableMarkup::cell(QStringLiteral("a")) + TableMarkup::cell(QStringLiteral("b"))
                + TableMarkup::newRow() + TableMarkup::cell(QStringLiteral("c")) + TableMarkup::closing(alignment));
    }
    add("table without properties", TableMarkup::opening() + TableMarkup::cell(QStringLiteral("a"))
                                        + TableMarkup::closing(TableMarkup::Alignment::Unset));
    add("table cell with a text block",
        TableMarkup::opening() + TableMarkup::cellStart()
            + written({TextBlock::generate(block(QStringLiteral("In the cell"), {&Options::bold}), false)})
            + TableMarkup::cellEnd() + TableMarkup::closing(TableMarkup::Alignment::Unset));
    add("table cell with a picture",
        TableMarkup::opening() + TableMarkup::cellStart()
            + LinkMarkup::image(Alignment::Left, QStringLiteral("cell.png"), QStringLiteral("10"), QStringLiteral("10"))
            + TableMarkup::cellEnd() + TableMarkup::closing(TableMarkup::Alignment::Unset),
        picture);
    add("text block", written({TextBlock::generate(block(QStringLiteral("Plain words"), {}), false)}));
    add("text block with every emphasis and a heading",
        written({TextBlock::generate(block(QStringLiteral("Big words"),
                                           {&Options::bold, &Options::italic, &Options::underline, &Options::addLine},
                                           QStringLiteral("H2"), Alignment::Center),
                                     false)}));
    add("text block quoted", written({TextBlock::generate(block(QStringLiteral("Quoted"), {&Options::blockquote},
                                                                QStringLiteral("H1")),
                                                          false)}));
    add("text block paragraph and quote", written({TextBlock::generate(
                                              block(QStringLiteral("Both"), {&Options::paragraph, &Options::blockquote}),
                                              false)}));
    add("text block without ending, continued",
        written({TextBlock::generate(block(QStringLiteral("First"), {&Options::blockquote, &Options::noEnding}), false),
                 TextBlock::generate(block(QStringLiteral("Second"), {&Options::blockquote}), true)}));
    add("every heading size", [] {
        QString text;
        for (int level = 1; level <= 6; ++level)
            text += written({TextBlock::generate(block(QStringLiteral("Size %1").arg(level), {},
                                                       QStringLiteral("H%1").arg(level)),
                                                 false)});
        return text;
    }());
    for (auto [label, language] : {std::pair{"JavaScript", CodeBlocks::Language::JavaScript},
                                   std::pair{"VBScript", CodeBlocks::Language::VBScript},
                                   std::pair{"other language", CodeBlocks::Language::Other}}) {
        add(qPrintable(QStringLiteral("script, %1").arg(QLatin1String(label))),
            CodeBlocks::script(language, false, QStringLiteral("Perl"), QStringLiteral("x = 1 < 2;\r\ny = \"</p>\";")));
    }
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
    QString form = FormMarkup::openingTag(QStringLiteral("survey"), QStringLiteral("/cgi-bin/survey.pl"));
    using FormMarkup::PromptedField;
    const std::pair<PromptedField, QStringList> answers[] = {
        {PromptedField::TextBox, {"Your name", "20", "username"}},
        {PromptedField::PasswordBox, {"Password", "8", "password"}},
        {PromptedField::ScrollingBox, {"Comments", "30", "4", "comments"}},
        {PromptedField::CheckBox, {"Send me news", "checked", "news"}},
        {PromptedField::RadioButton, {"By post", "post", "contact"}},
    };
    for (const auto &[kind, a] : answers) {
        const FormMarkup::PromptChain &chain = FormMarkup::promptChain(kind);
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
    add("form opened without a name or script", FormMarkup::openingTag(QString(), QString()) + QStringLiteral("</form>"));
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
    return cases;
}

// The page of a full wizard run, kept by the wizard's test for the table
// check that follows it.
QByteArray g_wizardPage;

// The same page made by a run of its own, for the table check when the
// wizard's test has not run in this program (a function run alone).
class WizardPage : public EditorTestCase
{
public:
    QByteArray text()
    {
        init();
        setSource(QString(), 0);
        trigger(QStringLiteral("mnucreatehomepage"));
        const bool finished = runThroughWizard(everyOption()) == allWizardPages();
        const QByteArray page = finished ? m_editor->text().toUtf8() : QByteArray();
        cleanup();
        return page;
    }
};

struct FixCase
{
    const char *name;
    QByteArray page;
    const char *code;
    QString text; // the alternative text or title typed
    QByteArray after;
};

const std::vector<FixCase> &fixCases()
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

struct PlaceCase
{
    const char *name;
    QByteArray page;
    const char *code;
    QByteArray spot; // the text the finding starts at
    int line;
    int column;
};

// Tidy counts columns its own way (a tab to the next multiple of eight, a
// character of several bytes as one); the places must still be right.
const std::vector<PlaceCase> &placeCases()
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
QSet<QString> codesOf(const QByteArray &page)
{
    QSet<QString> codes;
    for (const PageCheck::Problem &p : PageCheck::check(page).problems)
        codes.insert(p.code);
    return codes;
}

QStringList problemCodes(const PageCheck::Result &result)
{
    QStringList codes;
    for (const PageCheck::Problem &p : result.problems) {
        if (p.level == Level::Problem)
            codes << p.code;
    }
    return codes;
}

QString describe(const PageCheck::Result &result)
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

const PageCheck::Problem *findCode(const PageCheck::Result &result, const QString &code)
{
    for (const PageCheck::Problem &p : result.problems) {
        if (p.code == code)
            return &p;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The wizard, driven as a user drives it.
class PageCheckWizardTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    // Every page of the Home Page Wizard with every option taken and every
    // field filled: nothing the wizard writes is a problem but its picture
    // (it asks for no alternative text) and its fine print, an <h6> after
    // the page's <h1>.
    void fullWizardRun()
    {
        setSource(QStringLiteral("<p>old</p>"), 1);
        {
            ModalAnswers modals({pressButton(QStringLiteral("No"))});
            trigger(QStringLiteral("mnucreatehomepage"));
            QVERIFY(modals.allAnswered());
        }
        QCOMPARE(runThroughWizard(everyOption()), allWizardPages());
        g_wizardPage = m_editor->text().toUtf8();
        // The page really is the wizard's: its parts in order.
        for (const char *part : {"<title>Our Family Home</title>", "<hr>", "about our family",
                                 "<img src = 'images/garden.jpg'", "Our garden in the spring", "Our friends",
                                 "<form action = '/cgi-bin/survey.pl'", "Thank you for visiting",
                                 "mailto:jane@example.com", "Copyright 2024 Jane Smith"})
            QVERIFY2(g_wizardPage.contains(part), part);

        const PageCheck::Result result = PageCheck::check(g_wizardPage);
        QVERIFY(result.checked && result.complete);
        QCOMPARE(problemCodes(result), QStringList({"picture-without-alt"}));
        // The fine print after the <h1> is the wizard's own order: hidden.
        const PageCheck::Problem *finePrint = findCode(result, QStringLiteral("heading-skipped"));
        QVERIFY2(finePrint, qPrintable(describe(result)));
        QCOMPARE(finePrint->level, Level::OldStyle);
        QVERIFY(g_wizardPage.mid(finePrint->offset).startsWith("<h6>"));
        // Tidy did read it: the old-style findings are there, hidden.
        QVERIFY2(findCode(result, QStringLiteral("CONTENT_AFTER_BODY")), qPrintable(describe(result)));
        QVERIFY(result.count(Level::OldStyle) > 10);
        for (const PageCheck::Problem &p : result.problems) {
            if (p.level == Level::OldStyle)
                QVERIFY2(!p.plain.isEmpty(), qPrintable(p.code));
        }
    }
};

// ---------------------------------------------------------------------------
class PageCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void plantedFault_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("problems");
        for (const FaultCase &c : faultCases())
            QTest::newRow(c.name) << c.page << c.line << c.problems;
    }
    // Each fault is found, on its line, with its sentence, and nothing else
    // on the page is called a problem.
    void plantedFault()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, line);
        QFETCH(QStringList, problems);
        const PageCheck::Result result = PageCheck::check(page);
        QVERIFY(result.checked && result.complete);
        QCOMPARE(problemCodes(result), problems);
        for (const PageCheck::Problem &p : result.problems) {
            if (p.level != Level::Problem)
                continue;
            QVERIFY2(p.line == line, qPrintable(describe(result)));
            QCOMPARE(p.plain, PlainWords::sentence(p.code.toUtf8()));
            QVERIFY(!p.plain.isEmpty());
            QVERIFY(!p.detail.isEmpty());
            // The spot is inside the page, on the line given, and its
            // column counts the line's characters up to it.
            QVERIFY(p.offset >= 0 && p.offset + p.length <= page.size());
            const qsizetype lineStart = [&] {
                qsizetype at = 0;
                for (int l = 1; l < p.line; ++l)
                    at = page.indexOf('\n', at) + 1;
                return at;
            }();
            QCOMPARE(p.column, QString::fromUtf8(page.mid(lineStart, p.offset - lineStart)).size() + 1);
        }
    }

    void programMarkup_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("problems");
        for (const GeneratorCase &c : generatorCases())
            QTest::newRow(qPrintable(c.name)) << programPage(c.snippet) << c.problems;
    }
    // What the snippet windows write, wrapped in the page the program makes,
    // is no problem: old style at most.
    void programMarkup()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, problems);
        const PageCheck::Result result = PageCheck::check(page);
        QVERIFY(result.checked && result.complete);
        QVERIFY2(problemCodes(result) == problems, qPrintable(describe(result)));
    }

    // The table builder's <left> and <right> wrappers are the program's own:
    // old style, with a sentence that says so.
    void tableWrapperIsOldStyle()
    {
        const QByteArray page = programPage(
            TableMarkup::opening()
            + TableMarkup::properties(TableMarkup::Alignment::Right, QStringLiteral("0"), QStringLiteral("0"),
                                      QStringLiteral("0"))
            + TableMarkup::cell(QStringLiteral("a")) + TableMarkup::closing(TableMarkup::Alignment::Right));
        const PageCheck::Result result = PageCheck::check(page);
        const PageCheck::Problem *wrapper = findCode(result, QStringLiteral("alignment-wrapper-tag"));
        QVERIFY(wrapper);
        QCOMPARE(wrapper->level, Level::OldStyle);
        QCOMPARE(wrapper->tidyCode, QStringLiteral("UNKNOWN_ELEMENT"));
        QVERIFY(page.mid(wrapper->offset).startsWith("<right>"));
    }

    void fixes_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        for (const FixCase &c : fixCases())
            QTest::newRow(c.name) << c.page << QString::fromLatin1(c.code) << c.text << c.after;
    }
    // Each fix gives the expected page, and the problem is gone from it.
    void fixes()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        const PageCheck::Result before = PageCheck::check(page);
        const PageCheck::Problem *problem = findCode(before, code);
        QVERIFY2(problem, qPrintable(describe(before)));
        QVERIFY(problem->fix != PageCheck::FixKind::None);
        const std::optional<PageCheck::Edit> edit = PageCheck::fix(page, *problem, text);
        QVERIFY(edit);
        QCOMPARE(edit->appliedTo(page), after);
        // One edit: the page outside its span is the page before, byte for byte.
        QCOMPARE(after.left(edit->offset), page.left(edit->offset));
        QCOMPARE(after.mid(edit->offset + edit->inserted.size()), page.mid(edit->offset + edit->removed));
        QVERIFY2(!findCode(PageCheck::check(after), code), qPrintable(describe(PageCheck::check(after))));
    }

    // A fix that no longer fits the page (the picture is gone, the tag
    // already has its text) changes nothing.
    void fixesRefuseAPageThatChanged()
    {
        const QByteArray page = handPage("<p><img src = 'me.png'></p>");
        const PageCheck::Result problemResult = PageCheck::check(page);
        const PageCheck::Problem *problem = findCode(problemResult, QStringLiteral("picture-without-alt"));
        QVERIFY(problem);
        QVERIFY(!PageCheck::fix(handPage("<p>No picture here any more.</p>"), *problem));
        QVERIFY(!PageCheck::fix(handPage("<p><img alt = '' src = 'me.png'></p>"), *problem));
        PageCheck::Problem nothingToDo = *problem;
        nothingToDo.fix = PageCheck::FixKind::None;
        QVERIFY(!PageCheck::fix(page, nothingToDo));
        QVERIFY(!PageCheck::quoteAttributeValue(page, 0));
        QVERIFY(!PageCheck::closeTag(page, page.size() + 1, "b"));

        const QByteArray untitled = "<html><head><title></title></head><body><p>Text.</p></body></html>";
        const PageCheck::Result noTitleResult = PageCheck::check(untitled);
        const PageCheck::Problem *noTitle = findCode(noTitleResult, QStringLiteral("page-without-title"));
        QVERIFY(noTitle);
        QVERIFY(PageCheck::fix(untitled, *noTitle, QStringLiteral("Mine")));
        QVERIFY(!PageCheck::fix(handPage("<p>Titled meanwhile.</p>"), *noTitle, QStringLiteral("Mine")));

        const QByteArray unclosed = handPage("<p>This is <b>important</p>");
        const PageCheck::Result openResult = PageCheck::check(unclosed);
        const PageCheck::Problem *open = findCode(openResult, QStringLiteral("tag-left-open"));
        QVERIFY(open);
        QVERIFY(PageCheck::fix(unclosed, *open));
        QVERIFY(!PageCheck::fix(handPage("<p>This is <i>important</p>"), *open));
    }

    void places_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("spot");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        for (const PlaceCase &c : placeCases())
            QTest::newRow(c.name) << c.page << QString::fromLatin1(c.code) << c.spot << c.line << c.column;
    }
    void places()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, code);
        QFETCH(QByteArray, spot);
        QFETCH(int, line);
        QFETCH(int, column);
        const PageCheck::Result result = PageCheck::check(page);
        const PageCheck::Problem *p = findCode(result, code);
        QVERIFY2(p, qPrintable(describe(result)));
        QCOMPARE(p->offset, page.indexOf(spot));
        QCOMPARE(p->line, line);
        QCOMPARE(p->column, column);
        QVERIFY(p->length > 0);
        QVERIFY(page.mid(p->offset, p->length).startsWith(spot.left(p->length)));
    }

    // An empty page is not checked for anything; a page over the limit is
    // not checked at all.
    void limits()
    {
        const PageCheck::Result empty = PageCheck::check(QByteArray("\r\n  \r\n"));
        QVERIFY(empty.checked);
        QVERIFY(empty.problems.isEmpty());
        // The program's own new page has no text yet to name with a title.
        const PageCheck::Result fresh = PageCheck::check(QByteArray("<html>"));
        QVERIFY(fresh.checked);
        QCOMPARE(problemCodes(fresh), QStringList());

        QByteArray big = handPage("<p><img src = 'me.png'></p>");
        big += QByteArray(PageCheck::kMaxCheckedBytes - big.size(), ' ');
        QCOMPARE(big.size(), PageCheck::kMaxCheckedBytes);
        big += ' ';
        const PageCheck::Result over = PageCheck::check(big);
        QVERIFY(!over.checked);
        QVERIFY(over.problems.isEmpty());
    }

    // An old page that never closes its <font> tags keeps Tidy busy for
    // minutes; the check stops Tidy within its budget, and our own checks
    // still report every tag left open.
    void tangledPageIsCutShort()
    {
        QByteArray page = "<html><head><title>Old page</title></head><body>\r\n";
        int paragraphs = 0;
        while (page.size() < 200 * 1024) {
            page += "<p><font size = '3'>Paragraph " + QByteArray::number(++paragraphs) + " of an old page.</p>\r\n";
        }
        const PageCheck::Result result = PageCheck::check(page);
        QVERIFY(result.checked);
        QVERIFY(!result.complete);
        QCOMPARE(problemCodes(result).count(QStringLiteral("tag-left-open")), paragraphs);
    }

    // Checks run side by side in worker threads give what they give alone.
    void threads()
    {
        std::vector<QByteArray> pages;
        for (const FaultCase &c : faultCases())
            pages.push_back(c.page);
        std::vector<QString> alone;
        for (const QByteArray &page : pages)
            alone.push_back(describe(PageCheck::check(page)));
        std::vector<std::vector<QString>> together(4, std::vector<QString>(pages.size()));
        std::vector<std::thread> workers;
        for (size_t w = 0; w < together.size(); ++w) {
            workers.emplace_back([&, w] {
                for (int round = 0; round < 3; ++round) {
                    for (size_t i = 0; i < pages.size(); ++i)
                        together[w][(i + w) % pages.size()] =
                            describe(PageCheck::check(pages[(i + w) % pages.size()]));
                }
            });
        }
        for (std::thread &t : workers)
            t.join();
        for (const std::vector<QString> &results : together) {
            for (size_t i = 0; i < pages.size(); ++i)
                QCOMPARE(results[i], alone[i]);
        }
    }

    void levelNames()
    {
        QCOMPARE(PageCheck::levelText(Level::Problem), QStringLiteral("Problem"));
        QCOMPARE(PageCheck::levelText(Level::OldStyle), QStringLiteral("Old style, still works"));
    }

    // The table: one entry a code, each with its sentence; Tidy's codes are
    // codes Tidy has, our own are the ones our checks give on the test pages.
    void plainWordsTable()
    {
        QSet<QString> ownCodesSeen;
        auto collect = [&](const QByteArray &page) {
            for (const PageCheck::Problem &p : PageCheck::check(page).problems) {
                if (p.tidyCode.isEmpty() || p.code != p.tidyCode)
                    ownCodesSeen.insert(p.code);
            }
        };
        for (const FaultCase &c : faultCases())
            collect(c.page);
        for (const GeneratorCase &c : generatorCases())
            collect(programPage(c.snippet));
        QSet<QByteArray> keys;
        for (const PlainWords::Entry &e : PlainWords::entries()) {
            const QByteArray code(e.code);
            QVERIFY2(!keys.contains(code), e.code);
            keys.insert(code);
            QVERIFY2(QByteArray(e.sentence).size() > 40, e.code);
            if (code == code.toUpper())
                QVERIFY2(PageCheck::isTidyCode(code), e.code);
            else
                QVERIFY2(ownCodesSeen.contains(QString::fromLatin1(code)), e.code);
            QCOMPARE(PlainWords::level(code), e.level);
        }
        QVERIFY(!PageCheck::isTidyCode("NO_SUCH_MESSAGE"));
        QCOMPARE(PlainWords::level("NO_SUCH_MESSAGE"), Level::OldStyle);
        QVERIFY(PlainWords::sentence("NO_SUCH_MESSAGE").isEmpty());
    }

    // Every code seen on all the test pages has its sentence: the list of
    // those without one is empty. Runs after the wizard's test, whose page
    // it includes.
    void everyCodeSeenHasASentence()
    {
        if (g_wizardPage.isEmpty())
            g_wizardPage = WizardPage().text();
        QVERIFY2(!g_wizardPage.isEmpty(), "the wizard's test runs first and keeps its page");
        QSet<QString> codes = codesOf(g_wizardPage);
        for (const FaultCase &c : faultCases())
            codes.unite(codesOf(c.page));
        for (const GeneratorCase &c : generatorCases())
            codes.unite(codesOf(programPage(c.snippet)));
        for (const FixCase &c : fixCases())
            codes.unite(codesOf(c.page)).unite(codesOf(c.after));
        for (const PlaceCase &c : placeCases())
            codes.unite(codesOf(c.page));
        QStringList withoutSentence;
        for (const QString &code : std::as_const(codes)) {
            if (!PlainWords::find(code.toUtf8()))
                withoutSentence << code;
        }
        withoutSentence.sort();
        QCOMPARE(withoutSentence, QStringList());
        QVERIFY(codes.size() > 30);
    }
};

namespace {

// Whether a test function of this name (a data tag after a colon aside) is
// one of the test object's own.
bool hasFunction(const QObject &test, const QString &function)
{
    const QByteArray name = function.section(QLatin1Char(':'), 0, 0).toUtf8();
    const QMetaObject *meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == name)
            return true;
    }
    return false;
}

// Runs the test objects one after the other, each with the test functions
// named on the command line that are its own, so that any one of them runs
// alone; with none named, each runs whole. A name that is no one's goes to
// the first, which reports it.
int runEach(const QList<QObject *> &tests, const QStringList &arguments)
{
    static const QStringList kValueOptions{"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay",
                                           "-seed", "-repeat", "-iterations", "-median", "-minimumvalue",
                                           "-minimumtotal", "-perfcounter"};
    QStringList options;
    QStringList functions;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (!a.startsWith(QLatin1Char('-'))) {
            functions << a;
            continue;
        }
        options << a;
        if (kValueOptions.contains(a) && i + 1 < arguments.size())
            options << arguments.at(++i);
    }
    // QTest lists the functions of one object and ends the program; here
    // they are listed for every object, in the same form.
    if (options.contains(QStringLiteral("-functions"))) {
        static const QList<QByteArray> kNotTests{"initTestCase", "cleanupTestCase", "init", "cleanup"};
        for (const QObject *test : tests) {
            const QMetaObject *meta = test->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod m = meta->method(i);
                if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private &&
                    m.parameterCount() == 0 && !m.name().endsWith("_data") && !kNotTests.contains(m.name()))
                    std::printf("%s()\n", m.name().constData());
            }
        }
        return 0;
    }
    int failed = 0;
    for (QObject *test : tests) {
        QStringList own;
        for (const QString &f : std::as_const(functions)) {
            const bool anyones = std::any_of(tests.begin(), tests.end(),
                                             [&f](const QObject *t) { return hasFunction(*t, f); });
            if (hasFunction(*test, f) || (!anyones && test == tests.first()))
                own << f;
        }
        if (!functions.isEmpty() && own.isEmpty())
            continue;
        failed += QTest::qExec(test, QStringList{arguments.first()} + options + own);
    }
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PageCheckWizardTest wizard;
    PageCheckTest check;
    return runEach({&wizard, &check}, app.arguments());
}

#include "pagecheck_test.moc"
