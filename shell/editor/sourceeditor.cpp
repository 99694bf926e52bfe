#include "shell/editor/sourceeditor.h"

#include "shell/editor/pagelexer.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <utility>

namespace {
// The editor component's own accessibility support converts the caret's
// byte position into a character offset by counting every character from
// the start of the text, at every keystroke and caret move: tens of
// milliseconds on a large page. Qt builds an accessible for every widget that
// is shown, whether an assistive tool listens or not, so the costly one is
// kept for when one does.
QAccessibleInterface *plainAccessibleWhileNoToolListens(const QString &className, QObject *object)
{
    if (className != QLatin1String("SourceEditor") || QAccessible::isActive())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
}
} // namespace

long SourceEditor::send(unsigned int message, unsigned long w, long l) const
{
    return SendScintilla(message, w, l);
}

SourceEditor::ChangeScope::ChangeScope(SourceEditor *editor) : m_editor(editor)
{
    ++m_editor->m_scopeDepth;
}

SourceEditor::ChangeScope::~ChangeScope()
{
    if (--m_editor->m_scopeDepth == 0 && m_editor->m_changedInScope) {
        m_editor->m_changedInScope = false;
        m_editor->changeDone();
    }
}

SourceEditor::SourceEditor(QWidget *parent) : QsciScintilla(parent)
{
    m_burstPause.setSingleShot(true);
    connect(&m_burstPause, &QTimer::timeout, this, [this] { closeUndoGroup(); });
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(plainAccessibleWhileNoToolListens);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setObjectName(QStringLiteral("txtcode"));
    setUtf8(true);
    setEolMode(QsciScintilla::EolWindows);
    setEolVisibility(false);
    setLexer(new PageLexer(this));
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    updateMarginWidth();
    setWrapMode(QsciScintilla::WrapNone);
    // The editor shows no notes under its lines. With notes shown (the
    // wrapper's default) the component lays out every line of a text it
    // takes in, to learn its height, before it returns: seconds for a big
    // page with long lines wrapped. Without them only the lines in view are
    // wrapped at once, and the rest when the program is idle.
    setAnnotationDisplay(QsciScintilla::AnnotationHidden);
    // The component lays a changed line out anew from its start at every
    // keystroke, measuring each piece of text between two changes of colour.
    // A minified page is one line of megabytes; with room for many pieces
    // the repeated tags and words are measured once, not at every keystroke
    // (about three times faster there; a few megabytes of memory at most).
    send(SCI_SETPOSITIONCACHE, kPositionCacheEntries);
    send(SCI_SETHSCROLLBAR, 1);
    send(SCI_SETVSCROLLBAR, 1);

    // Cut, Copy and Paste, Undo, Redo and Select All belong to the main
    // window's menu, which acts on this editor whatever has the focus; the
    // editor's own bindings would catch the keys first and convert line
    // breaks on paste.
    const QKeyCombination menuKeys[] = {Qt::CTRL | Qt::Key_X,      Qt::CTRL | Qt::Key_C,
                                        Qt::CTRL | Qt::Key_V,      Qt::SHIFT | Qt::Key_Delete,
                                        Qt::CTRL | Qt::Key_Insert, Qt::SHIFT | Qt::Key_Insert,
                                        Qt::CTRL | Qt::Key_Z,      Qt::CTRL | Qt::Key_Y,
                                        Qt::CTRL | Qt::Key_A};
    for (const QKeyCombination combination : menuKeys) {
        const int key = combination.toCombined();
        if (QsciCommand *command = standardCommands()->boundTo(key)) {
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }

    // The editor component reports every insertion and deletion after the
    // fact with the character offset of its position, which it finds by
    // counting every character from the start of the text: tens of
    // milliseconds per keystroke on a large page. Only the notices that come
    // before a change are asked for; they announce the same changes.
    // The marks on the steps that replaced the whole page are told of when
    // undone or redone.
    send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_CONTAINER);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int token, int) {
                if ((type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) && length > 0)
                    onTextChanged(position);
                else if (type & SC_MOD_CONTAINER)
                    m_markCrossed = token;
            });
}

void SourceEditor::onTextChanged(qsizetype position)
{
    // A change of its own ends what could be redone.
    if (!m_inHistory && !m_undoneSteps.isEmpty()) {
        for (const std::optional<int> &mark : std::as_const(m_undoneSteps)) {
            if (mark)
                m_replacements.remove(*mark);
        }
        m_undoneSteps.clear();
    }
    emit aboutToChange(position);
    // The change is announced before it is made: tell of it once it is
    // done, at the end of the operation or key press, or else (the editor's
    // own context menu, a middle-click paste) as soon as control returns to
    // the event loop.
    if (m_scopeDepth > 0) {
        m_changedInScope = true;
        return;
    }
    if (m_writePending)
        return;
    m_writePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_writePending = false;
            changeDone();
        },
        Qt::QueuedConnection);
}

