#pragma once

#include "markup/listmarkup.h"
#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class QLabel;
class QLineEdit;

// "Nubered List" and "Bullet List": a list built one item at a time at the
// end of the source, closed by "Done".
class ListWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static ListWindow *open(PageHost &host, ListMarkup::Kind kind);

private:
    ListWindow(PageHost &host, ListMarkup::Kind kind);
    void addItem();
    void done();

    ListMarkup::Kind m_kind;
    int m_itemNumber = 1;
    // The list's opening tag goes with the first item actually written.
    bool m_firstItem = true;
    QLineEdit *m_item;
    SnippetKit::AlignmentFrame *m_alignment;
    QLabel *m_number;
};
