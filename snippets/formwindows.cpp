/*
 * Three form-field windows built the same way. A static open passes the window's kName and a
 * factory to the window registry. The constructor creates named labels, boxes and buttons and
 * stacks them in a vertical layout. A button slot turns the boxes' text into FormMarkup written at
 * the caret. The combo box window writes in several steps that share the m_selectOpened flag: the
 * opening tag goes with the first item and the closing tag on exit. The other two windows write
 * once and close, and the image window hands its find and measure buttons to an ImageOperations
 * that fills the location and size boxes.
 */
#include "snippets/formwindows.h"

#include "snippets/formmarkup.h"
#include "snippets/imagefile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace SnippetKit;

namespace {
// Labels above their boxes, one pair under the other.
void addPairs(QVBoxLayout *layout, std::initializer_list<LabelledBox> pairs)
{
    // Each label goes directly above its own box, in the order the pairs are given, so the
    // caller's list order is the order on screen.
    for (const LabelledBox &pair : pairs) {
        layout->addWidget(pair.label);
        layout->addWidget(pair.box);
    }
}
} // namespace

ComboBoxWindow *ComboBoxWindow::open(PageHost &host)
{
    // The factory captures host by reference and builds the window with it; the registry is given
    // the window's kName alongside it.
    return WindowKit::Registry::instance().show<ComboBoxWindow>(QLatin1String(kName),
                                                                [&] { return new ComboBoxWindow(host); });
}

ComboBoxWindow::ComboBoxWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Combo box Addition"), 4800, 4600)
{
    const LabelledBox name = labelledBox(this, QStringLiteral("Label1"), QStringLiteral("Please define the name"),
                                         QStringLiteral("txtcombo"));
    const LabelledBox item = labelledBox(this, QStringLiteral("Label2"), QStringLiteral("Add item below"),
                                         QStringLiteral("txtadditem"));
    const LabelledBox following = labelledBox(this, QStringLiteral("Label3"), QStringLiteral("Text to follow option box"),
                                              QStringLiteral("txttextfollow"));
    const LabelledBox value = labelledBox(this, QStringLiteral("Label4"), QStringLiteral("Value of option"),
                                          QStringLiteral("txtvalue"));
    m_name = name.box;
    m_item = item.box;
    m_following = following.box;
    m_value = value.box;
    auto *add = button(this, QStringLiteral("Command1"), QStringLiteral("Add Item"));
    auto *exit = button(this, QStringLiteral("Command2"), QStringLiteral("Exit This Particular Screen"));
    connect(add, &QPushButton::clicked, this, &ComboBoxWindow::addItem);
    connect(exit, &QPushButton::clicked, this, &ComboBoxWindow::exitScreen);

    // The four pairs stack top to bottom, and the stretch pushes both buttons to the bottom edge.
    auto *layout = new QVBoxLayout(this);
    addPairs(layout, {name, item, following, value});
    layout->addStretch();
    layout->addWidget(add);
    layout->addWidget(exit);
}

void ComboBoxWindow::addItem()
{
    // The first click writes the select's opening tag, named from m_name, before its option; later
    // clicks add options only. For example, two clicks give opening tag, option, option, and the
    // closing tag comes later from exitScreen.
    if (!m_selectOpened) {
        write(Target::Caret, FormMarkup::selectOpening(m_name->text()));
        m_selectOpened = true;
    }
    // The option is built from the value box first, then the item box.
    write(Target::Caret, FormMarkup::selectOption(m_value->text(), m_item->text()));
    // Ready for the next option; the list's name and the text after it stay.
    m_item->clear();
    m_value->clear();
}

void ComboBoxWindow::exitScreen()
{
    // The closing goes in even when no item was added.
    write(Target::Caret, FormMarkup::selectClosing(m_following->text()));
    // addItem itself does not refresh the preview, so the preview catches up here, after the
    // closing tag.
    refreshPreview();
    close();
}

