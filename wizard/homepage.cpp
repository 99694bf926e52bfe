/*
 * Builds the wizard's fixed chain of twenty-one rows in forward order, and gives each row the
 * function that opens its window. Rows made with own open a WizardPage, which takes its text and
 * fields from a contents table keyed by the window name. Rows made with twin open a snippet dialog
 * in the kind that serves the wizard. The chain is a function-local static, so the link functions
 * that capture it by reference stay valid for the whole run. stepOf and startHomePage both read
 * this same chain.
 */
#include "wizard/homepage.h"

#include "snippets/imagewindows.h"
#include "snippets/linkwindow.h"
#include "snippets/pagepropertieswindow.h"
#include "snippets/textblockwindow.h"
#include "wizard/pages.h"

namespace Wizard {

namespace {
// A page drawn by WizardPage, which finds its contents by the row's window.
Page own(Page row)
{
    // The window name is captured by value because the row itself is copied into the chain.
    // WizardPage::open uses that name to find both the row and its contents.
    row.open = [window = row.window](PageHost &host, SnippetWindow::Links links) -> QWidget * {
        return WizardPage::open(host, window, std::move(links));
    };
    return row;
}

// A page drawn by a window of the snippet dialogs, of the kind that serves
// the wizard.
template <class Window>
Page twin(Page row, typename Window::Kind kind)
{
    // The kind is captured by value. The same dialog class serves several rows through different
    // kinds; TextBlockWindow, for example, serves Form17, Form21 and Form27.
    row.open = [kind](PageHost &host, SnippetWindow::Links links) -> QWidget * {
        return Window::open(host, kind, std::move(links));
    };
    return row;
}

// Button names repeat across rows with different roles. Command1 moves forward on most pages but
// goes back on the text dialogs (kTextBack), where cmdaddtext moves on.
const Button kBack{"Command2", "<< Back"};
const Button kNext{"Command1", "Next >>"};
const Button kContinue{"Command1", "Continue >>"};
const Button kTextDone{"cmdaddtext", "Done, Continue >>"};
const Button kTextBack{"Command1", "<< Back"};
} // namespace

const Chain &homePage()
{
    using K = PageKind;
    using Text = TextBlockWindow::Kind;
    using Link = LinkWindow::Kind;
    // Built once, on the first call. The order of the rows is the order of stepOf, not the order
    // of the window numbers: Form15 is row 2 and Form12 is row 3.
    static const Chain chain{
        own({"Form11", "Wizard - Step 1", "Home Page Wizard", K::Start, {"cmdNext", "Next Screen >>"}, "Form15",
             {"cmdcancel", "Cancel"}, ""}),
        own({"Form15", "Set Attributes", "Attribute Settings", K::Explanation, kNext, "Form12", kBack, "Form11"}),
        twin<PagePropertiesWindow>({"Form12", "Set Attributes", "", K::Builder, {"cmdSet", "Next >>"}, "Form13",
                                    {"Command3", "<< Back"}, "Form15"},
                                   PagePropertiesWindow::Kind::SetAttributes),
        own({"Form13", "Create Header", "Create Header", K::Builder, {"Command1", "OK >>"}, "Form14", kBack,
             "Form15"}),
        own({"Form14", "Horizontal Line", "Horizontal Line", K::Builder, kContinue, "Form16", kBack, "Form13"}),
        own({"Form16", "Set Text", "Set Text", K::Explanation, kContinue, "Form17", kBack, "Form14"}),
        twin<TextBlockWindow>({"Form17", "Set Text", "", K::Builder, kTextDone, "Form18", kTextBack, "Form15"},
                              Text::WizardText),
        own({"Form18", "Images", "Add Image", K::Explanation, kContinue, "Form19", kBack, "Form17"}),
        twin<ImageWindow>({"Form19", "Image Creator", "", K::Builder, {"cmdimage", "Next >>"}, "Form20",
                           {"Command3", "<< Back"}, "Form18"},
                          ImageWindow::Kind::WizardImage),
        own({"Form20", "Caption", "Caption", K::Explanation, kContinue, "Form21", kBack, "Form19"}),
        twin<TextBlockWindow>({"Form21", "Set Caption", "", K::Builder, kTextDone, "Form22", kTextBack, "Form20"},
                              Text::WizardCaption),
        own({"Form22", "Hot Links", "Links", K::Explanation, kNext, "Form23", kBack, "Form21"}),
        twin<LinkWindow>({"Form23", "Link Adder", "", K::Builder, kNext, "Form24", kBack, "Form22"}, Link::WizardLinks),
        own({"Form24", "Horizontal Line", "Horizontal Line", K::Builder, kNext, "Form25", kBack, "Form23"}),
        own({"Form25", "Add Survey", "Survey", K::Builder, kNext, "Form26", kBack, "Form24"}),
        own({"Form26", "Closing Sentence", "Closing Sentence", K::Explanation, kNext, "Form27", kBack, "Form25"}),
        twin<TextBlockWindow>({"Form27", "Closing Sentence", "", K::Builder, kTextDone, "Form28", kTextBack,
                               "Form26"},
                              Text::WizardClosing),
        own({"Form28", "Contact Information", "Contact Information", K::Explanation, kNext, "Form29", kBack,
             "Form27"}),
        twin<LinkWindow>({"Form29", "Contact Information Creator", "", K::Builder, {"cmdaddemail", "Submit Link >>"},
                          "Form30", {"Command1", "<< Back"}, "Form28"},
                         Link::WizardContact),
        own({"Form30", "Copyright Information", "Copyright Information", K::Builder, kNext, "Form31", kBack,
             "Form29"}),
        own({"Form31", "End", "End", K::End, {"Command1", "Finish"}, "", kBack, "Form30"}),
    };
    // Form31's empty forward target ends the chain, and runThroughWizard stops there.
    return chain;
}

int stepOf(const QString &window)
{
    const Chain &chain = homePage();
    // The position comes from the row's distance from the start of the vector, plus one. Form11
    // gives 1, Form13 (fourth row) gives 4, and Form31 gives 21. An unknown name does not return
    // here, because pageOf stops the program.
    return static_cast<int>(&pageOf(chain, window) - chain.data()) + 1;
}

QWidget *startHomePage(PageHost &host)
{
    // This is always the row "Form11", which is the Start kind, so building it runs the
    // save-and-reset step in WizardPage.
    return showPage(host, homePage(), QStringLiteral("Form11"));
}

} // namespace Wizard
