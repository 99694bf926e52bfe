/*
 * Draws the wizard pages that are not snippet dialogs, using a table of contents keyed by window
 * name. Each page has an optional heading, then labels, at most one check box and at most one line
 * box, then back and forward buttons. When the forward button is pressed, the page's part function
 * turns the check box state and the box text into markup. That markup is appended at the end of
 * the source, and the preview may be refreshed before the page finishes. Building the Start page
 * asks, once per run, whether to save and then resets the source. The "done once" flag lives in a
 * StartState object reached through the host's events.
 */
#include "wizard/pages.h"

#include "shell/kit/fittext.h"
#include "shell/kit/pagehost.h"
#include "shell/kit/prompts.h"
#include "snippets/snippetkit.h"
#include "wizard/homepage.h"
#include "markup/pagemarkup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Adapts PageMarkup::lineOrSpacer to the part signature by ignoring the text. Form14 and Form24
// both use it.
std::optional<QString> lineOrSpacer(bool ticked, const QString &)
{
    return PageMarkup::lineOrSpacer(ticked);
}

// Lives as long as the page's window, which is the run's.
class StartState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // This stays false until markStarted sets it. Nothing here ever sets it back.
    bool started = false;
};

// The first start of the wizard in a run begins a new page, after offering
// to save the one in the editor. A page that was to be saved but was not
// written stays as it is; the wizard then appends to it.
void startWizard(PageHost &host)
{
    // Later starts in the same run skip both the prompt and the reset.
    if (Wizard::hasStarted(host))
        return;
    // With an empty source there is nothing to save, so the source is left as it is and the wizard
    // is only marked as started.
    if (!host.sourceIsEmpty()) {
        const bool save = AskYesNo(host.dialogParent(), QStringLiteral("Save file before starting the wizard?"),
                                   QStringLiteral("Save Before Wizard"));
        // The source becomes "<html>" when the user declines to save, or when saveAs reports
        // Written. Any other save result keeps the old text.
        if (!save || host.saveAs() == PageHost::SaveResult::Written)
            host.SetSourceText(QStringLiteral("<html>"));
    }
    Wizard::markStarted(host);
}

// The heading across the top of a page. Where "MS Sans Serif" is missing a
// plain sans-serif face stands in; a wider one shrinks until the heading
// fits on its line.
QLabel *heading(QWidget *page, const QString &text, double points, int room)
{
    // Every heading label is named Label1, whatever page it is on.
    QLabel *label = SnippetKit::label(page, QStringLiteral("Label1"), text);
    // The heading is kept on one line; the font is made smaller instead of the text wrapping.
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    // The style hint lets font matching choose a sans-serif face when the named family is missing.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    // The room is the caller's width with no limit on height, so only the width can force a
    // smaller size.
    label->setFont(FitText::shrunkToFit(font, text, QSize(room, QWIDGETSIZE_MAX)));
    return label;
}
} // namespace

// Steps 1 to 12 (Form11 to Form22) get 24 points, and later steps get 22.5. For example, Form25 is
// step 15, so its heading is 22.5 points.
double WizardPage::headingPoints(int step)
{
    return step <= 12 ? 24 : 22.5;
}

