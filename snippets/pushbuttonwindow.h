#pragma once

#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class QLineEdit;
class QRadioButton;

// "Push Button or Command Button Setup": a submit or reset button of a form.
class PushButtonWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form6";
    static PushButtonWindow *open(PageHost &host);

private:
    explicit PushButtonWindow(PageHost &host);
    void addButton();

    QLineEdit *m_name;
    QLineEdit *m_caption;
    QRadioButton *m_submit;
    QRadioButton *m_reset;
    SnippetKit::AlignmentFrame *m_alignment;
};
