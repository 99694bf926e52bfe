/*
 * Builds the three picture windows from one table of page settings. open picks a row by kind and
 * hands it to the registry, the constructor lays out the shared picture fields, an alignment frame
 * and buttons, and measure and addImage branch on the row's flags. The window keeps the row by
 * reference, so the rows live in a function-local static table that lasts for the whole run.
 * Adding writes one paragraph at the caret, at the end of the source or into the table builder's
 * cell box, then may refresh the preview, and always finishes.
 */
#include "snippets/imagewindows.h"

#include "shell/kit/prompts.h"
#include "snippets/imagefile.h"
#include "markup/linkmarkup.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const ImageWindow::Page &ImageWindow::page(Kind kind)
{
    // Rows must follow the order of Kind, because the kind is cast straight to an index. For
    // example, WizardImage is 2 and picks the "Form19" row: it writes at the end, refreshes,
    // measures the chosen file, and captions its add button "Next >>". A new kind needs its row at
    // the same position.
    static const Page pages[] = {
        {"Form4", "Add Image", "Add Image", Delivery::Caret, true, false},
        {"Form39", "Table Image Adder", "Add Image", Delivery::TableCell, false, false},
        {"Form19", "Image Creator", "Next >>", Delivery::End, true, true},
    };
    return pages[static_cast<int>(kind)];
}

ImageWindow *ImageWindow::open(PageHost &host, Kind kind, Links links)
{
    const Page &p = page(kind);
    // The registry keys the window by the row's name. The links are moved only inside the factory,
    // so a window that is already open keeps the links it was first given.
    return WindowKit::Registry::instance().show<ImageWindow>(
        p.name, [&] { return new ImageWindow(host, p, std::move(links)); });
}

ImageWindow::ImageWindow(PageHost &host, const Page &page, Links links)
    : SnippetWindow(host, page.name, page.caption, 5400, 4800, std::move(links)), m_page(page),
      m_picture(this, {{"Label1", "Location of image."},
                       "txtimgloc",
                       {"Command2", "Find Image Location"},
                       {},
                       {"Label2", "Height of image."},
                       {"Label3", "Width of image."},
                       {"Command1", "Find Default Image Height And Width"}})
{
    using namespace SnippetKit;
    m_alignment = new AlignmentFrame(this, {QStringLiteral("Optleft"), QStringLiteral("Optcenter"),
                                            QStringLiteral("Optright")});
    m_images = new ImageOperations(this, m_alignment);
    auto *add = button(this, QStringLiteral("cmdimage"), page.addCaption);

    // m_images has to exist before it is handed to the picture fields here, which is why it is
    // created on the line above.
    m_picture.findWith(m_images);
    connect(m_picture.measureButton(), &QPushButton::clicked, this, &ImageWindow::measure);
    connect(add, &QPushButton::clicked, this, &ImageWindow::addImage);

    auto *buttons = new QHBoxLayout;
    if (page.wizard) {
        auto *back = button(this, QStringLiteral("Command3"), QStringLiteral("<< Back"));
        connect(back, &QPushButton::clicked, this, [this] { goBack(); });
        buttons->addWidget(back);
    }
    buttons->addStretch();
    buttons->addWidget(add);
    auto *layout = new QVBoxLayout(this);
    m_picture.addTo(layout, Qt::AlignLeft);
    layout->addWidget(m_alignment);
    layout->addStretch();
    layout->addLayout(buttons);
}

void ImageWindow::measure()
{
    if (!m_page.wizard) {
        // Outside the wizard, the box's current text is measured, whether it was typed or filled
        // by the find button, and the width and height boxes are passed along with it.
        m_images->MeasureImage(m_picture.location()->text(), m_picture.width(), m_picture.height());
        return;
    }
    // The wizard's page measures the picture chosen with its find button,
    // whatever the location box says by now.
    if (m_images->chosenFile().isEmpty()) {
        ShowMessage(this,
                    QStringLiteral("No picture has been chosen on this page yet. Choose one with \"Find Image "
                                   "Location\" first; that picture is the one measured."),
                    windowTitle());
        return;
    }
    m_images->MeasureImage(m_images->chosenFile(), m_picture.width(), m_picture.height());
}

void ImageWindow::addImage()
{
    // The wizard's page moves on without a picture when its fields are
    // empty: that is how a page without one is made. Anything typed there,
    // and on the other two windows always, waits for an alignment.
    const bool nothingTyped = m_picture.location()->text().isEmpty() && m_picture.width()->text().isEmpty()
                              && m_picture.height()->text().isEmpty();
    // For example, on the wizard with all three boxes empty, the alignment check is skipped. With
    // no alignment chosen, nothing is written, yet the page still refreshes and finishes. On the
    // wizard with anything typed, or on either other window, the method returns here unless
    // requireChoice succeeds.
    if (!(m_page.wizard && nothingTyped) && !m_alignment->requireChoice())
        return;
    // Without a selected alignment no paragraph is built, but the refresh and finish below still
    // run.
    if (const auto alignment = m_alignment->selected()) {
        const QString paragraph =
            LinkMarkup::image(*alignment, m_picture.location()->text(), m_picture.width()->text(),
                              m_picture.height()->text());
        switch (m_page.delivery) {
        case Delivery::Caret:
            write(Target::Caret, paragraph);
            break;
        case Delivery::End:
            write(Target::End, paragraph);
            break;
        case Delivery::TableCell:
            // When deliver reports failure, the paragraph is dropped after the message and the
            // window still finishes below.
            if (!deliver(paragraph))
                ShowMessage(this,
                            QStringLiteral("The table builder \"Insert Table\" has been closed, so the picture "
                                           "has no cell to go into. Nothing was written."),
                            windowTitle());
            break;
        }
    }
    // The table image row has refresh false, so its add leaves the preview alone.
    if (m_page.refresh)
        refreshPreview();
    // Reached on every path that got past the alignment check, including a failed table delivery.
    finish();
}
