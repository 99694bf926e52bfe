#include "shell/editor/editorcompletion.h"

#include "html/htmlscan.h"
#include "shell/editor/sourceeditor.h"

#include <QKeyEvent>

#include <algorithm>

EditorCompletion::EditorCompletion(SourceEditor *editor) : QObject(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("completion"));
    // The items come in the order Completion gives them: an attribute's
    // words as HTML lists them (left, center, right), not sorted.
    m_editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, QsciScintillaBase::SC_ORDER_CUSTOM);
    connect(m_editor, &QsciScintillaBase::SCN_CHARADDED, this, &EditorCompletion::characterAdded);
    connect(m_editor,
            qOverload<const char *, int, int, int, int>(&QsciScintillaBase::SCN_USERLISTSELECTION), this,
            [this](const char *selection, int id, int, int method, int) {
                // The editor takes Enter in an open list for a choice; here
                // Enter is always a new line (see eventFilter).
                if (id == kListId && method != QsciScintillaBase::SC_AC_NEWLINE)
                    accept(QString::fromUtf8(selection));
            });
    m_editor->installEventFilter(this);
}

bool EditorCompletion::isListShown() const
{
    return m_editor->isListActive();
}

bool EditorCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress && isListShown()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Closed first, so that the editor takes the key as it always does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            closeList();
    }
    return false;
}

void EditorCompletion::characterAdded(int character)
{
    // A new line asks for nothing, even inside a tag.
    if (character == '\r' || character == '\n') {
        closeList();
        return;
    }
    const long start = m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (start != caret) {
        closeList();
        return;
    }
    // Where nothing was offered, a word typed on offers nothing either: no
    // name or word of the table is longer than one that matched nothing.
    // That is most of what is typed, and it spares reading the page before
    // the caret at each key.
    const qsizetype size = m_editor->sourceSize();
    const auto isAlnum = [](int c) { return (c >= '0' && c <= '9') || HtmlScan::isAsciiLetter(char(c)); };
    if (m_quietCaret >= 0 && caret == m_quietCaret + 1 && size == m_quietSize + 1 && isAlnum(character)
        && !isListShown()) {
        const char *previous = m_editor->rangeData(caret - 2, 1);
        if (previous && isAlnum(*previous)) {
            m_quietCaret = caret;
            m_quietSize = size;
            return;
        }
    }
    m_quietCaret = -1;
    const qsizetype from = std::max<qsizetype>(0, caret - Completion::kWindow);
    const char *before = m_editor->rangeData(from, caret - from);
    Completion::Offer offer = before ? Completion::at(QByteArrayView(before, caret - from)) : Completion::Offer();
    if (offer.kind == Completion::Kind::None) {
        closeList();
        m_quietCaret = caret;
        m_quietSize = size;
        return;
    }
    m_offer = std::move(offer);
    m_editor->showUserList(kListId, m_offer.items);
}

void EditorCompletion::accept(const QString &item)
{
    closeList();
    const QByteArray prefix = m_offer.prefix;
    const QByteArray chosen = item.toUtf8();
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const char *typed = m_editor->rangeData(caret - prefix.size(), prefix.size());
    // What was typed is kept as typed (its case included); the rest of the
    // item follows it.
    if (!typed || chosen.size() <= prefix.size()
        || QByteArrayView(typed, prefix.size()).compare(chosen.first(prefix.size()), Qt::CaseInsensitive) != 0)
        return;
    m_editor->InsertAtCaret(QString::fromUtf8(chosen.mid(prefix.size())));
    // An end tag goes after the caret: the element's content is typed next.
    if (m_offer.kind == Completion::Kind::EndTag)
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
}

void EditorCompletion::closeList()
{
    if (isListShown())
        m_editor->cancelList();
}
