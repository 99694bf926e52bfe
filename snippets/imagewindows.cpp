#include "snippets/imagewindows.h"

#include "shell/prompts.h"
#include "snippets/imagefile.h"
#include "snippets/linkmarkup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const ImageWindow::Page &ImageWindow::page(Kind kind)
{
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
    return WindowKit::Registry::instance().show<ImageWindow>(
        p.name, [&] { return new ImageWindow(host, p, std::move(links)); });
}

ImageWindow::ImageWindow(PageHost &host, const Page &page, Links links)
    : SnippetWindow(host, page.name, page.caption, 5400, 4800, std::move(links)), m_page(page)
{
    using namespace SnippetKit;
    auto *locationLabel = label(this, QStringLiteral("Label1"), QStringLiteral("Location of image."));
    m_location = lineBox(this, QStringLiteral("txtimgloc"));
    locationLabel->setBuddy(m_location);
    auto *find = button(this, QStringLiteral("Command2"), QStringLiteral("Find Image Location"));
    auto *heightLabel = label(this, QStringLiteral("Label2"), QStringLiteral("Height of image."));
    m_height = lineBox(this, QStringLiteral("txtheight"));
    heightLabel->setBuddy(m_height);
    auto *widthLabel = label(this, QStringLiteral("Label3"), QStringLiteral("Width of image."));
    m_width = lineBox(this, QStringLiteral("txtwidth"));
    widthLabel->setBuddy(m_width);
    auto *measureButton =
        button(this, QStringLiteral("Command1"), QStringLiteral("Find Default Image Height And Width"));
    m_alignment = new AlignmentFrame(this, {QStringLiteral("Optleft"), QStringLiteral("Optcenter"),
                                            QStringLiteral("Optright")});
    m_images = new ImageOperations(this, m_alignment);
    auto *add = button(this, QStringLiteral("cmdimage"), page.addCaption);

    connect(find, &QPushButton::clicked, this, [this] { m_images->FindImageLocation(m_location); });
    connect(measureButton, &QPushButton::clicked, this, &ImageWindow::measure);
    connect(add, &QPushButton::clicked, this, &ImageWindow::addImage);

    auto *sizes = new QGridLayout;
    sizes->addWidget(heightLabel, 0, 0);
    sizes->addWidget(m_height, 0, 1);
    sizes->addWidget(widthLabel, 1, 0);
    sizes->addWidget(m_width, 1, 1);
    auto *buttons = new QHBoxLayout;
    if (page.wizard) {
        auto *back = button(this, QStringLiteral("Command3"), QStringLiteral("<< Back"));
        connect(back, &QPushButton::clicked, this, [this] { goBack(); });
        buttons->addWidget(back);
    }
    buttons->addStretch();
    buttons->addWidget(add);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(locationLabel);
    layout->addWidget(m_location);
    layout->addWidget(find, 0, Qt::AlignLeft);
    layout->addLayout(sizes);
    layout->addWidget(measureButton, 0, Qt::AlignLeft);
    layout->addWidget(m_alignment);
    layout->addStretch();
    layout->addLayout(buttons);
}

void ImageWindow::measure()
{
    if (!m_page.wizard) {
        m_images->MeasureImage(m_location->text(), m_width, m_height);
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
    m_images->MeasureImage(m_images->chosenFile(), m_width, m_height);
}

void ImageWindow::addImage()
{
    if (const auto alignment = m_alignment->selected()) {
        const QString paragraph =
            LinkMarkup::image(*alignment, m_location->text(), m_width->text(), m_height->text());
        switch (m_page.delivery) {
        case Delivery::Caret:
            write(Target::Caret, paragraph);
            break;
        case Delivery::End:
            write(Target::End, paragraph);
            break;
        case Delivery::TableCell:
            if (!deliver(paragraph))
                ShowMessage(this,
                            QStringLiteral("The table builder \"Insert Table\" has been closed, so the picture "
                                           "has no cell to go into. Nothing was written."),
                            windowTitle());
            break;
        }
    }
    if (m_page.refresh)
        refreshPreview();
    finish();
}
