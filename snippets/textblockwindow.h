#pragma once

#include "shell/windowkit.h"
#include "snippets/snippetkit.h"
#include "snippets/textblock.h"

#include <functional>

class MainWindow;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;

// The five windows that write a text block: "Add Text" from the menu, the
// table builder's cell window and three wizard pages. They share every
// control and the generator, and differ only in the few things of Page.
class TextBlockWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    enum class Kind { AddText, TableCell, WizardText, WizardCaption, WizardClosing };

    // What the window that opens a page does after its block and on
    // "<< Back": the table builder closes its cell, a wizard page shows the
    // next or the previous page. The window closes itself afterwards.
    struct Hooks
    {
        std::function<void(MainWindow &)> finish;
        std::function<void(MainWindow &)> back;
    };

    // Shows the window of that kind, or brings the open one to the front
    // with its fields (and the hooks it was opened with) as they are.
    static TextBlockWindow *open(MainWindow &main, Kind kind, Hooks hooks = {});

private:
    struct Page
    {
        QString name;
        QString caption;
        QString addCaption;
        SnippetKit::Target target;
        // A wizard page: "<< Back", and only emphasis, alignment and text
        // can be changed.
        bool wizard;
    };
    static const Page &page(Kind kind);

    TextBlockWindow(MainWindow &main, const Page &page, Hooks hooks);
    TextBlock::Options options() const;
    void addText();
    void goBack();

    MainWindow &m_main;
    const Page &m_page;
    Hooks m_hooks;
    QCheckBox *m_addLine;
    QCheckBox *m_paragraph;
    QCheckBox *m_blockquote;
    QCheckBox *m_italic;
    QCheckBox *m_underline;
    QCheckBox *m_bold;
    QCheckBox *m_noEnding;
    QComboBox *m_size;
    SnippetKit::AlignmentFrame *m_alignment;
    QPlainTextEdit *m_text;
};