const WizardPage::Content &WizardPage::content(const QString &window)
{
    // Built once, on the first call. Entries are read as window, controls, part function and
    // refresh rule. Pages that only explain things have no part function, so they write nothing.
    // Form31 always refreshes the preview, and Form25 refreshes only after writing. Form13 wraps
    // its header in an optional, so it writes even when the text is empty.
    static const std::vector<Content> pages{
        {"Form11", {{Control::Label, "Label2",
                       "This wizard has been designed to help you create your very own customized home page. "
                       "Using this wizard, you can see the basic \"frame\" of your page and afterwards touch-up "
                       "anything if applicable. If you accidentally brought up this screen, click cancel to "
                       "return to the original screen."}}},
        {"Form15", {{Control::Label, "Label2",
                       "Before we start making a home page, we first must set the attributes of this page. If "
                       "you click next, you shall be prompted with a screen. This screen is pretty "
                       "self-explanatory."}}},
        {"Form16", {{Control::Label, "Label2",
                       "Often in web pages, the thing that appears under the header or horizontal line is text. "
                       "This text usually consists of an introduction about you or your company. For your home "
                       "page, it is recommended that you put in some text! The next screen will prompt you to "
                       "enter in text. Most of it is self-explanatory. The controls that are not needed are "
                       "grayed. It is a good idea, though, to read the read the documentation included with "
                       "this software to learn all about this screen. "}}},
        {"Form18", {{Control::Label, "Label2",
                       "Sometimes after the introductory text, one might want an image. If this page is about "
                       "skateboarding, that person might want a picture of a skateboard to appear. Using "
                       "Tagsmith 1.00 images are easy to load and display. The next screen will have a button "
                       "that says find image location. Click that to graphically find the image location or "
                       "type the location in manually. Another button will say find default height and width. "
                       "Click that to find the height and width the image was drawn in. Of course, you can "
                       "specify this yourself. The other controls are self-explanatory."}}},
        {"Form20", {{Control::Label, "Label2",
                       "After a image, one might want a caption to go with the image. The next form will be the "
                       "same form you saw when you set the introductory text. "}}},
        {"Form22", {{Control::Label, "Label2",
                       "Links are one of the most powerful tools ever created. Links are mostly used to link a "
                       "web page to another web page. Although they can be used to send e-mails. It is easy to "
                       "create links. The next screen is the screen you use to add links just click add link to "
                       "add the link. Click next when you have completed or back if you want to check something."}}},
        {"Form26", {{Control::Label, "Label2",
                       "Often web pages have a little closing sentence. This sentence might consist of contact "
                       "information, questions and answers, etc.... This part of the wizard will now give you a "
                       "chance to add a closing sentence. Click next to continue, back to go back one step."}}},
        {"Form28", {{Control::Label, "Label2",
                       "Web page producers often include a contact information button at the bottom so that "
                       "people can contact them about their page. Web page designers often like to hear "
                       "compliments or dislikes about their page, it helps them improve it. Just click next to "
                       "add your own contact information."}}},
        {"Form31", {{Control::Label, "Label2",
                       "Well this wizard is finished, no more steps! Use the created web page as freely as you "
                       "wish, edit it, change it, delete it, I do not care. Please make sure that if you do "
                       "decide to edit it you delete </html> out of the code. Click finish to return back to "
                       "Tagsmith 1.00 main screen. Thank you for using Tagsmith 1.00."}},
         {},
         Refresh::Always},
        {"Form13",
         {{Control::Label, "Label2",
              "In HTML, the language most widely used for web pages, a header refers to what we call "
              "the title. When a web page loads up, ever see huge text appear on your screen? Yes. "
              "HTML (HyperText Markup Language) defines that as a header. Headers come in various "
              "sizes (6 to be exact). This wizard will create a header in H1 (the largest size text) "
              "and italicize, bold and underline it."},
          {Control::Label, "Label3",
              "Think of a header and type it in the text box below."},
          {Control::LineBox, "txtheader", {}}},
         [](bool, const QString &text) { return std::optional(PageMarkup::header(text)); }},
        {"Form14",
         {{Control::Label, "Label2",
              "After the title, some people may want a horizontal line. A horizontal line is "
              "completely your choice although, it does distinctly separate the header from the text."},
          {Control::Label, "Label3",
              "Please use the chack box below to specify whether you would like a horizontal line."},
          {Control::CheckBox, "Check1", "Horizontal Line? (checked = yes, not checked = no)"}},
         lineOrSpacer},
        {"Form24",
         {{Control::Label, "Label2",
              "For a brief overview, a horizontal line is used to distinctly separate text from other "
              "text. To add a horizontal line, click the check box located below."},
          {Control::CheckBox, "Check1", "Add Horizontal Line"}},
         lineOrSpacer},
        {"Form25",
         {{Control::Label, "Label2",
              "A form is HTML code that uses another program called a CGI script to work. A CGI "
              "(common gateway interface) script performs simple tasks such as, sending form results "
              "to an e-mail address, counting the number of people that visited your website, etc.... "
              "This screen will add a simple survey to ask the viewer how they liked your website. "
              "Click the check box below to add this form. If you do want this form, please specify "
              "the location of the CGI program in the text box below."},
          {Control::CheckBox, "Check1", "Would you like a survey form?"},
          {Control::Label, "Label3",
              "If so, enter in the location of the CGI program."},
          {Control::LineBox, "txtcgi", {}}},
         PageMarkup::survey,
         Refresh::AfterPart},
        {"Form30",
         {{Control::Label, "Label2",
              "Sometimes people include a copyright notice to tell other people that this page is "
              "owned by them and not to steal it. This screen allows you to enter some copyright "
              "information. What you enter does not have to be copyright information, it could just be "
              "an agreement. For instance if one put \"You may not steal or reproduce this page\", "
              "that is a contract and users must abide by it."},
          {Control::Label, "Label3",
              "Please enter in copyright information here."},
          {Control::LineBox, "txtcopyright", {}},
          {Control::Label, "Label4",
              "The above writing will be displayed in \"fine print\" format, H6."}},
         [](bool, const QString &text) { return PageMarkup::copyright(text); }},
    };
    // This is a linear search. Only windows whose rows are made with own in homePage need an entry
    // here.
    for (const Content &c : pages) {
        if (c.window == window)
            return c;
    }
    qFatal("Wizard: no contents for the page \"%s\"", qPrintable(window));
}

