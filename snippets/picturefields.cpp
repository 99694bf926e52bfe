/*
 * Builds and wires the picture fields shared by the picture windows. The constructor makes the
 * labelled location, height and width boxes and the find and measure buttons on the given window,
 * and addTo stacks them into a vertical layout. findWith and measureWith connect the buttons to an
 * ImageOperations object. Every widget is parented to the window, so this object only holds
 * pointers to them.
 */
#include "snippets/picturefields.h"

#include "snippets/imagefile.h"
#include "snippets/snippetkit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace SnippetKit {

PictureFields::PictureFields(QWidget *window, const Names &names)
{
    const LabelledBox location =
        labelledBox(window, names.locationLabel.name, names.locationLabel.text, names.locationBox);
    m_locationLabel = location.label;
    m_location = location.box;
    m_find = button(window, names.find.name, names.find.text);
    // An empty name leaves m_sizeLabel null, which addTo checks before adding it.
    if (!names.sizeLabel.name.isEmpty())
        m_sizeLabel = label(window, names.sizeLabel.name, names.sizeLabel.text);
    const LabelledBox height =
        labelledBox(window, names.heightLabel.name, names.heightLabel.text, QStringLiteral("txtheight"));
    m_heightLabel = height.label;
    m_height = height.box;
    const LabelledBox width =
        labelledBox(window, names.widthLabel.name, names.widthLabel.text, QStringLiteral("txtwidth"));
    m_widthLabel = width.label;
    m_width = width.box;
    m_measure = button(window, names.measure.name, names.measure.text);
}

void PictureFields::addTo(QVBoxLayout *layout, Qt::Alignment buttonAlignment) const
{
    layout->addWidget(m_locationLabel);
    layout->addWidget(m_location);
    layout->addWidget(m_find, 0, buttonAlignment);
    if (m_sizeLabel)
        layout->addWidget(m_sizeLabel);
    auto *sizes = new QGridLayout;
    sizes->addWidget(m_heightLabel, 0, 0);
    sizes->addWidget(m_height, 0, 1);
    sizes->addWidget(m_widthLabel, 1, 0);
    sizes->addWidget(m_width, 1, 1);
    layout->addLayout(sizes);
    layout->addWidget(m_measure, 0, buttonAlignment);
}

void PictureFields::findWith(ImageOperations *images) const
{
    // The lambda captures the box pointer rather than this, so the button keeps working after the
    // PictureFields object is gone. With images as the context, the connection ends when images is
    // destroyed.
    QObject::connect(m_find, &QPushButton::clicked, images,
                     [images, box = m_location] { images->FindImageLocation(box); });
}

void PictureFields::measureWith(ImageOperations *images) const
{
    QObject::connect(m_measure, &QPushButton::clicked, images,
                     [images, location = m_location, width = m_width, height = m_height] {
                         // The location is read at click time, so the measure button uses whatever
                         // the box holds then.
                         images->MeasureImage(location->text(), width, height);
                     });
}

} // namespace SnippetKit
