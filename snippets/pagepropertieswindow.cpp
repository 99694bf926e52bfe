/*
 * Builds the window shared by "Set Properties" and "Set Attributes". A static table of two Page
 * entries, chosen by Kind, supplies each window's registry name, captions, write target and wizard
 * behaviour. open asks the window registry to show or make the window under that name, and the
 * constructor lays out eight labelled boxes, two find buttons, five colour pickers and the button
 * row. setProperties gathers the boxes into PageAttributes fields and writes each piece at the
 * page's target. It then refreshes the preview when the page asks for it, and finishes.
 */
#include "snippets/pagepropertieswindow.h"

#include "snippets/imagefile.h"
#include "snippets/snippetkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

const PagePropertiesWindow::Page &PagePropertiesWindow::page(Kind kind)
{
    static const Page pages[] = {
        {"Form3", "Set Properties", "Set properties", Target::Caret, true, false},
        {"Form12", "Set Attributes", "Next >>", Target::End, false, true},
    };
    // The enum's value is the index, so the table must keep Kind's order: SetProperties at 0,
    // SetAttributes at 1. Static storage keeps the returned reference valid for m_page for the
    // whole run.
    return pages[static_cast<int>(kind)];
}

PagePropertiesWindow *PagePropertiesWindow::open(PageHost &host, Kind kind, Links links)
{
    const Page &p = page(kind);
    // The page name is the registry key, so the two kinds are two separate windows that can be
    // open side by side.
    return WindowKit::Registry::instance().show<PagePropertiesWindow>(
        p.name, [&] { return new PagePropertiesWindow(host, p, std::move(links)); });
}

// m_files is parented to the window, so the dialog helper is destroyed with it.
PagePropertiesWindow::PagePropertiesWindow(PageHost &host, const Page &page, Links links)
    : SnippetWindow(host, page.name, page.caption, 6600, 4800, std::move(links)), m_page(page),
      m_files(new ImageOperations(this))
{
    using namespace SnippetKit;
    // The order of these rows fixes every index used below: 0 is the title, 1 to 5 are the
    // colours, 6 is the sound and 7 is the image.
    const LabelledBox rows[] = {
        labelledBox(this, QStringLiteral("Label1"),
                    QStringLiteral("Title (appears in the top bar, i.e. (your title) - (browser)."),
                    QStringLiteral("txttitle")),
        labelledBox(this, QStringLiteral("Label2"), QStringLiteral("Background color."), QStringLiteral("txtbcolor")),
        labelledBox(this, QStringLiteral("Label3"), QStringLiteral("Text color."), QStringLiteral("txttextcolor")),
        labelledBox(this, QStringLiteral("Label4"), QStringLiteral("Link color."), QStringLiteral("txtlinkcolor")),
        labelledBox(this, QStringLiteral("label5"), QStringLiteral("Visited link color."),
                    QStringLiteral("txtvisitedlinkcolor")),
        labelledBox(this, QStringLiteral("Label6"), QStringLiteral("Active link color."), QStringLiteral("txtalink")),
        labelledBox(this, QStringLiteral("Label7"), QStringLiteral("Background sound location."),
                    QStringLiteral("txtbgsound")),
        labelledBox(this, QStringLiteral("Label8"), QStringLiteral("Background image location."),
                    QStringLiteral("txtbgimage")),
    };
    m_title = rows[0].box;
    m_background = rows[1].box;
    m_text = rows[2].box;
    m_link = rows[3].box;
    m_visitedLink = rows[4].box;
    m_activeLink = rows[5].box;
    m_sound = rows[6].box;
    m_image = rows[7].box;

    auto *findSound = button(this, QStringLiteral("Command2"), QStringLiteral("Find Sound"));
    auto *findImage = button(this, QStringLiteral("Command1"), QStringLiteral("Find Image"));
    // FindImageLocation also serves the sound box; it fills whichever box it is handed.
    connect(findSound, &QPushButton::clicked, this, [this] { m_files->FindImageLocation(m_sound); });
    connect(findImage, &QPushButton::clicked, this, [this] { m_files->FindImageLocation(m_image); });

    auto *set = button(this, QStringLiteral("cmdSet"), page.setCaption);
    connect(set, &QPushButton::clicked, this, &PagePropertiesWindow::setProperties);

    // The boxes take the width the window has: the title's long caption
    // stands above its box, which spans the window; the other captions stand
    // on one line at the left of theirs. The find buttons and the colour
    // pickers stand small at the right of their boxes.
    auto *fieldsGrid = new QGridLayout;
    fieldsGrid->addWidget(rows[0].label, 0, 0, 1, 3);
    fieldsGrid->addWidget(rows[0].box, 1, 0, 1, 3);
    // The colour boxes share their line with a picker, made below.
    constexpr int kFirstColour = 1, kLastColour = 5;
    QHBoxLayout *colourLines[kLastColour + 1] = {};
    // The loop starts at 1 because the title already takes grid rows 0 and 1, and each later row
    // sits one lower. For example, i = 3 (link colour) puts its label at row 4, column 0, and its
    // box in a line spanning columns 1 and 2.
    for (int i = 1; i < int(std::size(rows)); ++i) {
        const LabelledBox &pair = rows[i];
        const int row = i + 1;
        pair.label->setWordWrap(false);
        fieldsGrid->addWidget(pair.label, row, 0);
        const bool findsAFile = pair.box == m_sound || pair.box == m_image;
        if (i >= kFirstColour && i <= kLastColour) {
            colourLines[i] = new QHBoxLayout;
            colourLines[i]->addWidget(pair.box, 1);
            fieldsGrid->addLayout(colourLines[i], row, 1, 1, 2);
            continue;
        }
        // Without a find button the box reaches the right edge.
        fieldsGrid->addWidget(pair.box, row, 1, 1, findsAFile ? 1 : 2);
        if (pair.box == m_sound)
            fieldsGrid->addWidget(findSound, row, 2);
        if (pair.box == m_image)
            fieldsGrid->addWidget(findImage, row, 2);
    }
    // Only column 1 stretches, so the labels and the find buttons keep their natural widths.
    fieldsGrid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    if (page.wizard) {
        auto *back = button(this, QStringLiteral("Command3"), QStringLiteral("<< Back"));
        connect(back, &QPushButton::clicked, this, [this] { goBack(); });
        buttons->addWidget(back);
        buttons->addStretch();
        buttons->addWidget(set);
    } else {
        // With no Back button, a stretch factor of 1 lets the single button fill the whole row.
        buttons->addWidget(set, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fieldsGrid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Made last, so that they come after every other control in the tab
    // order; they stand at the right of their boxes.
    for (int colour = kFirstColour; colour <= kLastColour; ++colour)
        colourLines[colour]->addWidget(colorPicker(this, rows[colour]));
}

// Reads each box's text as it stands, untrimmed; empty boxes give empty fields.
PageAttributes::Fields PagePropertiesWindow::fields() const
{
    PageAttributes::Fields f;
    f.title = m_title->text();
    f.background = m_background->text();
    f.text = m_text->text();
    f.link = m_link->text();
    f.visitedLink = m_visitedLink->text();
    f.activeLink = m_activeLink->text();
    f.sound = m_sound->text();
    f.image = m_image->text();
    return f;
}

void PagePropertiesWindow::setProperties()
{
    // Nine writes, as nine changes of the source.
    for (const QString &piece : PageAttributes::pieces(fields()))
        write(m_page.target, piece);
    if (m_page.refreshAfterwards)
        refreshPreview();
    // finish comes last, after every piece is written and any refresh has run.
    finish();
}
