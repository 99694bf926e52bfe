#include "shell/editor/sourceview.h"

#include "shell/editor/sourceeditor.h"

#include <QColor>
#include <utility>

SourceView::SourceView(SourceEditor *editor) : QObject(editor), m_editor(editor)
{
    editor->setCaretLineVisible(true);
    editor->setCaretLineBackgroundColor(caretLineColour());
    editor->send(QsciScintillaBase::SCI_SETCARETLINEVISIBLEALWAYS, 1);

    // The range grows to the widest line drawn; on its own it never shrinks.
    editor->send(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    connect(editor, &SourceEditor::contentChanged, this, [this] {
        // Once the operation is over: a whole new text is first put in and
        // then scrolled to its start.
        if (std::exchange(m_fitPending, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_fitPending = false;
                fitScrollWidth();
            },
            Qt::QueuedConnection);
    });
}

const QColor &SourceView::caretLineColour()
{
    static const QColor colour(0xE6, 0xEE, 0xFA);
    return colour;
}

void SourceView::wrapLongLines(bool wrap)
{
    m_editor->setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // The wrapper keeps the layout of every line it wrapped for as long as
    // the text lives: ten times the page's size in memory, and the whole
    // set checked again at every keystroke. The lines of a few screens are
    // kept instead; a line scrolled into view again is laid out anew, in
    // well under a millisecond.
    m_editor->send(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
    // A wrapped line continues under its own start, so that it reads as
    // one line.
    m_editor->setWrapIndentMode(QsciScintilla::WrapIndentSame);
    fitScrollWidth();
}

bool SourceView::longLinesWrapped() const
{
    return m_editor->wrapMode() != QsciScintilla::WrapNone;
}

void SourceView::fitScrollWidth()
{
    // What is in view now stays reachable; the tracking adds the width of
    // every line drawn from here on.
    const long offset = m_editor->send(QsciScintillaBase::SCI_GETXOFFSET);
    const long shown = m_editor->viewport()->width();
    const long width = offset > 0 ? offset + shown : 1;
    m_editor->send(QsciScintillaBase::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(width));
}
