#pragma once

#include "snippets/snippetwindow.h"

class QLineEdit;

// "Combo box Addition": a drop-down list of a form, one option per "Add
// Item", closed by "Exit This Particular Screen".
class ComboBoxWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form5";
    static ComboBoxWindow *open(PageHost &host);

private:
    explicit ComboBoxWindow(PageHost &host);
    void addItem();
    void exitScreen();

    // Each opening of the window starts a new list; its opening tag goes
    // with the first item.
    bool m_selectOpened = false;
    QLineEdit *m_name;
    QLineEdit *m_item;
    QLineEdit *m_following;
    QLineEdit *m_value;
};