PushButtonWindow *PushButtonWindow::open(PageHost &host)
{
    return WindowKit::Registry::instance().show<PushButtonWindow>(QLatin1String(kName),
                                                                  [&] { return new PushButtonWindow(host); });
}

PushButtonWindow::PushButtonWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Push Button or Command Button Setup"), 5400, 4800)
{
    const LabelledBox name =
        labelledBox(this, QStringLiteral("Label1"), QStringLiteral("Name of button"), QStringLiteral("txtname"));
    const LabelledBox caption = labelledBox(this, QStringLiteral("Label2"),
                                            QStringLiteral("Value (caption) to be displayed on button"),
                                            QStringLiteral("txtvalue"));
    m_name = name.box;
    m_caption = caption.box;

    // The two type choices get the group box as their parent, apart from the alignment options,
    // which sit in their own frame.
    auto *types = new QGroupBox(QStringLiteral("Choose type of button"), this);
    types->setObjectName(QStringLiteral("Frame1"));
    m_submit = optionButton(types, QStringLiteral("optsubmit"), QStringLiteral("Create a submit button"));
    m_reset = optionButton(types, QStringLiteral("optreset"), QStringLiteral("Create a reset button"));
    auto *typeLayout = new QVBoxLayout(types);
    typeLayout->addWidget(m_submit);
    typeLayout->addWidget(m_reset);

    // The frame's three options are given by object name alone; the selected one is read back in
    // addButton.
    m_alignment = new AlignmentFrame(this, {QStringLiteral("Optleft"), QStringLiteral("Optcenter"),
                                            QStringLiteral("Optright")});
    // The frame of the button types comes first here.
    m_alignment->setObjectName(QStringLiteral("Frame2"));

    auto *add = button(this, QStringLiteral("cmdaddbutton"), QStringLiteral("Add The Button"));
    connect(add, &QPushButton::clicked, this, &PushButtonWindow::addButton);

    auto *layout = new QVBoxLayout(this);
    addPairs(layout, {name, caption});
    layout->addWidget(types);
    layout->addWidget(m_alignment);
    layout->addStretch();
    layout->addWidget(add);
}

void PushButtonWindow::addButton()
{
    const auto alignment = m_alignment->selected();
    // Both an alignment and a type are needed. Submit is tested first, so it is used whenever it
    // is checked, and reset is used otherwise.
    if (alignment && (m_submit->isChecked() || m_reset->isChecked())) {
        const auto type = m_submit->isChecked() ? FormMarkup::ButtonType::Submit : FormMarkup::ButtonType::Reset;
        write(Target::Caret, FormMarkup::pushButton(*alignment, type, m_name->text(), m_caption->text()));
    }
    // Without both choices nothing is written, and the window still closes.
    close();
    // Here the window is closed before the preview is refreshed, the opposite order to the other
    // windows.
    refreshPreview();
}

ImageButtonWindow *ImageButtonWindow::open(PageHost &host)
{
    return WindowKit::Registry::instance().show<ImageButtonWindow>(QLatin1String(kName),
                                                                   [&] { return new ImageButtonWindow(host); });
}

// m_images gets this window both as its owner and as the parent of its hidden picture holder.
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
    // Find fills m_location from the file dialog; measure reads whatever text m_location holds at
    // the click, typed or chosen.
    connect(find, &QPushButton::clicked, this, [this] { m_images->FindImageLocation(m_location); });
    // MeasureImage takes the width box before the height box, the reverse of their order on
    // screen; on failure both boxes keep their text.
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
    // Nothing is written without an alignment, yet the window closes either way; the preview
    // refreshes only after a write.
    if (const auto alignment = m_alignment->selected()) {
        // The image button's fields go as name, location, width, height, with width before height
        // again.
        write(Target::Caret, FormMarkup::imageButton(*alignment, {m_name->text(), m_location->text(), m_width->text(),
                                                                  m_height->text()}));
        refreshPreview();
    }
    close();
}
