#pragma once

#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class ImageOperations;
class QLineEdit;
class QRadioButton;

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

// "Form Image Creator": a picture that submits the form when clicked.
class ImageButtonWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form10";
    static ImageButtonWindow *open(PageHost &host);

private:
    explicit ImageButtonWindow(PageHost &host);
    void addImage();

    ImageOperations *m_images;
    QLineEdit *m_location;
    QLineEdit *m_height;
    QLineEdit *m_width;
    QLineEdit *m_name;
    SnippetKit::AlignmentFrame *m_alignment;
};
