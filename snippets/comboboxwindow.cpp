/*
 * Writes a form's drop-down list at the caret in pieces, across several clicks of one window. The
 * first Add Item writes the opening tag with the list's name, and every Add Item writes one option
 * from the value and item boxes. Exit writes the closing with the text that follows the list,
 * refreshes the preview and closes. m_selectOpened links the two buttons, so the opening is
 * written once per window.
 */
#include "snippets/comboboxwindow.h"

#include "markup/formmarkup.h"
#include "snippets/snippetkit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SnippetKit;

ComboBoxWindow *ComboBoxWindow::open(PageHost &host)
{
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
    // Exit is wired to exitScreen rather than close, so that leaving this way writes the closing.
    connect(exit, &QPushButton::clicked, this, &ComboBoxWindow::exitScreen);

    auto *layout = new QVBoxLayout(this);
    // addPairs places each label above its box, in the order name, item, following text, value.
    addPairs(layout, {name, item, following, value});
    layout->addStretch();
    layout->addWidget(add);
    layout->addWidget(exit);
}

void ComboBoxWindow::addItem()
{
    // Setting the flag after the write means the opening goes in exactly once, just before the
    // first option.
    if (!m_selectOpened) {
        write(Target::Caret, FormMarkup::selectOpening(m_name->text()));
        m_selectOpened = true;
    }
    // selectOption takes the value first and the shown item text second.
    write(Target::Caret, FormMarkup::selectOption(m_value->text(), m_item->text()));
    // Ready for the next option; the list's name and the text after it stay.
    m_item->clear();
    m_value->clear();
}

void ComboBoxWindow::exitScreen()
{
    // The closing goes in even when no item was added.
    write(Target::Caret, FormMarkup::selectClosing(m_following->text()));
    refreshPreview();
    close();
}
