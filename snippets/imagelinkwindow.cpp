/*
 * Add Image Link window: the shared picture fields with this window's object names and longer
 * prompts, a box for the link target, and an alignment frame with a fourth no-paragraph choice.
 * Submit writes LinkMarkup's image link at the caret once a choice is made; Exit closes without
 * writing.
 */
#include "snippets/imagelinkwindow.h"

#include "snippets/imagefile.h"
#include "markup/linkmarkup.h"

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

// m_picture is wired to m_images in the body, after both initializers have run, whatever order the
// members are declared in.
ImageLinkWindow::ImageLinkWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Add Image Link"), 6000, 6400),
      m_picture(this, {{"Label1", "Please define the location of the image."},
                       "Text1",
                       {"Command1", "Find Location Graphically"},
                       {"Label2", "Please define the height and width manually or click 'Find Default Height And "
                                  "Width' to make the computer find it for you."},
                       {"Label3", "Height"},
                       {"Label4", "Width"},
                       {"Command2", "Find Default Height And Width"}}),
      m_images(new ImageOperations(this, this))
{
    using namespace SnippetKit;
    const LabelledBox target = labelledBox(this, QStringLiteral("Label5"),
                                           QStringLiteral("Please define the link that this image shall link to."),
                                           QStringLiteral("txtlinkto"));
    m_target = target.box;
    // The three alignments form the list and the Option1 button is passed separately; all four sit
    // under the same prompt.
    m_alignment = new AlignmentFrame(this, QStringLiteral("Please click the alignment you wish to have."),
                                     {AlignmentFrame::Option{QStringLiteral("optleft"), QStringLiteral("Left")},
                                      AlignmentFrame::Option{QStringLiteral("optcenter"), QStringLiteral("Center")},
                                      AlignmentFrame::Option{QStringLiteral("Optright"), QStringLiteral("Right")}},
                                     AlignmentFrame::Option{QStringLiteral("Option1"),
                                                            QStringLiteral("Do not paragraph it.")});
    auto *exit = button(this, QStringLiteral("Command4"), QStringLiteral("Exit This Screen"));
    auto *add = button(this, QStringLiteral("cmdAddLink"), QStringLiteral("Submit"));

    m_picture.findWith(m_images);
    m_picture.measureWith(m_images);
    // Exit only closes; nothing typed is written.
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(add, &QPushButton::clicked, this, &ImageLinkWindow::addLink);

    // Exit sits at the left and Submit at the right, held apart by the stretch.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(exit);
    buttons->addStretch();
    buttons->addWidget(add);
    auto *layout = new QVBoxLayout(this);
    // The picture fields are laid out left-aligned here, before the link box and the alignment
    // frame.
    m_picture.addTo(layout, Qt::AlignLeft);
    addPairs(layout, {target});
    layout->addWidget(m_alignment);
    layout->addStretch();
    layout->addLayout(buttons);
}

void ImageLinkWindow::addLink()
{
    // Without a choice of paragraph the window stays open with its fields
    // until the user has made one.
    if (!m_alignment->requireChoice())
        return;
    // selected() is passed as is, not dereferenced as in the image button window; the texts follow
    // as target, location, width, height.
    write(Target::Caret, LinkMarkup::imageLink(m_alignment->selected(), m_target->text(),
                                               m_picture.location()->text(), m_picture.width()->text(),
                                               m_picture.height()->text()));
    // Preview and close happen only after a write; a refused Submit has already returned.
    refreshPreview();
    close();
}
