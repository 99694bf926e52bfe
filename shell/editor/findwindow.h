#pragma once

#include "shell/editor/sourceeditor.h"
#include "shell/kit/windowkit.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;

// `frmFind`, "Find and Replace": a small modeless window that searches the
// source text, selects what it finds and replaces it. It only reads the text
// when a button is pressed, never while the user types into the page.
class FindWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "frmFind";
    FindWindow(SourceEditor *editor, QWidget *parent);

    void findNext();
    void findPrevious();
    void replace();
    void replaceAll();

private:
    SourceEditor::Search search() const;
    // Says how the last search went, or asks for a text when there is none.
    bool askForText();
    void report(SourceEditor::Found found, bool forward);

    QPointer<SourceEditor> m_editor;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QLabel *m_status = nullptr;
};