void SourceEditor::changeDone()
{
    updateMarginWidth();
    emit contentChanged();
}

void SourceEditor::caretToStart()
{
    send(SCI_GOTOPOS, 0);
    send(SCI_SETFIRSTVISIBLELINE, 0);
    send(SCI_SETXOFFSET, 0);
}

void SourceEditor::updateMarginWidth()
{
    const long lines = send(SCI_GETLINECOUNT);
    const int digits = QString::number(lines).size() + 1;
    if (digits != m_marginDigits) {
        m_marginDigits = digits;
        setMarginWidth(0, QString(digits, QLatin1Char('9')));
    }
}

void SourceEditor::groupUndoUntilIdle()
{
    // What the program writes is never part of a burst of typing.
    if (m_burstOpen)
        closeUndoGroup();
    if (m_undoGroupOpen)
        return;
    m_undoGroupOpen = true;
    send(SCI_BEGINUNDOACTION);
    // A burst begun meanwhile has closed this step and lasts to its pause.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_burstOpen)
                closeUndoGroup();
        },
        Qt::QueuedConnection);
}

void SourceEditor::closeUndoGroup()
{
    if (!m_undoGroupOpen)
        return;
    m_undoGroupOpen = false;
    m_burstOpen = false;
    m_burstPause.stop();
    send(SCI_ENDUNDOACTION);
}

void SourceEditor::undo()
{
    ChangeScope scope(this);
    closeUndoGroup();
    if (!send(SCI_CANUNDO))
        return;
    m_inHistory = true;
    m_markCrossed.reset();
    QsciScintilla::undo();
    const std::optional<int> mark = std::exchange(m_markCrossed, std::nullopt);
    // The step is undone whole before the text it replaced the page with is
    // cut off: the history may not be changed while it is being replayed.
    if (mark)
        onMarkCrossed(*mark, true);
    m_undoneSteps.append(mark);
    m_inHistory = false;
}

void SourceEditor::redo()
{
    ChangeScope scope(this);
    closeUndoGroup();
    if (!send(SCI_CANREDO))
        return;
    m_inHistory = true;
    // The text goes back first, so that the step finds the page as it was.
    if (!m_undoneSteps.isEmpty()) {
        if (const std::optional<int> mark = m_undoneSteps.takeLast())
            onMarkCrossed(*mark, false);
    }
    QsciScintilla::redo();
    m_markCrossed.reset();
    m_inHistory = false;
}

void SourceEditor::onMarkCrossed(int mark, bool undoing)
{
    const auto found = m_replacements.find(mark);
    if (found == m_replacements.end())
        return;
    Replacement &replacement = found.value();
    send(SCI_SETUNDOCOLLECTION, 0);
    if (undoing) {
        // The former page is back, and the text that replaced it follows it.
        const qsizetype from = sourceSize() - replacement.length;
        replacement.undone = QByteArray(rangeData(from, replacement.length), replacement.length);
        send(SCI_DELETERANGE, static_cast<unsigned long>(from), static_cast<long>(replacement.length));
    } else {
        makeRoom(replacement.undone.size());
        if (!replacement.undone.isEmpty())
            SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(replacement.undone.size()),
                          replacement.undone.constData());
        replacement.undone = QByteArray();
    }
    send(SCI_SETUNDOCOLLECTION, 1);
}

void SourceEditor::selectWholeText()
{
    send(SCI_SELECTALL);
}

