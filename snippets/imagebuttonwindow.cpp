#include "snippets/imagebuttonwindow.h"

#include "snippets/formmarkup.h"
#include "snippets/imagefile.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SnippetKit;

ImageButtonWindow *ImageButtonWindow::open(PageHost &host)
{
    return WindowKit::Registry::instance().show<ImageButtonWindow>(QLatin1String(kName),
                                                                   [&] { return new ImageButtonWindow(host); });
}

ImageButtonWindow::ImageButtonWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Form Image Creator"), 5400, 6600),
      m_images(new ImageOperations(this, this))
{
    leavePlacementToPlatform();
    const LabelledBox location = labelledBox(this, QStringLiteral("Label1"),
                                             QStringLiteral("Specify the location of the image."),
                                             QStringLiteral("txtimgloc"));
    auto *find = button(this, QStringLiteral("cmdfindloc"), QStringLiteral("Find Location"));
    auto *sizeLabel = label(this, QStringLiteral("Label2"), QStringLiteral("Specify the height and width."));
    const LabelledBox height =
        labelledBox(this, QStringLiteral("Label3"), QStringLiteral("Height"), QStringLiteral("txtheight"));
    const LabelledBox width =
        labelledBox(this, QStringLiteral("Label4"), QStringLiteral("Width"), QStringLiteral("txtwidth"));
    auto *measure = button(this, QStringLiteral("cmdfinddefaultheight"), QStringLiteral("Find Default Height And Width"));
    m_alignment = new AlignmentFrame(this, {QStringLiteral("optleft"), QStringLiteral("Optcenter"),
                                            QStringLiteral("Optright")});
    const LabelledBox name =
        labelledBox(this, QStringLiteral("Label5"), QStringLiteral("Name of image."), QStringLiteral("txtimgname"));
    auto *add = button(this, QStringLiteral("cmdaddimage"), QStringLiteral("Add Image To Form"));
    m_location = location.box;
    m_height = height.box;
    m_width = width.box;
    m_name = name.box;
    connect(find, &QPushButton::clicked, this, [this] { m_images->FindImageLocation(m_location); });
    connect(measure, &QPushButton::clicked, this,
            [this] { m_images->MeasureImage(m_location->text(), m_width, m_height); });
    connect(add, &QPushButton::clicked, this, &ImageButtonWindow::addImage);

    auto *layout = new QVBoxLayout(this);
    addPairs(layout, {location});
    layout->addWidget(find);
    layout->addWidget(sizeLabel);
    auto *sizes = new QGridLayout;
    sizes->addWidget(height.label, 0, 0);
    sizes->addWidget(height.box, 0, 1);
    sizes->addWidget(width.label, 1, 0);
    sizes->addWidget(width.box, 1, 1);
    layout->addLayout(sizes);
    layout->addWidget(measure);
    layout->addWidget(m_alignment);
    addPairs(layout, {name});
    layout->addStretch();
    layout->addWidget(add);
}

void ImageButtonWindow::addImage()
{
    if (const auto alignment = m_alignment->selected()) {
        write(Target::Caret, FormMarkup::imageButton(*alignment, {m_name->text(), m_location->text(), m_width->text(),
                                                                  m_height->text()}));
        refreshPreview();
    }
    close();
}
