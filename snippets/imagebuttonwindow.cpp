/*
 * Form Image Creator built on PictureFields. The shared location, find, size and measure fields
 * come from m_picture, set up with this window's object names and texts, and an ImageOperations
 * does their file choice and measuring. Add writes FormMarkup's image button at the caret only
 * once an alignment is chosen.
 */
#include "snippets/imagebuttonwindow.h"

#include "markup/formmarkup.h"
#include "snippets/imagefile.h"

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

// m_images is declared before m_picture, so it already exists when the body hands it to findWith
// and measureWith.
ImageButtonWindow::ImageButtonWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Form Image Creator"), 5400, 6600),
      m_images(new ImageOperations(this, this)),
      m_picture(this, {{"Label1", "Specify the location of the image."},
                       "txtimgloc",
                       {"cmdfindloc", "Find Location"},
                       {"Label2", "Specify the height and width."},
                       {"Label3", "Height"},
                       {"Label4", "Width"},
                       {"cmdfinddefaultheight", "Find Default Height And Width"}})
{
    leavePlacementToPlatform();
    m_alignment = new AlignmentFrame(this, {QStringLiteral("optleft"), QStringLiteral("Optcenter"),
                                            QStringLiteral("Optright")});
    const LabelledBox name =
        labelledBox(this, QStringLiteral("Label5"), QStringLiteral("Name of image."), QStringLiteral("txtimgname"));
    auto *add = button(this, QStringLiteral("cmdaddimage"), QStringLiteral("Add Image To Form"));
    m_name = name.box;
    m_picture.findWith(m_images);
    m_picture.measureWith(m_images);
    connect(add, &QPushButton::clicked, this, &ImageButtonWindow::addImage);

    auto *layout = new QVBoxLayout(this);
    m_picture.addTo(layout);
    layout->addWidget(m_alignment);
    addPairs(layout, {name});
    layout->addStretch();
    layout->addWidget(add);
}

void ImageButtonWindow::addImage()
{
    // Without an alignment the window stays open with its fields until the
    // user has chosen one.
    if (!m_alignment->requireChoice())
        return;
    // After requireChoice passes, selected() is dereferenced for the alignment; the texts go as
    // name, location, width, height.
    write(Target::Caret, FormMarkup::imageButton(*m_alignment->selected(),
                                                 {m_name->text(), m_picture.location()->text(),
                                                  m_picture.width()->text(), m_picture.height()->text()}));
    // Preview and close follow only a write; a refused add leaves both untouched.
    refreshPreview();
    close();
}
