#pragma once

// Driving the Home Page Wizard from its first page to its last, as a user
// would: on each page some fields filled, then its forward button clicked.
#include "tests/support/controls.h"
#include "wizard/homepage.h"

#include <QHash>

namespace TestSupport {

// One thing done on a page: text typed into a box, or a control clicked.
struct PageAction
{
    enum Kind { Type, Click } kind;
    QString control;
    QString text;
};
inline PageAction typeInto(const QString &control, const QString &text)
{
    return {PageAction::Type, control, text};
}
inline PageAction clickOn(const QString &control)
{
    return {PageAction::Click, control, QString()};
}

// What is done on each page, by its window; pages not named are passed with
// their fields as they open.
using PageActions = QHash<QString, QList<PageAction>>;

// Goes from the open first page through every page of the chain, each left
// by its forward button, and checks that each page closes on the way and
// that the last one leaves no page open. Returns the pages passed.
inline QStringList runThroughWizard(const PageActions &actions)
{
    QStringList passed;
    QString window = QStringLiteral("Form11");
    while (!window.isEmpty()) {
        QWidget *page = openWindow(window);
        if (!page) {
            qWarning("The wizard page %s is not open", qPrintable(window));
            return passed;
        }
        for (const PageAction &a : actions.value(window)) {
            if (a.kind == PageAction::Type)
                type(page, a.control, a.text);
            else
                click(page, a.control);
        }
        const Wizard::Page &row = Wizard::pageOf(Wizard::homePage(), window);
        click(page, row.forward.name);
        if (openWindow(window)) {
            qWarning("The wizard page %s stayed open", qPrintable(window));
            return passed;
        }
        passed << window;
        window = row.forwardTarget;
    }
    return passed;
}

inline QStringList allWizardPages()
{
    QStringList pages;
    for (const Wizard::Page &p : Wizard::homePage())
        pages << p.window;
    return pages;
}

} // namespace TestSupport
