#pragma once

#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"
#include "markup/textblock.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

// The five windows that write a text block: "Add Text" from the menu, the
// table builder's cell window and three wizard pages. They share every
// control and the generator, and differ only in the few things of Page.
class TextBlockWindow : public SnippetWindow
{
    Q_OBJECT
public:
    enum class Kind { AddText, TableCell, WizardText, WizardCaption, WizardClosing };

    // Shows the window of that kind, or brings the open one to the front
    // with its fields (and the links it was opened with) as they are. The
    // finish link runs once the block and the flag are written, "<< Back"
    // runs the back link; the window closes itself afterwards.
    static TextBlockWindow *open(PageHost &host, Kind kind, Links links = {});

private:
    struct Page
    {
        QString name;
        QString caption;
        QString addCaption;
        Target target;
        // A wizard page: "<< Back", and only emphasis, alignment and text
        // can be changed.
        bool wizard;
    };
    static const Page &page(Kind kind);

    TextBlockWindow(PageHost &host, const Page &page, Links links);
    TextBlock::Options options() const;
    void addText();

    const Page &m_page;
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
