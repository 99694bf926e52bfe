/*
 * Builds the four address-and-text link windows from one table. Each row names its window, points
 * at a set of control names and captions, and picks the markup, where the snippet is written, and
 * what the add and back buttons do afterwards. The constructor lays out the address and text
 * boxes, an alignment frame with a no-paragraph option, and only the buttons the row asks for.
 * addLink reads the boxes and the chosen alignment, writes any snippet made, and then finishes or
 * stays open as the row says.
 */
#include "snippets/linkwindow.h"

#include "markup/linkmarkup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using SnippetKit::AlignmentFrame;

// Plain Latin-1 C strings, so the two sets below are constant data; text() turns each one into a
// QString only when the controls are built.
struct LinkWindow::Fields
{
    const char *targetLabel;
    const char *targetBox;
    const char *textLabel;
    const char *textBox;
    const char *frameTitle;
    const char *leftCaption;
    // Object name and caption of the frame's fourth radio button, the one that wraps the link in
    // no paragraph.
    const char *noParagraphName;
    const char *noParagraphCaption;
    const char *addName;
};

namespace {
const LinkWindow::Fields kHyperlinkFields{
    "Please enter in the URL that this hyperlink shall link to.",
    "txtlinkto",
    "Please enter in the link's \"name\".",
    "txtlinkname",
    "Alignment Options",
    "Left.",
    "Option1",
    "Do not paragraph it.",
    "cmdAddLink",
};
const LinkWindow::Fields kEmailFields{
    "Please enter in the E-mail address that this link shall link to.",
    "txtaddress",
    "Enter the \"name\" of the link.",
    "txtname",
    "Alignment",
    "Left",
    "Optnopara",
    "Do not paragraph it",
    "cmdaddemail",
};

// The conversion is Latin-1, so every caption in these sets must keep to Latin-1 characters.
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}
} // namespace

const LinkWindow::Page &LinkWindow::page(Kind kind)
{
    // Indexed by the cast kind, so the rows keep Kind's order. For example, WizardLinks is 2 and
    // picks the "Form23" row. It writes at the end and stays open after each add, its "<< Back" is
    // named "Command2" and closes the page, and it has a separate "Next >>" named "Command1". Each
    // row refers to one of the two field sets above by reference, and those sets live at namespace
    // scope.
    static const Page pages[] = {
        {"Form8", "Link Creator", kHyperlinkFields, "Add Link", Markup::Hyperlink, Target::Caret, AfterAdd::Finish,
         {}, Then::Close, {}},
        {"Form9", "E-mail Link Creator", kEmailFields, "Submit Link", Markup::EmailLink, Target::Caret,
         AfterAdd::Finish, {}, Then::Close, {}},
        {"Form23", "Link Adder", kHyperlinkFields, "Add Link", Markup::Hyperlink, Target::End, AfterAdd::StayOpen,
         "Command2", Then::Close, "Command1"},
        // Its "<< Back" shows the page before and leaves this one open.
        {"Form29", "Contact Information Creator", kEmailFields, "Submit Link >>", Markup::ContactLine, Target::End,
         AfterAdd::Finish, "Command1", Then::StayOpen, {}},
    };
    return pages[static_cast<int>(kind)];
}

LinkWindow *LinkWindow::open(PageHost &host, Kind kind, Links links)
{
    const Page &p = page(kind);
    return WindowKit::Registry::instance().show<LinkWindow>(
        p.name, [&] { return new LinkWindow(host, p, std::move(links)); });
}

LinkWindow::LinkWindow(PageHost &host, const Page &page, Links links)
    : SnippetWindow(host, page.name, page.caption, 5600, 4400, std::move(links)), m_page(page)
{
    using namespace SnippetKit;
    const Fields &f = page.fields;
    auto *targetLabel = label(this, QStringLiteral("Label1"), text(f.targetLabel));
    m_target = lineBox(this, text(f.targetBox));
    targetLabel->setBuddy(m_target);
    auto *textLabel = label(this, QStringLiteral("Label2"), text(f.textLabel));
    m_text = lineBox(this, text(f.textBox));
    textLabel->setBuddy(m_text);
    m_alignment = new AlignmentFrame(this, text(f.frameTitle),
                                     {AlignmentFrame::Option{QStringLiteral("Optleft"), text(f.leftCaption)},
                                      AlignmentFrame::Option{QStringLiteral("Optcenter"), QStringLiteral("Center")},
                                      AlignmentFrame::Option{QStringLiteral("Optright"), QStringLiteral("Right")}},
                                     AlignmentFrame::Option{text(f.noParagraphName), text(f.noParagraphCaption)});
    // Left is chosen from the start, so anySelected holds even if the user never touches the
    // frame, and such an add uses Left.
    m_alignment->select(Snippets::Alignment::Left);
    auto *add = button(this, text(f.addName), page.addCaption);
    connect(add, &QPushButton::clicked, this, &LinkWindow::addLink);

    auto *buttons = new QHBoxLayout;
    // A non-empty back name marks a wizard page; both wizard rows have one and both menu rows have
    // none.
    if (!page.backName.isEmpty()) {
        // Every link of the wizard's page stands in a paragraph.
        m_alignment->noParagraphOption()->setEnabled(false);
        auto *back = button(this, page.backName, QStringLiteral("<< Back"));
        // afterBack decides whether going back closes this page ("Link Adder") or leaves it open
        // (the contact page).
        connect(back, &QPushButton::clicked, this, [this] { goBack(m_page.afterBack); });
        buttons->addWidget(back);
    }
    buttons->addStretch();
    buttons->addWidget(add);
    if (!page.nextName.isEmpty()) {
        auto *next = button(this, page.nextName, QStringLiteral("Next >>"));
        // "Next >>" writes nothing; it only runs finish.
        connect(next, &QPushButton::clicked, this, [this] { finish(); });
        buttons->addStretch();
        buttons->addWidget(next);
    }

    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : std::initializer_list<QWidget *>{targetLabel, m_target, textLabel, m_text, m_alignment})
        layout->addWidget(w);
    layout->addStretch();
    layout->addLayout(buttons);
}

void LinkWindow::addLink()
{
    const QString target = m_target->text();
    const QString linkText = m_text->text();
    QString snippet;
    // Any option counts here, the no-paragraph one included. That option yields an empty
    // Paragraph, which is passed as it is to the hyperlink and e-mail markups.
    if (m_alignment->anySelected()) {
        const LinkMarkup::Paragraph paragraph = m_alignment->selected();
        switch (m_page.markup) {
        case Markup::Hyperlink:
            snippet = LinkMarkup::hyperlink(paragraph, target, linkText);
            break;
        case Markup::EmailLink:
            snippet = LinkMarkup::emailLink(paragraph, target, linkText);
            break;
        case Markup::ContactLine:
            // Without an address there is nobody to contact.
            if (paragraph && !target.isEmpty())
                snippet = LinkMarkup::contactLine(*paragraph, target, linkText);
            break;
        }
    }
    // An empty snippet is neither written nor followed by a refresh.
    if (!snippet.isEmpty()) {
        write(m_page.target, snippet);
        refreshPreview();
    }
    // "Link Adder" stays open after an add with its boxes still filled, since nothing here clears
    // them.
    if (m_page.afterAdd == AfterAdd::Finish)
        finish();
}
