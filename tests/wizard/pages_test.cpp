/*
 * Tests the home page wizard's twenty-one pages against a fixed table: that the page list links
 * the expected windows, captions, buttons and targets, that each page shown looks and is laid out
 * as expected, and that clicking its buttons appends the right HTML to the editor's source,
 * refreshes or leaves the preview alone, and moves on to the right page. Most slots open their
 * page through the show helper, which marks the wizard started first. describe flattens a page
 * entry into the same pipe-joined form as kChain, so the whole chain compares in one QCOMPARE.
 * Data-driven slots take their rows either from Wizard::homePage() or from hand-written lists of
 * window names. The window, editor, preview and copy counter they check come from the
 * EditorTestCase base.
 */
#include "shell/preview/preview.h"
#include "tests/support/controls.h"
#include "wizard/homepage.h"
#include "wizard/pages.h"

#include <QFontInfo>
#include <QLayout>
#include <QPushButton>

using namespace TestSupport;

namespace {
// The chain as the wizard's pages are to be linked: window, caption,
// heading, forward button name and caption, its target, "<< Back" name and
// caption, its target, kind.
const QStringList kChain{
        "Form11|Wizard - Step 1|Home Page Wizard|cmdNext|Next Screen >>|Form15|cmdcancel|Cancel||start",
        "Form15|Set Attributes|Attribute Settings|Command1|Next >>|Form12|Command2|<< Back|Form11|explanation",
        "Form12|Set Attributes||cmdSet|Next >>|Form13|Command3|<< Back|Form15|builder",
        "Form13|Create Header|Create Header|Command1|OK >>|Form14|Command2|<< Back|Form15|builder",
        "Form14|Horizontal Line|Horizontal Line|Command1|Continue >>|Form16|Command2|<< Back|Form13|builder",
        "Form16|Set Text|Set Text|Command1|Continue >>|Form17|Command2|<< Back|Form14|explanation",
        "Form17|Set Text||cmdaddtext|Done, Continue >>|Form18|Command1|<< Back|Form15|builder",
        "Form18|Images|Add Image|Command1|Continue >>|Form19|Command2|<< Back|Form17|explanation",
        "Form19|Image Creator||cmdimage|Next >>|Form20|Command3|<< Back|Form18|builder",
        "Form20|Caption|Caption|Command1|Continue >>|Form21|Command2|<< Back|Form19|explanation",
        "Form21|Set Caption||cmdaddtext|Done, Continue >>|Form22|Command1|<< Back|Form20|builder",
        "Form22|Hot Links|Links|Command1|Next >>|Form23|Command2|<< Back|Form21|explanation",
        "Form23|Link Adder||Command1|Next >>|Form24|Command2|<< Back|Form22|builder",
        "Form24|Horizontal Line|Horizontal Line|Command1|Next >>|Form25|Command2|<< Back|Form23|builder",
        "Form25|Add Survey|Survey|Command1|Next >>|Form26|Command2|<< Back|Form24|builder",
        "Form26|Closing Sentence|Closing Sentence|Command1|Next >>|Form27|Command2|<< Back|Form25|explanation",
        "Form27|Closing Sentence||cmdaddtext|Done, Continue >>|Form28|Command1|<< Back|Form26|builder",
        "Form28|Contact Information|Contact Information|Command1|Next >>|Form29|Command2|<< Back|Form27|explanation",
        "Form29|Contact Information Creator||cmdaddemail|Submit Link >>|Form30|Command1|<< Back|Form28|builder",
        "Form30|Copyright Information|Copyright Information|Command1|Next >>|Form31|Command2|<< Back|Form29|builder",
        "Form31|End|End|Command1|Finish||Command2|<< Back|Form30|end"};

// Maps a page kind to the lowercase word used in the last field of kChain; for example
// PageKind::Builder gives "builder".
QString kindName(Wizard::PageKind kind)
{
    switch (kind) {
    case Wizard::PageKind::Start:
        return QStringLiteral("start");
    case Wizard::PageKind::Explanation:
        return QStringLiteral("explanation");
    case Wizard::PageKind::Builder:
        return QStringLiteral("builder");
    case Wizard::PageKind::End:
        return QStringLiteral("end");
    }
    // Reached only for a value outside the four enumerators; the empty string then matches no kind
    // word in kChain, so chainOfTwentyOnePages fails on that page.
    return QString();
}

// Joins the ten fields in kChain's order with '|'. An empty field leaves nothing between two bars,
// so Form11's missing back target gives "Cancel||start" and Form12's missing heading gives "Set
// Attributes||cmdSet".
QString describe(const Wizard::Page &p)
{
    return QStringList{p.window,        p.caption,       p.heading,     p.forward.name,     p.forward.caption,
                       p.forwardTarget, p.back.name,     p.back.caption, p.backTarget,      kindName(p.kind)}
        .join(QLatin1Char('|'));
}

} // namespace

