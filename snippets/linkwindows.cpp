/*
 * Builds the four address-and-text link windows from a table of rows, and alongside them the
 * single "Add Image Link" window. A link window's row picks its control names and captions, its
 * markup, where the snippet lands and what follows the add and back buttons. addLink turns the
 * boxes and the chosen alignment into one snippet. The image link window fills its location box
 * through the picture operations and measures from that box into its size boxes. On Submit it
 * writes one image link at the caret and then closes.
 */
#include "snippets/linkwindows.h"

#include "snippets/imagefile.h"
#include "snippets/linkmarkup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using SnippetKit::AlignmentFrame;

// Each member is a Latin-1 C string: the object names of the boxes, the add button and the
// no-paragraph option, and the captions shown with them.
struct LinkWindow::Fields
{
    const char *targetLabel;
    const char *targetBox;
    const char *textLabel;
    const char *textBox;
    const char *frameTitle;
    const char *leftCaption;
    // Object name and caption of the frame's extra option, the one that puts the link in no
    // paragraph.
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

// Converts as Latin-1, so captions in the field sets must stay within Latin-1.
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}
} // namespace

const LinkWindow::Page &LinkWindow::page(Kind kind)
{
    // The rows keep Kind's order because the kind becomes the index. For example, WizardContact is
    // 3 and picks "Form29". It writes a contact line at the end and finishes after the add. Its
    // back button "Command1" uses Then::StayOpen, and it has no next button, so "Submit Link >>"
    // is its only way forward.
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
    // The registry key is the row's name. The links are moved into a new window only when the
    // factory builds one.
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
    // Preselecting Left means an untouched frame still counts as a choice in addLink.
    m_alignment->select(Snippets::Alignment::Left);
    auto *add = button(this, text(f.addName), page.addCaption);
    connect(add, &QPushButton::clicked, this, &LinkWindow::addLink);

    auto *buttons = new QHBoxLayout;
    if (!page.backName.isEmpty()) {
        // Every link of the wizard's page stands in a paragraph.
        m_alignment->noParagraphOption()->setEnabled(false);
        auto *back = button(this, page.backName, QStringLiteral("<< Back"));
        // The row's afterBack tells goBack whether this page closes or stays open behind the page
        // before.
        connect(back, &QPushButton::clicked, this, [this] { goBack(m_page.afterBack); });
        buttons->addWidget(back);
    }
    buttons->addStretch();
    buttons->addWidget(add);
    if (!page.nextName.isEmpty()) {
        auto *next = button(this, page.nextName, QStringLiteral("Next >>"));
        // The next button writes nothing; it only runs finish.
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
    // Any option passes, the no-paragraph one too, whose empty Paragraph the hyperlink and e-mail
    // markups receive as it is.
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
    // Nothing is written and no refresh runs when the markup gave back an empty snippet.
    if (!snippet.isEmpty()) {
        write(m_page.target, snippet);
        refreshPreview();
    }
    // With AfterAdd::Finish the page finishes even when nothing was written, for example a contact
    // page submitted with an empty address.
    if (m_page.afterAdd == AfterAdd::Finish)
        finish();
}

// kName "Form36" is the registry key, so a second open brings up the window already shown.
ImageLinkWindow *ImageLinkWindow::open(PageHost &host)
{
    return WindowKit::Registry::instance().show<ImageLinkWindow>(QLatin1String(kName),
                                                                 [&] { return new ImageLinkWindow(host); });
}

ImageLinkWindow::ImageLinkWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Add Image Link"), 6000, 6400)
{
    using namespace SnippetKit;
    auto *locationLabel = label(this, QStringLiteral("Label1"), QStringLiteral("Please define the location of the image."));
    m_location = lineBox(this, QStringLiteral("Text1"));
    locationLabel->setBuddy(m_location);
    auto *find = button(this, QStringLiteral("Command1"), QStringLiteral("Find Location Graphically"));
    m_images = new ImageOperations(this, this);
    auto *sizeLabel = label(this, QStringLiteral("Label2"),
                            QStringLiteral("Please define the height and width manually or click 'Find Default "
                                           "Height And Width' to make the computer find it for you."));
    auto *heightLabel = label(this, QStringLiteral("Label3"), QStringLiteral("Height"));
    m_height = lineBox(this, QStringLiteral("txtheight"));
    heightLabel->setBuddy(m_height);
    auto *widthLabel = label(this, QStringLiteral("Label4"), QStringLiteral("Width"));
    m_width = lineBox(this, QStringLiteral("txtwidth"));
    widthLabel->setBuddy(m_width);
    auto *measure = button(this, QStringLiteral("Command2"), QStringLiteral("Find Default Height And Width"));
    auto *targetLabel =
        label(this, QStringLiteral("Label5"), QStringLiteral("Please define the link that this image shall link to."));
    m_target = lineBox(this, QStringLiteral("txtlinkto"));
    targetLabel->setBuddy(m_target);
    // No option is preselected here. A Submit with no choice writes nothing and just closes.
    m_alignment = new AlignmentFrame(this, QStringLiteral("Please click the alignment you wish to have."),
                                     {AlignmentFrame::Option{QStringLiteral("optleft"), QStringLiteral("Left")},
                                      AlignmentFrame::Option{QStringLiteral("optcenter"), QStringLiteral("Center")},
                                      AlignmentFrame::Option{QStringLiteral("Optright"), QStringLiteral("Right")}},
                                     AlignmentFrame::Option{QStringLiteral("Option1"),
                                                            QStringLiteral("Do not paragraph it.")});
    auto *exit = button(this, QStringLiteral("Command4"), QStringLiteral("Exit This Screen"));
    auto *add = button(this, QStringLiteral("cmdAddLink"), QStringLiteral("Submit"));

    // The find button hands the location box itself to the picture operations. The measure button
    // passes the box's text at the moment of the click, together with both size boxes, so
    // measuring follows whatever the box says by then.
    connect(find, &QPushButton::clicked, this, [this] { m_images->FindImageLocation(m_location); });
    connect(measure, &QPushButton::clicked, this,
            [this] { m_images->MeasureImage(m_location->text(), m_width, m_height); });
    // Exit closes the window without writing anything.
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(add, &QPushButton::clicked, this, &ImageLinkWindow::addLink);

    // Height goes on row 0 and width on row 1, with the labels in column 0 and the boxes in column
    // 1.
    auto *sizes = new QGridLayout;
    sizes->addWidget(heightLabel, 0, 0);
    sizes->addWidget(m_height, 0, 1);
    sizes->addWidget(widthLabel, 1, 0);
    sizes->addWidget(m_width, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(exit);
    buttons->addStretch();
    buttons->addWidget(add);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(locationLabel);
    layout->addWidget(m_location);
    layout->addWidget(find, 0, Qt::AlignLeft);
    layout->addWidget(sizeLabel);
    layout->addLayout(sizes);
    layout->addWidget(measure, 0, Qt::AlignLeft);
    layout->addWidget(targetLabel);
    layout->addWidget(m_target);
    layout->addWidget(m_alignment);
    layout->addStretch();
    layout->addLayout(buttons);
}

void ImageLinkWindow::addLink()
{
    // Any option passes, the no-paragraph one included, whose empty paragraph goes to imageLink as
    // it is.
    if (m_alignment->anySelected()) {
        write(Target::Caret, LinkMarkup::imageLink(m_alignment->selected(), m_target->text(), m_location->text(),
                                                   m_width->text(), m_height->text()));
        refreshPreview();
    }
    // close runs whether or not a link was written.
    close();
}