long SourceEditor::searchBytes(const Search &search, long from, long to, long *end)
{
    const QByteArray what = search.text.toUtf8();
    int flags = 0;
    if (search.matchCase)
        flags |= SCFIND_MATCHCASE;
    if (search.wholeWord)
        flags |= SCFIND_WHOLEWORD;
    send(SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    send(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long found = SendScintilla(SCI_SEARCHINTARGET, static_cast<unsigned long>(what.size()), what.constData());
    if (found >= 0)
        *end = send(SCI_GETTARGETEND);
    return found;
}

SourceEditor::Found SourceEditor::find(const Search &search, bool forward)
{
    if (search.text.isEmpty())
        return Found::No;
    const long length = send(SCI_GETLENGTH);
    const long selStart = send(SCI_GETSELECTIONSTART);
    const long selEnd = send(SCI_GETSELECTIONEND);
    Found found = Found::Yes;
    long end = 0;
    long start = forward ? searchBytes(search, selEnd, length, &end) : searchBytes(search, selStart, 0, &end);
    if (start < 0) {
        found = Found::AfterWrapping;
        start = forward ? searchBytes(search, 0, length, &end) : searchBytes(search, length, 0, &end);
    }
    if (start < 0)
        return Found::No;
    // The caret goes to the end the search moves towards.
    if (forward)
        send(SCI_SETSEL, static_cast<unsigned long>(start), end);
    else
        send(SCI_SETSEL, static_cast<unsigned long>(end), start);
    return found;
}

SourceEditor::Found SourceEditor::replaceAndFindNext(const Search &search, const QString &replacement)
{
    if (search.text.isEmpty())
        return Found::No;
    const long selStart = send(SCI_GETSELECTIONSTART);
    const long selEnd = send(SCI_GETSELECTIONEND);
    long end = 0;
    if (selStart != selEnd && searchBytes(search, selStart, selEnd, &end) == selStart && end == selEnd) {
        const QByteArray bytes = replacement.toUtf8();
        ChangeScope scope(this);
        groupUndoUntilIdle();
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
        send(SCI_GOTOPOS, static_cast<unsigned long>(selStart + bytes.size()));
    }
    return find(search, true);
}

int SourceEditor::replaceAll(const Search &search, const QString &replacement)
{
    if (search.text.isEmpty())
        return 0;
    const QByteArray bytes = replacement.toUtf8();
    ChangeScope scope(this);
    int count = 0;
    long from = 0;
    long end = 0;
    long last = -1;
    while (searchBytes(search, from, send(SCI_GETLENGTH), &end) >= 0) {
        if (count++ == 0)
            groupUndoUntilIdle();
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
        last = from = send(SCI_GETTARGETEND);
    }
    if (last >= 0)
        send(SCI_GOTOPOS, static_cast<unsigned long>(last));
    return count;
}

void SourceEditor::InsertAtCaret(const QString &snippet)
{
    const QByteArray bytes = snippet.toUtf8();
    const long start = send(SCI_GETSELECTIONSTART);
    const long end = send(SCI_GETSELECTIONEND);
    if (bytes.isEmpty() && start == end)
        return; // no change, nothing to write
    ChangeScope scope(this);
    groupUndoUntilIdle();
    send(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    send(SCI_GOTOPOS, static_cast<unsigned long>(start + bytes.size()));
}

bool SourceEditor::replaceBytes(qsizetype from, qsizetype length, const QByteArray &utf8)
{
    if (from < 0 || length < 0 || from + length > sourceSize())
        return false;
    if (length == 0 && utf8.isEmpty())
        return true;
    ChangeScope scope(this);
    // Its own step: a deletion and an insertion that undo together, never
    // joined to what the program wrote before.
    closeUndoGroup();
    groupUndoUntilIdle();
    send(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), static_cast<long>(from + length));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    send(SCI_GOTOPOS, static_cast<unsigned long>(from + utf8.size()));
    return true;
}

bool SourceEditor::replaceBytesTyped(qsizetype from, qsizetype length, const QByteArray &utf8)
{
    if (from < 0 || length < 0 || from + length > sourceSize())
        return false;
    if (length == 0 && utf8.isEmpty())
        return true;
    ChangeScope scope(this);
    if (!m_burstOpen) {
        closeUndoGroup();
        m_undoGroupOpen = true;
        m_burstOpen = true;
        send(SCI_BEGINUNDOACTION);
    }
    m_burstPause.start(kBurstPauseMs);
    send(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), static_cast<long>(from + length));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    send(SCI_GOTOPOS, static_cast<unsigned long>(from + utf8.size()));
    return true;
}

void SourceEditor::makeRoom(qsizetype bytes)
{
    // The editor's buffer grows to fit exactly what is put into it; the first
    // keystroke after a large page came in would then copy the whole page
    // to a larger buffer. Room is made for a good deal of typing at once.
    const qsizetype wanted = sourceSize() + bytes;
    send(SCI_ALLOCATE, static_cast<unsigned long>(wanted + wanted / 16 + 4096));
}

void SourceEditor::AppendBytes(const QByteArray &utf8)
{
    ChangeScope scope(this);
    groupUndoUntilIdle();
    makeRoom(utf8.size());
    if (!utf8.isEmpty())
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    caretToStart();
}

void SourceEditor::AppendToSource(const QString &snippet)
{
    AppendBytes(snippet.toUtf8());
}

void SourceEditor::SetSourceBytes(const QByteArray &utf8)
{
    {
        ChangeScope scope(this);
        // A step of its own to undo: Open and New replace the page without a
        // question, and Undo is how the user gets the former page back. What
        // the same command writes next (New's "<html>") joins it.
        closeUndoGroup();
        replaceWholeText(utf8);
    }
    caretToStart();
    emit sourceReplaced();
}

void SourceEditor::replaceWholeText(const QByteArray &utf8)
{
    const qsizetype former = sourceSize();
    // The new text goes in after the former page, unrecorded; then the
    // former page is taken away in a recorded step that carries the mark.
    makeRoom(utf8.size());
    if (!utf8.isEmpty()) {
        send(SCI_SETUNDOCOLLECTION, 0);
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
        send(SCI_SETUNDOCOLLECTION, 1);
    }
    groupUndoUntilIdle();
    const int mark = m_nextMark++;
    m_replacements.insert(mark, Replacement{utf8.size(), QByteArray()});
    send(SCI_ADDUNDOACTION, static_cast<unsigned long>(mark), 0); // never joined to another step
    if (former > 0)
        send(SCI_DELETERANGE, 0, static_cast<long>(former));
}

void SourceEditor::SetSourceText(const QString &text)
{
    SetSourceBytes(text.toUtf8());
}

const char *SourceEditor::sourceData() const
{
    return reinterpret_cast<const char *>(send(SCI_GETCHARACTERPOINTER));
}

qsizetype SourceEditor::sourceSize() const
{
    return send(SCI_GETLENGTH);
}

QByteArray SourceEditor::sourceBytes() const
{
    return QByteArray(sourceData(), sourceSize());
}

const char *SourceEditor::rangeData(qsizetype from, qsizetype length) const
{
    return reinterpret_cast<const char *>(
        send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), static_cast<long>(length)));
}

