#pragma once

#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class QLineEdit;

// The windows that write an anchor from an address and a link text: "Link
// Creator" and "E-mail Link Creator" from the menu, and their wizard twins
// "Link Adder" and "Contact Information Creator". They share their controls
// and their steps, and differ only in the few things of Page.
class LinkWindow : public SnippetWindow
{
    Q_OBJECT
public:
    enum class Kind { Hyperlink, EmailLink, WizardLinks, WizardContact };

    // Shows the window of that kind, or brings the open one to the front
    // with its fields (and the links it was opened with) as they are. A
    // wizard page runs the finish link on its forward button ("Next >>" of
    // "Link Adder", "Submit Link >>" of the contact page) and the back link
    // on "<< Back".
    static LinkWindow *open(PageHost &host, Kind kind, Links links = {});

    // What tells the two pairs of twins apart: the controls' names and
    // captions. Declared here for the table in the source file.
    struct Fields;

private:
    enum class Markup { Hyperlink, EmailLink, ContactLine };
    // After the add button: close (after the finish link), or stay open for
    // another link.
    enum class AfterAdd { Finish, StayOpen };
    struct Page
    {
        QString name;
        QString caption;
        const Fields &fields;
        QString addCaption;
        Markup markup;
        Target target;
        AfterAdd afterAdd;
        // A wizard page: the name of its "<< Back" button, what becomes of
        // the page after it, and the name of a separate "Next >>" button
        // (empty: none). A wizard page offers no link without a paragraph.
        QString backName;
        Then afterBack;
        QString nextName;
    };
    static const Page &page(Kind kind);

    LinkWindow(PageHost &host, const Page &page, Links links);
    void addLink();

    const Page &m_page;
    QLineEdit *m_target;
    QLineEdit *m_text;
    SnippetKit::AlignmentFrame *m_alignment;
};