// Each slot shows one page in the harness from EditorTestCase (m_window, m_editor, m_preview,
// m_copies), drives its controls with the control, click and type helpers, and checks the widgets,
// editor text and preview that result.
class PagesTest : public EditorTestCase
{
    Q_OBJECT

    // Opens a page as the chain shows it, the wizard already running so
    // that the first page asks nothing.
    QWidget *show(const QString &window)
    {
        Wizard::markStarted(*m_window);
        // Opens the named page from homePage()'s list over the test's main window.
        QWidget *w = Wizard::showPage(*m_window, Wizard::homePage(), window);
        // A page that is never exposed turns into a null return, and a null from showPage passes
        // straight through; either way the caller's QVERIFY(w) reports it.
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

private slots:
    // Builds one describe() string per page in homePage()'s order, so the comparison checks order
    // as well as content: a moved page or a changed caption, name or target shows up as a
    // differing row.
    void chainOfTwentyOnePages()
    {
        QStringList chain;
        for (const Wizard::Page &p : Wizard::homePage()) {
            chain << describe(p);
            // Each page's open member must also test true; the window name is the failure message,
            // so the page lacking it is named.
            QVERIFY2(p.open, qPrintable(p.window));
        }
        // QCOMPARE on string lists reports the first index that differs, which points straight at
        // the page row in kChain.
        QCOMPARE(chain, kChain);
    }

    // Every page shows its caption, its heading and its two buttons as the
    // chain gives them.
    void pageLooks_data()
    {
        // One row per page, named after its window, so a failure is reported as, for example,
        // "Form17".
        QTest::addColumn<QString>("window");
        for (const Wizard::Page &p : Wizard::homePage())
            QTest::newRow(qPrintable(p.window)) << p.window;
    }
    void pageLooks()
    {
        QFETCH(QString, window);
        // pageOf finds the expected entry by window name; the shown widget is then checked against
        // that entry rather than against kChain.
        const Wizard::Page &row = Wizard::pageOf(Wizard::homePage(), window);
        QWidget *w = show(window);
        QVERIFY(w);
        QCOMPARE(w->objectName(), window);
        QCOMPARE(w->windowTitle(), row.caption);
        // Forward and back buttons are checked alike; on Form11 the back button is cmdcancel with
        // the caption "Cancel".
        for (const Wizard::Button &b : {row.forward, row.back}) {
            auto *button = control<QPushButton>(w, b.name);
            QVERIFY2(button, qPrintable(b.name));
            QCOMPARE(button->text(), b.caption);
            QVERIFY(button->isVisible());
            QVERIFY(button->isEnabled());
        }
        // "<< Back" (or "Cancel") stands left of the forward button.
        auto *back = control<QPushButton>(w, row.back.name);
        // Both buttons are looked up again by name; the loop above has already failed the test if
        // either is missing.
        auto *forward = control<QPushButton>(w, row.forward.name);
        QVERIFY(back->x() < forward->x());
        // Form12, Form17, Form19, Form21, Form23, Form27 and Form29 have an empty heading in
        // kChain, so only the button checks apply to them.
        if (row.heading.isEmpty())
            return;
        // On pages with a heading it is always the label named Label1.
        auto *heading = control<QLabel>(w, QStringLiteral("Label1"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), row.heading);
        // Plain text format means markup in a heading would be shown literally rather than
        // rendered.
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        // A bitwise test, so a heading aligned both horizontally centred and, for example,
        // vertically centred still passes.
        QVERIFY(heading->alignment() & Qt::AlignHCenter);
        const QFont font = heading->font();
        // font() gives the requested family, not the face the system resolved, so this checks what
        // the page asks for.
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(font.bold() && font.italic() && font.underline());
        // The point size comes from headingPoints for the page's step, so this check and
        // headingSizes together pin the sizes: 24.0 for Form11 and Form22, 22.5 for Form24 and
        // Form31.
        QCOMPARE(font.pointSizeF(), WizardPage::headingPoints(Wizard::stepOf(window)));
        // Whatever face stands in, the heading is shown whole.
        QVERIFY(QFontMetrics(font).horizontalAdvance(row.heading) <= heading->width());
        // The heading's top must lie above the forward button's top.
        QVERIFY(heading->y() < forward->y());
    }

    // Each of the wizard's own pages is as high as its heading, text and
    // buttons need, with every line of its text shown, and keeps its width.
    void sizedToContents_data()
    {
        QTest::addColumn<QString>("window");
        // Fourteen pages listed by hand: all seven explanation pages plus Form11, Form13, Form14,
        // Form24, Form25, Form30 and Form31; the builder pages Form12, Form17, Form19, Form21,
        // Form23, Form27 and Form29 are not sized here.
        for (const char *w : {"Form11", "Form13", "Form14", "Form15", "Form16", "Form18", "Form20", "Form22",
                              "Form24", "Form25", "Form26", "Form28", "Form30", "Form31"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void sizedToContents()
    {
        QFETCH(QString, window);
        QWidget *w = show(window);
        QVERIFY(w);
        // Every page in this set must keep a fixed width of 7800 twips, converted to pixels by
        // WindowKit::twips.
        QCOMPARE(w->width(), WindowKit::twips(7800));
        const Wizard::Page &row = Wizard::pageOf(Wizard::homePage(), window);
        auto *forward = control<QPushButton>(w, row.forward.name);
        QVERIFY(forward);
        int contentBottom = 0;
        // Only direct children count, and hidden widgets and buttons are skipped, so contentBottom
        // ends as the lowest edge of the visible text, check boxes and text boxes.
        for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!c->isVisible() || qobject_cast<QPushButton *>(c))
                continue;
            // QRect::bottom() is top + height - 1, the last pixel row a child covers.
            contentBottom = std::max(contentBottom, c->geometry().bottom());
            if (auto *label = qobject_cast<QLabel *>(c)) {
                // For a label, its text is laid out inside its contents rect and must fit that
                // rect's height, so no wrapped line is cut off.
                const QRect room = label->contentsRect();
                const QRect needed = label->fontMetrics().boundingRect(
                    room, int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
                QVERIFY2(needed.height() <= room.height(), qPrintable(label->objectName()));
            }
        }
        // No empty stretch between the text and the buttons beyond a little
        // room, nor below the buttons.
        const int spacing = w->layout()->spacing();
        // Allows 180 twips plus three layout spacings between the lowest content edge and the
        // forward button's top; the message prints the actual gap in pixels.
        QVERIFY2(forward->y() - contentBottom <= WindowKit::twips(180) + 3 * spacing,
                 qPrintable(QStringLiteral("%1 px between text and buttons").arg(forward->y() - contentBottom)));
        // Below the buttons only the layout's bottom margin plus two pixels of slack may remain,
        // which fails a page left taller than its contents.
        QVERIFY(w->height() - forward->geometry().bottom() <= w->layout()->contentsMargins().bottom() + 2);
    }

    void headingSizes()
    {
        // Four sample pages cover both sizes: 24 points on Form11 and Form22, 22.5 on Form24 and
        // Form31.
        QCOMPARE(WizardPage::headingPoints(Wizard::stepOf(QStringLiteral("Form11"))), 24.0);
        QCOMPARE(WizardPage::headingPoints(Wizard::stepOf(QStringLiteral("Form22"))), 24.0);
        QCOMPARE(WizardPage::headingPoints(Wizard::stepOf(QStringLiteral("Form24"))), 22.5);
        QCOMPARE(WizardPage::headingPoints(Wizard::stepOf(QStringLiteral("Form31"))), 22.5);
    }

    // The texts of the wizard's own pages, as written, trailing blanks
    // included, from the top of the page down.
    void pageTexts_data()
    {
        // Each row names a page, one of its controls and the exact text that control must carry,
        // including the trailing space of the Form16 and Form20 rows.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Form11 Label2") << "Form11" << "Label2"
            << QStringLiteral("This wizard has been designed to help you create your very own customized home page. "
            "Using this wizard, you can see the basic \"frame\" of your page and afterwards touch-up "
            "anything if applicable. If you accidentally brought up this screen, click cancel to "
            "return to the original screen.");
        QTest::newRow("Form15 Label2") << "Form15" << "Label2"
            << QStringLiteral("Before we start making a home page, we first must set the attributes of this page. If "
            "you click next, you shall be prompted with a screen. This screen is pretty "
            "self-explanatory.");
        QTest::newRow("Form16 Label2") << "Form16" << "Label2"
            << QStringLiteral("Often in web pages, the thing that appears under the header or horizontal line is text. "
            "This text usually consists of an introduction about you or your company. For your home "
            "page, it is recommended that you put in some text! The next screen will prompt you to "
            "enter in text. Most of it is self-explanatory. The controls that are not needed are "
            "grayed. It is a good idea, though, to read the read the documentation included with "
            "this software to learn all about this screen. ");
        QTest::newRow("Form18 Label2") << "Form18" << "Label2"
            << QStringLiteral("Sometimes after the introductory text, one might want an image. If this page is about "
            "skateboarding, that person might want a picture of a skateboard to appear. Using "
            "Tagsmith 1.00 images are easy to load and display. The next screen will have a button "
            "that says find image location. Click that to graphically find the image location or "
            "type the location in manually. Another button will say find default height and width. "
            "Click that to find the height and width the image was drawn in. Of course, you can "
            "specify this yourself. The other controls are self-explanatory.");
        QTest::newRow("Form20 Label2") << "Form20" << "Label2"
            << QStringLiteral("After a image, one might want a caption to go with the image. The next form will be the "
            "same form you saw when you set the introductory text. ");
        QTest::newRow("Form22 Label2") << "Form22" << "Label2"
            << QStringLiteral("Links are one of the most powerful tools ever created. Links are mostly used to link a "
            "web page to another web page. Although they can be used to send e-mails. It is easy to "
            "create links. The next screen is the screen you use to add links just click add link to "
            "add the link. Click next when you have completed or back if you want to check something.");
        QTest::newRow("Form26 Label2") << "Form26" << "Label2"
            << QStringLiteral("Often web pages have a little closing sentence. This sentence might consist of contact "
            "information, questions and answers, etc.... This part of the wizard will now give you a "
            "chance to add a closing sentence. Click next to continue, back to go back one step.");
        QTest::newRow("Form28 Label2") << "Form28" << "Label2"
            << QStringLiteral("Web page producers often include a contact information button at the bottom so that "
            "people can contact them about their page. Web page designers often like to hear "
            "compliments or dislikes about their page, it helps them improve it. Just click next to "
            "add your own contact information.");
        QTest::newRow("Form31 Label2") << "Form31" << "Label2"
            << QStringLiteral("Well this wizard is finished, no more steps! Use the created web page as freely as you "
            "wish, edit it, change it, delete it, I do not care. Please make sure that if you do "
            "decide to edit it you delete </html> out of the code. Click finish to return back to "
            "Tagsmith 1.00 main screen. Thank you for using Tagsmith 1.00.");
        QTest::newRow("Form13 Label2") << "Form13" << "Label2"
            << QStringLiteral("In HTML, the language most widely used for web pages, a header refers to what we call "
            "the title. When a web page loads up, ever see huge text appear on your screen? Yes. "
            "HTML (HyperText Markup Language) defines that as a header. Headers come in various "
            "sizes (6 to be exact). This wizard will create a header in H1 (the largest size text) "
            "and italicize, bold and underline it.");
        QTest::newRow("Form13 Label3") << "Form13" << "Label3"
            << QStringLiteral("Think of a header and type it in the text box below.");
        QTest::newRow("Form14 Label2") << "Form14" << "Label2"
            << QStringLiteral("After the title, some people may want a horizontal line. A horizontal line is "
            "completely your choice although, it does distinctly separate the header from the text.");
        QTest::newRow("Form14 Label3") << "Form14" << "Label3"
            << QStringLiteral("Please use the chack box below to specify whether you would like a horizontal line.");
        // Check box captions share the text column with labels; pageTexts tells the two kinds
        // apart by casting.
        QTest::newRow("Form14 Check1") << "Form14" << "Check1"
            << QStringLiteral("Horizontal Line? (checked = yes, not checked = no)");
        QTest::newRow("Form24 Label2") << "Form24" << "Label2"
            << QStringLiteral("For a brief overview, a horizontal line is used to distinctly separate text from other "
            "text. To add a horizontal line, click the check box located below.");
        QTest::newRow("Form24 Check1") << "Form24" << "Check1"
            << QStringLiteral("Add Horizontal Line");
        QTest::newRow("Form25 Label2") << "Form25" << "Label2"
            << QStringLiteral("A form is HTML code that uses another program called a CGI script to work. A CGI "
            "(common gateway interface) script performs simple tasks such as, sending form results "
            "to an e-mail address, counting the number of people that visited your website, etc.... "
            "This screen will add a simple survey to ask the viewer how they liked your website. "
            "Click the check box below to add this form. If you do want this form, please specify "
            "the location of the CGI program in the text box below.");
        QTest::newRow("Form25 Check1") << "Form25" << "Check1"
            << QStringLiteral("Would you like a survey form?");
        QTest::newRow("Form25 Label3") << "Form25" << "Label3"
            << QStringLiteral("If so, enter in the location of the CGI program.");
        QTest::newRow("Form30 Label2") << "Form30" << "Label2"
            << QStringLiteral("Sometimes people include a copyright notice to tell other people that this page is "
            "owned by them and not to steal it. This screen allows you to enter some copyright "
            "information. What you enter does not have to be copyright information, it could just be "
            "an agreement. For instance if one put \"You may not steal or reproduce this page\", "
            "that is a contract and users must abide by it.");
        QTest::newRow("Form30 Label3") << "Form30" << "Label3"
            << QStringLiteral("Please enter in copyright information here.");
        QTest::newRow("Form30 Label4") << "Form30" << "Label4"
            << QStringLiteral("The above writing will be displayed in \"fine print\" format, H6.");
    }
    void pageTexts()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QWidget *w = show(window);
        QVERIFY(w);
        // control() without a type argument looks a widget up by object name, whatever its class.
        auto *widget = control(w, name);
        QVERIFY2(widget, qPrintable(name));
        // A label must hold the text verbatim, as plain text, with word wrap on; anything else
        // must be a check box carrying that caption.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(label->wordWrap());
        } else {
            auto *box = qobject_cast<QCheckBox *>(widget);
            QVERIFY(box);
            QCOMPARE(box->text(), text);
            // Check boxes start unchecked, so a builder page adds its optional part only after the
            // user ticks it, as the tick column in parts does.
            QVERIFY(!box->isChecked());
        }
        QVERIFY(widget->isVisible());
    }

    // The controls of the builder pages, from the top down.
    void controlOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("names");
        // Names are in top-down order; each name starting with "txt" is a text box and each with
        // "Check" a check box, which controlOrder also counts.
        QTest::newRow("Form13") << "Form13" << QStringList{"Label1", "Label2", "Label3", "txtheader", "Command1"};
        QTest::newRow("Form14") << "Form14" << QStringList{"Label1", "Label2", "Label3", "Check1", "Command1"};
        QTest::newRow("Form24") << "Form24" << QStringList{"Label1", "Label2", "Check1", "Command1"};
        QTest::newRow("Form25") << "Form25" << QStringList{"Label1", "Label2", "Check1", "Label3", "txtcgi", "Command1"};
        QTest::newRow("Form30") << "Form30"
                                << QStringList{"Label1", "Label2", "Label3", "txtcopyright", "Label4", "Command1"};
    }
    void controlOrder()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, names);
        QWidget *w = show(window);
        QVERIFY(w);
        // above holds the last pixel row of the previous control; starting at -1 lets the first
        // control sit at y = 0.
        int above = -1;
        for (const QString &name : names) {
            QWidget *c = control(w, name);
            QVERIFY2(c && c->isVisible(), qPrintable(name));
            // Each control must start strictly below the previous one's last row, so overlapping
            // controls fail and touching ones pass.
            QVERIFY2(c->y() > above, qPrintable(name));
            above = c->y() + c->height() - 1;
        }
        // findChildren searches the whole page, so a text box or check box the list does not name
        // makes these counts differ and the test fail.
        QCOMPARE(w->findChildren<QLineEdit *>().size(), int(names.filter(QStringLiteral("txt")).size()));
        QCOMPARE(w->findChildren<QCheckBox *>().size(), int(names.filter(QStringLiteral("Check")).size()));
    }

    // What the builder pages append at the very end of the source, wherever
    // the caret is, and whether the preview then shows the page.
    void parts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("text"); // typed into the page's text box, if it has one
        // The text expected at the end of the source after the forward button; empty means nothing
        // is appended.
        QTest::addColumn<QString>("part");
        // Whether the preview must reload after the click; false means no load may start.
        QTest::addColumn<bool>("refreshed");
        // The survey form after its action address; survey rows expect "<form action = '" plus the
        // typed location plus this tail.
        const QString survey = QStringLiteral(
            "' method = 'post'><p><input type = 'text' size = '20' name = 'Username'>Your name</p><p><input "
            "type = 'text' size = '20' name = 'Useremail'>Your E-mail Address</p><p><textarea name = "
            "'Usercomments' rows = '6' cols = '20'></textarea>Your comments</p><p><input type = 'submit' name = "
            "'Userclickedsubmit_ignore' value = 'Submit'>  <input type = 'reset' name = 'reset_button' value = "
            "'reset'></p>");
        // The typed header goes in as it stands, tags and ampersand included, between the centred
        // paragraph tags inside h1, strong, em and u.
        QTest::newRow("header") << "Form13" << false << "My <i>own</i> page & more"
                                << "<h1><strong><em><u><p align = 'center'>My <i>own</i> page & more"
                                   "</p></u></em></strong></h1>"
                                << false;
        // An empty header still writes the whole tag wrapping with nothing inside.
        QTest::newRow("empty header") << "Form13" << false << ""
                                      << "<h1><strong><em><u><p align = 'center'></p></u></em></strong></h1>"
                                      << false;
        // Form14 and Form24 write "<hr>" when the box is ticked and "<p>&nbsp;</p>" when it is
        // not.
        QTest::newRow("line after the header") << "Form14" << true << "" << "<hr>" << false;
        QTest::newRow("spacer after the header") << "Form14" << false << "" << "<p>&nbsp;</p>" << false;
        QTest::newRow("line after the links") << "Form24" << true << "" << "<hr>" << false;
        QTest::newRow("spacer after the links") << "Form24" << false << "" << "<p>&nbsp;</p>" << false;
        // The typed location, quotes and ampersands included, lands between "action = '" and the
        // survey tail; only survey rows expect the preview to reload.
        QTest::newRow("survey") << "Form25" << true << "http://example.com/cgi-bin/survey?a=1&b='2'"
                                << "<form action = 'http://example.com/cgi-bin/survey?a=1&b='2'" + survey << true;
        QTest::newRow("survey without a location") << "Form25" << true << "" << "<form action = '" + survey << true;
        // Without the tick nothing is written, even with a location typed.
        QTest::newRow("no survey, location ignored") << "Form25" << false << "/cgi-bin/survey" << "" << false;
        QTest::newRow("copyright") << "Form30" << false << "(c) 2024 Me, \"all\" rights"
                                   << "<p>&nbsp;</p><h6><p>(c) 2024 Me, \"all\" rights</p></h6>" << false;
        QTest::newRow("copyright of blanks") << "Form30" << false << "  " << "<p>&nbsp;</p><h6><p>  </p></h6>"
                                             << false;
        QTest::newRow("no copyright") << "Form30" << false << "" << "" << false;
    }
    void parts()
    {
        QFETCH(QString, window);
        QFETCH(bool, tick);
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(bool, refreshed);
        const QString before = QStringLiteral("<html>\r\n<body>old</body>");
        // The caret is set to 8, inside the old text, so a part written at the caret rather than
        // at the end would make the comparison below fail.
        setSource(before, 8);
        QWidget *w = show(window);
        QVERIFY(w);
        // Clicking once turns the initially unchecked Check1 on.
        if (tick)
            click(w, QStringLiteral("Check1"));
        // Pages with a text box have one here; it gets the row's text, the empty string included,
        // and pages without one skip this.
        if (auto *box = w->findChild<QLineEdit *>())
            type(w, box->objectName(), text);
        // The write counter and the two spies start right before the click, so only the forward
        // button's effects are measured.
        const quint64 writes = m_copies->previewWrites();
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(w, QStringLiteral("Command1"));
        // The whole source must be the old text with the part appended, nothing inserted
        // elsewhere.
        QCOMPARE(m_editor->text(), before + part);
        // One change of the source, or none.
        QCOMPARE(m_copies->previewWrites() - writes, quint64(part.isEmpty() ? 0 : 1));
        if (!part.isEmpty())
            QCOMPARE(m_editor->caretPosition(), 0);
        // The copy the preview reads holds the source plus a trailing CRLF, as UTF-8, whether or
        // not anything was appended.
        QCOMPARE(previewCopy(), (before + part + "\r\n").toUtf8());
        // The page closes itself after its forward button and its forward target is open instead.
        QVERIFY(!openWindow(window));
        QVERIFY(openWindow(Wizard::pageOf(Wizard::homePage(), window).forwardTarget));
        // Only the survey rows expect a reload; every other row must leave the preview without a
        // load starting.
        if (refreshed)
            QVERIFY(previewRefreshed(m_preview, loads));
        else
            QVERIFY(previewLeftAlone(starts));
    }

    void finishShowsThePage()
    {
        // Caret at 3 and a non-empty source, so Finish is seen to leave both the text untouched.
        setSource(QStringLiteral("<html><body>built</body>"), 3);
        QWidget *w = show(QStringLiteral("Form31"));
        QVERIFY(w);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        // Command1 on Form31 is the Finish button, whose forward target is empty.
        click(w, QStringLiteral("Command1"));
        QVERIFY(!openWindow(QStringLiteral("Form31")));
        QVERIFY(previewRefreshed(m_preview, loads));
        // Finish reloads the preview but must not touch the source.
        QCOMPARE(m_editor->text(), QStringLiteral("<html><body>built</body>"));
    }

    // The explanation pages write nothing and leave the preview alone.
    void explanationsWriteNothing_data()
    {
        QTest::addColumn<QString>("window");
        // One row for each explanation page in homePage(); kChain has seven of them.
        for (const Wizard::Page &p : Wizard::homePage()) {
            if (p.kind == Wizard::PageKind::Explanation)
                QTest::newRow(qPrintable(p.window)) << p.window;
        }
    }
    void explanationsWriteNothing()
    {
        QFETCH(QString, window);
        setSource(QStringLiteral("<html>"), 0);
        const Wizard::Page &row = Wizard::pageOf(Wizard::homePage(), window);
        // Both buttons are tried, and the page is shown afresh on each pass because a click closes
        // it.
        for (const Wizard::Button &b : {row.forward, row.back}) {
            QWidget *w = show(window);
            QVERIFY(w);
            QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
            click(w, b.name);
            // The source must still be exactly "<html>" after either button.
            QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
            QVERIFY(previewLeftAlone(starts));
        }
    }

    // Each button does its page's work, shows the page it leads to and
    // closes its own page; "<< Back" on the contact page leaves it open.
    void moves_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("stays");
        for (const Wizard::Page &p : Wizard::homePage()) {
            // Two rows per page, named by window and button caption, for example "Form13 OK >>"
            // and "Form13 << Back"; kChain gives forty-two rows.
            QTest::addRow("%s %s", qPrintable(p.window), qPrintable(p.forward.caption))
                << p.window << p.forward.name << p.forwardTarget << false;
            QTest::addRow("%s %s", qPrintable(p.window), qPrintable(p.back.caption))
                << p.window << p.back.name << p.backTarget << (p.window == QLatin1String("Form29"));
        }
    }
    void moves()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(bool, stays);
        QWidget *w = show(window);
        QVERIFY(w);
        // The target must not be open beforehand, so finding it afterwards shows that this click
        // opened it.
        if (!target.isEmpty())
            QVERIFY(!openWindow(target));
        click(w, button);
        // The clicked page must still be open exactly when the row says it stays.
        QCOMPARE(openWindow(window) != nullptr, stays);
        // Rows with no target, Cancel on Form11 and Finish on Form31, end after the close check.
        if (target.isEmpty())
            return;
        QWidget *next = openWindow(target);
        QVERIFY2(next, qPrintable(target));
        QVERIFY(next->isVisible());
    }
};

// Written out by hand rather than with a test macro, so TestSupport::initMain runs before the
// QApplication is constructed.
int main(int argc, char **argv)
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PagesTest test;
    // qExec receives the command line, so test function names and options given there select and
    // shape the run.
    return QTest::qExec(&test, argc, argv);
}
#include "pages_test.moc"
