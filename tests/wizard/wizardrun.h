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

// Every option of every page taken, every field filled with correctly spelt
// English: the page of such a run holds all that the wizard can write.
inline PageActions everyOption()
{
    return {
        {"Form12",
         {typeInto("txttitle", "Our Family Home"), typeInto("txtbcolor", "#FFFFFF"), typeInto("txttextcolor", "black"),
          typeInto("txtlinkcolor", "blue"), typeInto("txtvisitedlinkcolor", "purple"), typeInto("txtalink", "red"),
          typeInto("txtbgsound", "sounds/birds.mid"), typeInto("txtbgimage", "images/leaves.gif")}},
        {"Form13", {typeInto("txtheader", "Welcome to our home page")}},
        {"Form14", {clickOn("Check1")}},
        {"Form17",
         {clickOn("chkBold"), clickOn("chkItalic"), clickOn("chkunderline"), clickOn("Optcenter"),
          typeInto("txttext", "This page tells you about our family and our garden")}},
        {"Form19",
         {typeInto("txtimgloc", "images/garden.jpg"), typeInto("txtheight", "50"), typeInto("txtwidth", "100"),
          clickOn("Optright")}},
        {"Form21",
         {clickOn("chkBold"), clickOn("chkItalic"), clickOn("chkunderline"),
          typeInto("txttext", "Our garden in the spring"), clickOn("Optcenter")}},
        {"Form23",
         {typeInto("txtlinkto", "http://www.example.com/recipes.html"), typeInto("txtlinkname", "Favorite recipes"),
          clickOn("cmdAddLink"), typeInto("txtlinkto", "http://www.example.org/"),
          typeInto("txtlinkname", "Our friends"), clickOn("Optcenter"), clickOn("cmdAddLink")}},
        {"Form24", {clickOn("Check1")}},
        {"Form25", {clickOn("Check1"), typeInto("txtcgi", "/cgi-bin/survey.pl")}},
        {"Form27",
         {clickOn("chkBold"), clickOn("chkItalic"), clickOn("chkunderline"), clickOn("Optright"),
          typeInto("txttext", "Thank you for visiting")}},
        {"Form29",
         {typeInto("txtaddress", "jane@example.com"), typeInto("txtname", "Jane Smith"), clickOn("Optcenter")}},
        {"Form30", {typeInto("txtcopyright", "Copyright 2024 Jane Smith")}},
    };
}

inline QStringList allWizardPages()
{
    QStringList pages;
    for (const Wizard::Page &p : Wizard::homePage())
        pages << p.window;
    return pages;
}

} // namespace TestSupport
