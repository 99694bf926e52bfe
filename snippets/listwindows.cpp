/*
 * Builds the numbered and bullet list windows and the fraction adder. A list window takes one item
 * per click from its box, appends it at the end of the source when an alignment is chosen,
 * advances its counter on every click, and writes the closing tag on "Done". The fraction adder
 * reads a numerator and a denominator, writes one fraction at the caret, refreshes the preview and
 * closes.
 */
#include "snippets/listwindows.h"

#include <QFrame>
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
    // Only Numbered selects the numbered row; every other kind gets the bullet row.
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
    // m_itemNumber is already 1 here, set by its default member initializer before the constructor
    // body runs.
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
    // An item is written only with an alignment chosen, and m_firstItem stays true until a write
    // succeeds. For example, a first click without an alignment writes nothing, clears the box and
    // moves the counter from 1 to 2. A later click with Center chosen then writes its item with
    // the opening tag, and the counter shows 3.
    if (const auto alignment = m_alignment->selected()) {
        write(Target::End, ListMarkup::item(m_kind, *alignment, m_firstItem, m_item->text()));
        m_firstItem = false;
    }
    // The item counts even when nothing was written for want of an
    // alignment.
    m_item->clear();
    // The counter shows the next item's number, counting clicks rather than written items.
    m_number->setText(QString::number(++m_itemNumber));
}

void ListWindow::done()
{
    // The closing tag is appended at the end of the source, like the items, before the refresh and
    // close.
    write(Target::End, ListMarkup::closing(m_kind));
    refreshPreview();
    close();
}

FractionWindow *FractionWindow::open(PageHost &host)
{
    // kName is the registry key, so only one fraction adder is shown at a time.
    return WindowKit::Registry::instance().show<FractionWindow>(QLatin1String(kName),
                                                                [&] { return new FractionWindow(host); });
}

FractionWindow::FractionWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Fraction Adder"), 4600, 3800)
{
    using namespace SnippetKit;
    auto *title = titleLabel(this, QStringLiteral("Label1"), QStringLiteral("Fraction Adder"), false);
    auto *intro = label(this, QStringLiteral("Label2"),
                        QStringLiteral("This fraction adder allows you to implement a fraction."));
    auto *numeratorLabel = label(this, QStringLiteral("Label3"), QStringLiteral("Please define the numerator."));
    m_numerator = lineBox(this, QStringLiteral("txtnum"));
    numeratorLabel->setBuddy(m_numerator);
    // The fraction bar between the two fields.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Line1"));
    // A horizontal line, placed between the numerator and denominator boxes in the layout below.
    bar->setFrameShape(QFrame::HLine);
    auto *denominatorLabel = label(this, QStringLiteral("Label4"), QStringLiteral("Please define the denominator."));
    m_denominator = lineBox(this, QStringLiteral("txtdenom"));
    denominatorLabel->setBuddy(m_denominator);
    auto *add = button(this, QStringLiteral("Command1"), QStringLiteral("Add"));
    connect(add, &QPushButton::clicked, this, &FractionWindow::add);

    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : std::initializer_list<QWidget *>{title, intro, numeratorLabel, m_numerator, bar,
                                                       denominatorLabel, m_denominator})
        layout->addWidget(w);
    layout->addStretch();
    layout->addWidget(add, 0, Qt::AlignRight);
}

void FractionWindow::add()
{
    // Both boxes go to the markup as typed, empty or not, and the window then refreshes the
    // preview and closes.
    write(Target::Caret, ListMarkup::fraction(m_numerator->text(), m_denominator->text()));
    refreshPreview();
    close();
}