bool Wizard::hasStarted(PageHost &host)
{
    // The flag is read from the StartState that the host's events hand out. That object is shared
    // by every page of the run.
    return host.events().state<StartState>().started;
}

void Wizard::markStarted(PageHost &host)
{
    host.events().state<StartState>().started = true;
}

WizardPage *WizardPage::open(PageHost &host, const QString &window, Links links)
{
    // The factory is used only when the registry has to create the window. If the page is already
    // open, it is brought forward with its fields unchanged and the new links are not used.
    return WindowKit::Registry::instance().show<WizardPage>(window, [&] {
        return new WizardPage(host, Wizard::pageOf(Wizard::homePage(), window), content(window), std::move(links));
    });
}

WizardPage::WizardPage(PageHost &host, const Wizard::Page &row, const Content &content, Links links)
    : SnippetWindow(host, row.window, row.caption, 7800, 5400, std::move(links)), m_content(content)
{
    using namespace SnippetKit;
    auto *layout = new QVBoxLayout(this);
    // The heading gets the window width minus the layout's side margins as its room. Rows with an
    // empty heading, such as the snippet dialogs' rows, get none.
    if (!row.heading.isEmpty()) {
        const QMargins margins = layout->contentsMargins();
        layout->addWidget(heading(this, row.heading, headingPoints(Wizard::stepOf(row.window)),
                                  width() - margins.left() - margins.right()));
    }
    // The line box's buddy is the label placed just before it. On Form30 that is Label3, not
    // Label4, which comes after the box.
    QLabel *lastLabel = nullptr;
    for (const Control &c : content.controls) {
        switch (c.kind) {
        case Control::Label:
            lastLabel = label(this, c.name, c.text);
            // Shown as written, tags included ("</html>" on the last page).
            lastLabel->setTextFormat(Qt::PlainText);
            layout->addWidget(lastLabel);
            break;
        case Control::CheckBox:
            // m_check and m_box stay null on pages that lack them. moveOn then passes false and
            // empty text to the part function.
            m_check = checkBox(this, c.name, c.text);
            layout->addWidget(m_check);
            break;
        case Control::LineBox:
            m_box = lineBox(this, c.name);
            if (lastLabel)
                lastLabel->setBuddy(m_box);
            layout->addWidget(m_box);
            break;
        }
    }
    // A little room between the text and the buttons.
    layout->addSpacing(WindowKit::twips(180));
    layout->addStretch();

    auto *back = button(this, row.back.name, row.back.caption);
    auto *forward = button(this, row.forward.name, row.forward.caption);
    connect(back, &QPushButton::clicked, this, [this] { goBack(); });
    connect(forward, &QPushButton::clicked, this, &WizardPage::moveOn);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addStretch();
    buttons->addWidget(forward);
    layout->addLayout(buttons);

    // As high as its heading, text and buttons need at its width, and no
    // higher: a few lines of text in a large empty window look unfinished.
    resize(width(), layout->totalHeightForWidth(width()));

    // This runs only when the Start window is created. Bringing an already open Start page forward
    // does not repeat it.
    if (row.kind == Wizard::PageKind::Start)
        startWizard(host);
}

// For example, on Form25 with Check1 ticked and a CGI location typed, the survey part returns
// markup. That markup is written at the end of the source, and because the rule is AfterPart, the
// preview refreshes. If the part returns nothing, there is no write and no refresh on that page.
void WizardPage::moveOn()
{
    bool written = false;
    if (m_content.part) {
        // The check box counts as ticked only if the page has one. The text is empty when there is
        // no line box.
        if (const std::optional<QString> part = m_content.part(m_check && m_check->isChecked(),
                                                                m_box ? m_box->text() : QString())) {
            write(Target::End, *part);
            written = true;
        }
    }
    // Refreshing happens after the write, so the preview includes the part just added.
    if (m_content.refresh == Refresh::Always || (m_content.refresh == Refresh::AfterPart && written))
        refreshPreview();
    finish();
}

#include "pages.moc"