qsizetype SourceEditor::bytePosition(qsizetype characterOffset) const
{
    const long pos = send(SCI_POSITIONRELATIVE, 0, static_cast<long>(characterOffset));
    // Past the end the editor answers 0; clamp to the end instead.
    if (pos == 0 && characterOffset > 0)
        return sourceSize();
    return pos;
}

qsizetype SourceEditor::caretPosition() const
{
    return send(SCI_COUNTCHARACTERS, 0, send(SCI_GETCURRENTPOS));
}

qsizetype SourceEditor::selectionLength() const
{
    return send(SCI_COUNTCHARACTERS, static_cast<unsigned long>(send(SCI_GETSELECTIONSTART)),
               send(SCI_GETSELECTIONEND));
}

QString SourceEditor::selectedSourceText() const
{
    const long start = send(SCI_GETSELECTIONSTART);
    const long end = send(SCI_GETSELECTIONEND);
    return QString::fromUtf8(sourceData() + start, end - start);
}

void SourceEditor::setCaretSelection(qsizetype start, qsizetype length)
{
    const qsizetype from = bytePosition(start);
    const qsizetype to = bytePosition(start + length);
    // The caret stands at the start of the selected run.
    send(SCI_SETSEL, static_cast<unsigned long>(to), static_cast<long>(from));
}

// What the user does by hand is never part of a step the program began.
void SourceEditor::keyPressEvent(QKeyEvent *event)
{
    closeUndoGroup();
    ChangeScope scope(this);
    QsciScintilla::keyPressEvent(event);
}

void SourceEditor::inputMethodEvent(QInputMethodEvent *event)
{
    closeUndoGroup();
    ChangeScope scope(this);
    QsciScintilla::inputMethodEvent(event);
}

void SourceEditor::dropEvent(QDropEvent *event)
{
    closeUndoGroup();
    ChangeScope scope(this);
    QsciScintilla::dropEvent(event);
}

QMenu *SourceEditor::contextMenuFor(qsizetype position)
{
    QMenu *menu = createStandardContextMenu();
    emit contextMenuBuilding(menu, position);
    return menu;
}

void SourceEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // The margins have menus of their own, or none.
    if (!contextMenuNeeded(event->x(), event->y()))
        return;
    const qsizetype position = event->reason() == QContextMenuEvent::Mouse
                                   ? send(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(event->x()),
                                               event->y())
                                   : send(SCI_GETCURRENTPOS);
    QMenu *menu = contextMenuFor(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
