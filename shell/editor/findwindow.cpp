/*
 * Builds the modeless Find and Replace window over a SourceEditor and turns its buttons, Enter in
 * either field and Escape into four actions. Each action first checks through askForText that an
 * editor and a search text exist. It then hands a Search built from the field and the two boxes to
 * the editor, and report (or replaceAll itself) turns the result into the status line. The editor
 * is held through a QPointer, so the window can outlive it.
 */
#include "shell/editor/findwindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Returns the widget it was given, so that a widget can be created, named and stored in one
// expression.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

FindWindow::FindWindow(SourceEditor *editor, QWidget *parent)
    : ToolWindow(QLatin1String(kName), QStringLiteral("Find and Replace"), 6600, 2280, parent), m_editor(editor)
{
    auto *findLabel = named(new QLabel(QStringLiteral("Fi&nd what:"), this), "lblFind");
    m_find = named(new QLineEdit(this), "txtFind");
    // The ampersand in the label's text gives it a mnemonic, and the buddy is the field that
    // mnemonic moves the focus to.
    findLabel->setBuddy(m_find);
    auto *replaceLabel = named(new QLabel(QStringLiteral("Re&place with:"), this), "lblReplace");
    m_replace = named(new QLineEdit(this), "txtReplace");
    replaceLabel->setBuddy(m_replace);
    m_matchCase = named(new QCheckBox(QStringLiteral("Match &case"), this), "chkMatchCase");
    m_wholeWord = named(new QCheckBox(QStringLiteral("&Whole word"), this), "chkWholeWord");
    m_status = named(new QLabel(this), "lblFindStatus");
    m_status->setWordWrap(true);

    auto *next = named(new QPushButton(QStringLiteral("Find &Next"), this), "cmdFindNext");
    auto *previous = named(new QPushButton(QStringLiteral("Find Pre&vious"), this), "cmdFindPrevious");
    auto *replaceOne = named(new QPushButton(QStringLiteral("&Replace"), this), "cmdReplace");
    auto *replaceEvery = named(new QPushButton(QStringLiteral("Replace &All"), this), "cmdReplaceAll");
    auto *close = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    connect(next, &QPushButton::clicked, this, &FindWindow::findNext);
    connect(previous, &QPushButton::clicked, this, &FindWindow::findPrevious);
    connect(replaceOne, &QPushButton::clicked, this, &FindWindow::replace);
    connect(replaceEvery, &QPushButton::clicked, this, &FindWindow::replaceAll);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Enter searches on, Escape puts the window away.
    connect(m_find, &QLineEdit::returnPressed, this, &FindWindow::findNext);
    // Enter in the replacement field replaces the selected match and selects the next one, as the
    // Replace button does.
    connect(m_replace, &QLineEdit::returnPressed, this, &FindWindow::replace);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1);
    auto *options = new QHBoxLayout;
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addStretch();
    fields->addLayout(options, 2, 1);
    fields->addWidget(m_status, 3, 0, 1, 2);
    fields->setRowStretch(4, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {next, previous, replaceOne, replaceEvery, close})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    // A selection on one line is what the user most likely looks for.
    if (m_editor) {
        const QString selected = m_editor->selectedSourceText();
        // Both line-break characters are tested, so a selection holding a bare CR is not copied
        // into the one-line field either.
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
            m_find->setText(selected);
    }
    // With the prefilled text selected, the first keystroke replaces it; the focus proxy sends the
    // window's focus to the find field.
    m_find->selectAll();
    setFocusProxy(m_find);
}

SourceEditor::Search FindWindow::search() const
{
    return {m_find->text(), m_matchCase->isChecked(), m_wholeWord->isChecked()};
}

bool FindWindow::askForText()
{
    // Once the editor is destroyed the QPointer reads null, and every action then does nothing,
    // without a message.
    if (!m_editor)
        return false;
    // Nothing is sent to the editor for an empty search; the status line asks for text instead.
    if (m_find->text().isEmpty()) {
        m_status->setText(QStringLiteral("Type the text to find."));
        m_find->setFocus();
        return false;
    }
    return true;
}

void FindWindow::report(SourceEditor::Found found, bool forward)
{
    switch (found) {
    case SourceEditor::Found::Yes:
        m_status->clear();
        break;
    case SourceEditor::Found::AfterWrapping:
        // AfterWrapping means that nothing lay between the selection and that end of the text, so
        // the match came from the other end.
        m_status->setText(forward ? QStringLiteral("Passed the end of the page; went on from the start.")
                                  : QStringLiteral("Passed the start of the page; went on from the end."));
        break;
    case SourceEditor::Found::No:
        // For a search text of foo this reads "foo" was not found, in quotes.
        m_status->setText(QStringLiteral("\"%1\" was not found.").arg(m_find->text()));
        break;
    }
}

void FindWindow::findNext()
{
    if (askForText())
        report(m_editor->find(search(), true), true);
}

void FindWindow::findPrevious()
{
    if (askForText())
        report(m_editor->find(search(), false), false);
}

void FindWindow::replace()
{
    if (askForText())
        report(m_editor->replaceAndFindNext(search(), m_replace->text()), true);
}

void FindWindow::replaceAll()
{
    if (!askForText())
        return;
    const int count = m_editor->replaceAll(search(), m_replace->text());
    // No match reuses the not-found message; otherwise the count is shown, singular for 1 and, for
    // 3, "3 replacements made."
    if (count == 0)
        report(SourceEditor::Found::No, true);
    else
        m_status->setText(count == 1 ? QStringLiteral("1 replacement made.")
                                     : QStringLiteral("%1 replacements made.").arg(count));
}
