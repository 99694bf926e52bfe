#include "snippets/imagelinkwindow.h"

#include "snippets/imagefile.h"
#include "snippets/linkmarkup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using SnippetKit::AlignmentFrame;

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
    m_alignment = new AlignmentFrame(this, QStringLiteral("Please click the alignment you wish to have."),
                                     {AlignmentFrame::Option{QStringLiteral("optleft"), QStringLiteral("Left")},
                                      AlignmentFrame::Option{QStringLiteral("optcenter"), QStringLiteral("Center")},
                                      AlignmentFrame::Option{QStringLiteral("Optright"), QStringLiteral("Right")}},
                                     AlignmentFrame::Option{QStringLiteral("Option1"),
                                                            QStringLiteral("Do not paragraph it.")});
    auto *exit = button(this, QStringLiteral("Command4"), QStringLiteral("Exit This Screen"));
    auto *add = button(this, QStringLiteral("cmdAddLink"), QStringLiteral("Submit"));

    connect(find, &QPushButton::clicked, this, [this] { m_images->FindImageLocation(m_location); });
    connect(measure, &QPushButton::clicked, this,
            [this] { m_images->MeasureImage(m_location->text(), m_width, m_height); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(add, &QPushButton::clicked, this, &ImageLinkWindow::addLink);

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
    if (m_alignment->anySelected()) {
        write(Target::Caret, LinkMarkup::imageLink(m_alignment->selected(), m_target->text(), m_location->text(),
                                                   m_width->text(), m_height->text()));
        refreshPreview();
    }
    close();
}
