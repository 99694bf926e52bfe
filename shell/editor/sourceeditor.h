#pragma once

#include <Qsci/qsciscintilla.h>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>
#include <optional>

class QMenu;

// The source editor `txtcode`: the page's HTML source, the one document of
// the program. It writes no files: it announces every change of its content,
// typed or made by an operation, once it is complete, and the first byte
// each change touches.
//
// Text is held by the editor as UTF-8 bytes; the operations take QStrings
// from the windows, and the fast paths for whole files take bytes.
class SourceEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit SourceEditor(QWidget *parent = nullptr);

    // Text widths the editor component remembers, so that it need not
    // measure them again; see the constructor.
    static constexpr int kPositionCacheEntries = 65536;

    // An editor component message with plain numbers for both parameters
    // (the component's own overloads make a bare number ambiguous).
    long send(unsigned int message, unsigned long w = 0, long l = 0) const;

    // Replaces the selection by the snippet, or inserts it at the caret; the
    // caret ends after the snippet, nothing selected, scrolled into view.
    void InsertAtCaret(const QString &snippet);
    // The text becomes the old text followed by the snippet; caret at the
    // start, nothing selected, scrolled to the first line.
    void AppendToSource(const QString &snippet);
    void AppendBytes(const QByteArray &utf8);
    // The whole text becomes the given text; caret at the start.
    void SetSourceText(const QString &text);
    void SetSourceBytes(const QByteArray &utf8);
    // The bytes [from, from + length) become the given bytes, in one step of
    // undo; the caret ends after them, scrolled into view. False, and no
    // change, when the range is not within the text.
    bool replaceBytes(qsizetype from, qsizetype length, const QByteArray &utf8);
    // The same for typing done elsewhere (in the preview): the changes of
    // one burst, without a pause of kBurstPauseMs, undo as one step, until
    // the user acts in the editor itself.
    bool replaceBytesTyped(qsizetype from, qsizetype length, const QByteArray &utf8);
    static constexpr int kBurstPauseMs = 1000;

    // The editing comforts. Everything the program writes between two user
    // actions (a window's snippet in several pieces, say) undoes in one step;
    // Undo and Redo, from the menu or the editor's own keys and context menu,
    // first end the program's step that is still open, and write the preview
    // copy once.
    void undo() override;
    void redo() override;
    void selectWholeText();

    // Searching the source text, by bytes in the editor's own buffer.
    struct Search
    {
        QString text;
        bool matchCase = false;
        bool wholeWord = false;
    };
    enum class Found { Yes, AfterWrapping, No };
    // Selects the next match after the selection (forward) or the one before
    // it, going round the end of the text when there is none that way.
    Found find(const Search &search, bool forward);
    // When the selection is a match it is replaced; then the next match is
    // selected.
    Found replaceAndFindNext(const Search &search, const QString &replacement);
    // Replaces every match in one step of the content (and of undo); returns
    // how many.
    int replaceAll(const Search &search, const QString &replacement);

    // The raw UTF-8 text, without a copy of it.
    const char *sourceData() const;
    qsizetype sourceSize() const;
    QByteArray sourceBytes() const;
    // The bytes [from, from + length) without a copy; null when the range
    // is not within the text.
    const char *rangeData(qsizetype from, qsizetype length) const;

    // Caret and selection as character offsets (not bytes).
    qsizetype caretPosition() const;
    qsizetype selectionLength() const;
    QString selectedSourceText() const;
    void setCaretSelection(qsizetype start, qsizetype length);

    // The editor's context menu as it shows for the byte position (under the
    // mouse, or the caret when the keyboard opens it), with what the
    // editor's features add through contextMenuBuilding. The caller owns it.
    QMenu *contextMenuFor(qsizetype position);

signals:
    // A change will be made from the byte position on.
    void aboutToChange(qsizetype position);
    // A change of the content is complete: one operation, one key press.
    void contentChanged();
    // The whole text was replaced (a page opened, New, a window that writes
    // the whole page); comes after that change's contentChanged().
    void sourceReplaced();
    // The context menu for the byte position is being built: a feature adds
    // its own entries to it here.
    void contextMenuBuilding(QMenu *menu, qsizetype position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Everything done inside one scope counts as one change of the content:
    // replacing a selection deletes and inserts, but writes the copy once.
    class ChangeScope
    {
    public:
        explicit ChangeScope(SourceEditor *editor);
        ~ChangeScope();

    private:
        SourceEditor *m_editor;
    };

    // A change at the byte position is about to be made.
    void onTextChanged(qsizetype position);
    // Starts one undo step that lasts until control returns to the event loop.
    void groupUndoUntilIdle();
    void closeUndoGroup();
    // Byte position of the first match in [from, to) (backwards when from >
    // to), and its end; -1 when there is none.
    long searchBytes(const Search &search, long from, long to, long *end);
    // A change of the content is complete.
    void changeDone();
    // Caret at the start, nothing selected, scrolled to the first line.
    void caretToStart();
    void updateMarginWidth();
    // Makes room in the editor's buffer for that many more bytes and then some.
    void makeRoom(qsizetype bytes);
    qsizetype bytePosition(qsizetype characterOffset) const;

    // A whole text that replaced the page is not kept by the editor's
    // history (a copy of every page opened, for as long as the program
    // runs): it goes in unrecorded, and the recorded step that takes the
    // former page away carries a mark. Undoing that step leaves the former
    // page followed by the new text, which is then cut off and kept here
    // until it is redone or can no longer be.
    struct Replacement
    {
        qsizetype length = 0; // of the text that came in
        QByteArray undone;    // that text, once the replacement was undone
    };
    void replaceWholeText(const QByteArray &utf8);
    void onMarkCrossed(int mark, bool undoing);
    // The marks of the steps undone one by one since the last change, most
    // recent last; none for a step without a replacement.
    QList<std::optional<int>> m_undoneSteps;
    QHash<int, Replacement> m_replacements;
    int m_nextMark = 1;
    std::optional<int> m_markCrossed;
    bool m_inHistory = false;

    int m_scopeDepth = 0;
    bool m_changedInScope = false;
    bool m_writePending = false;
    int m_marginDigits = 0;
    bool m_undoGroupOpen = false;
    // The open undo step is a burst of typing elsewhere; it ends at a pause.
    bool m_burstOpen = false;
    QTimer m_burstPause;
};
