#pragma once

#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"
#include "markup/tablemarkup.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Insert Table": writes a table into the source fragment by fragment, at
// the caret, as the user clicks. The window keeps only the counters, the
// alignment recorded by "Set Properties" and whether a new row was begun;
// the table itself is in the source from the first click on.
class TableWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form37";
    // Opening writes "<table>" at the caret; bringing an open builder to
    // the front writes nothing.
    static TableWindow *open(PageHost &host);

private:
    // The links of the builder's two cell windows. They find the builder
    // closed when the user has closed it in the meantime.
    // The picture cell: the text replaces the open builder's cell box.
    // False when no builder is open.
    static bool fillCellText(const QString &text);
    // The text cell that "More Options" opened: "</td>" at the caret, and
    // the open builder (if any) counts a first column.
    static void finishCell(PageHost &host);

    explicit TableWindow(PageHost &host);
    void setProperties();
    void addText();
    void newRow();
    void moreOptions();
    void complete();
    void showCounters();
    TableMarkup::Alignment chosenAlignment() const;

    int m_rows = 1;
    int m_columns = 0;
    bool m_firstRowDone = false;
    TableMarkup::Alignment m_alignmentWord = TableMarkup::Alignment::Unset;
    QLineEdit *m_item;
    SnippetKit::AlignmentFrame *m_alignment;
    QListWidget *m_border;
    QListWidget *m_padding;
    QListWidget *m_spacing;
    QPushButton *m_setProperties;
    QLabel *m_rowCounter;
    QLabel *m_columnCounter;
};
