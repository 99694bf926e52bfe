/*
 * Fraction Adder window: a numerator box over a drawn bar over a denominator box. Its one Add
 * button writes ListMarkup's fraction of the two texts at the caret, refreshes the preview and
 * closes.
 */
#include "snippets/fractionwindow.h"

#include "markup/listmarkup.h"
#include "snippets/snippetkit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FractionWindow *FractionWindow::open(PageHost &host)
{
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
    // Each prompt label is the buddy of its box, so the label's mnemonic, if its text has one,
    // moves focus to that box.
    numeratorLabel->setBuddy(m_numerator);
    // The fraction bar between the two fields.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Line1"));
    bar->setFrameShape(QFrame::HLine);
    auto *denominatorLabel = label(this, QStringLiteral("Label4"), QStringLiteral("Please define the denominator."));
    m_denominator = lineBox(this, QStringLiteral("txtdenom"));
    denominatorLabel->setBuddy(m_denominator);
    auto *add = button(this, QStringLiteral("Command1"), QStringLiteral("Add"));
    connect(add, &QPushButton::clicked, this, &FractionWindow::add);

    auto *layout = new QVBoxLayout(this);
    // The order of this list is the top-to-bottom order in the window, with the bar between the
    // two boxes.
    for (QWidget *w : std::initializer_list<QWidget *>{title, intro, numeratorLabel, m_numerator, bar,
                                                       denominatorLabel, m_denominator})
        layout->addWidget(w);
    layout->addStretch();
    // Stretch 0 and right alignment keep the button at its own width in the window's bottom right
    // corner.
    layout->addWidget(add, 0, Qt::AlignRight);
}

void FractionWindow::add()
{
    // The texts go as typed, numerator first; nothing here checks that either is a number or that
    // the denominator is non-zero.
    write(Target::Caret, ListMarkup::fraction(m_numerator->text(), m_denominator->text()));
    refreshPreview();
    close();
}
