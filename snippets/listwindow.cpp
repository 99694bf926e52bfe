/*
 * Builds the numbered and bullet list windows. A small table gives each kind its registry name,
 * window caption and title, and the window lays out an item box, an alignment frame, an item
 * counter and two buttons. Each "Add To List" appends one item at the end of the source, and the
 * first carries the list's opening tag. "Done" appends the closing tag, refreshes the preview and
 * closes.
 */
#include "snippets/listwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ListMarkup::Kind;

namespace {
// What tells the two list windows apart besides their markup.
struct ListPage
{
    const char *name;
    const char *caption;
    const char *title;
};

const ListPage &listPage(Kind kind)
{
    static const ListPage numbered{"Form33", "Nubered List", "Add Numbered List"};
    static const ListPage bullet{"Form34", "Bullet List", "Add Bullet List"};
    // Only Numbered picks the numbered row; every other kind falls to the bullet row.
    return kind == Kind::Numbered ? numbered : bullet;
}
} // namespace

ListWindow *ListWindow::open(PageHost &host, Kind kind)
{
    return WindowKit::Registry::instance().show<ListWindow>(QString::fromLatin1(listPage(kind).name),
                                                            [&] { return new ListWindow(host, kind); });
}

ListWindow::ListWindow(PageHost &host, Kind kind)
    : SnippetWindow(host, QString::fromLatin1(listPage(kind).name), QString::fromLatin1(listPage(kind).caption), 5000,
                    4300),
      m_kind(kind)
{
    using namespace SnippetKit;
    auto *title = titleLabel(this, QStringLiteral("Label1"), QString::fromLatin1(listPage(kind).title));
    auto *prompt = label(this, QStringLiteral("Label2"), QStringLiteral("Enter the item you wish to include in this list."));
    m_item = lineBox(this, QStringLiteral("txtitem"));
    prompt->setBuddy(m_item);
    m_alignment = new AlignmentFrame(this, {QStringLiteral("Option1"), QStringLiteral("Option2"), QStringLiteral("Option3")});
    auto *numberLabel = label(this, QStringLiteral("Label3"), QStringLiteral("Item number:"));
    // m_itemNumber already holds its default of 1 here, since default member initializers run
    // before the constructor body.
    m_number = label(this, QStringLiteral("lblnum"), QString::number(m_itemNumber));
    auto *add = button(this, QStringLiteral("Command1"), QStringLiteral("Add To List"));
    auto *finish = button(this, QStringLiteral("Command2"), QStringLiteral("Done"));
    connect(add, &QPushButton::clicked, this, &ListWindow::addItem);
    connect(finish, &QPushButton::clicked, this, &ListWindow::done);

    auto *counter = new QHBoxLayout;
    counter->addWidget(numberLabel);
    counter->addWidget(m_number, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(finish);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(prompt);
    layout->addWidget(m_item);
    layout->addWidget(m_alignment);
    layout->addLayout(counter);
    layout->addStretch();
    layout->addLayout(buttons);
}

void ListWindow::addItem()
{
    // Without an alignment the item stays in its box, uncounted, until the
    // user has chosen one.
    if (!m_alignment->requireChoice())
        return;
    // m_firstItem is true on the first write only, so the opening tag goes out once. For example,
    // with "Apples" as the first item, it is written with the opening tag, the box clears and the
    // counter goes from 1 to 2. A second item is written without the tag and the counter shows 3.
    write(Target::End, ListMarkup::item(m_kind, *m_alignment->selected(), m_firstItem, m_item->text()));
    m_firstItem = false;
    m_item->clear();
    // The pre-increment makes the label show the number of the next item to be entered.
    m_number->setText(QString::number(++m_itemNumber));
}

void ListWindow::done()
{
    // The closing tag goes to the end of the source, where the items went, and is written however
    // many items were added.
    write(Target::End, ListMarkup::closing(m_kind));
    refreshPreview();
    close();
}
