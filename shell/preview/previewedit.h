#pragma once

#include "html/sourcemap.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>
#include <optional>

class LivePreview;
class Preview;
class QWebEnginePage;
class SourceEditor;
class StatusNotices;

class PreviewEdit;

// What the script that edits in the preview may ask of the program; it is
// given to that script alone, in a world of its own (PreviewEdit::kWorld):
// the page's own scripts have no way to it. Every change it asks for is
// checked against the source before anything is written.
class PreviewEditBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
public:
    explicit PreviewEditBridge(PreviewEdit *edit);
    bool editing() const;

    // The text at `index` among the texts of the element at the path (the
    // steps SourceMap::pathFromScript() reads) was `before` and is now
    // `after` in the preview.
    Q_INVOKABLE void edit(const QVariantList &path, int index, const QString &before, const QString &after);
    // Enter at `offset` in that text, which was `before`: the element (a
    // paragraph, heading or list item) was split there into two.
    Q_INVOKABLE void split(const QVariantList &path, int index, const QString &before, int offset);
    // Backspace at the start of the element at the path, whose first text
    // is `first`: it was joined to the element of its kind before it.
    Q_INVOKABLE void join(const QVariantList &path, const QString &first);
    // Text typed into the element at the path, which was empty (a block
    // just made with Enter): it is now its one text.
    Q_INVOKABLE void fill(const QVariantList &path, const QString &text);
    // The user tried a change the script does not make; why is one of the
    // words of PreviewEdit::refusalOf().
    Q_INVOKABLE void refuse(const QString &why);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // The caret moved into a paragraph or heading of that tag name, or out
    // of every one (an empty name).
    Q_INVOKABLE void caretIn(const QString &blockName);

signals:
    void editingChanged();

private:
    PreviewEdit *m_edit;
};

// "Edit Text In The Preview": while it is on, the text of the page in the
// preview can be typed in, deleted, selected and pasted into, and the
// source follows at once. Each change replaces, in the source, the bytes of
// the text that changed and nothing else (SourceMap::changeText()); the
// preview is not shown anew for it, as it shows the change already. The
// editor undoes a burst of such typing in one step, and the preview then
// shows the undone text.
//
// Text that is not the page's own, or that has no one place in the source,
// cannot be changed there, and the status bar says why: text made by the
// page's script, in a script, style or title, in a form field, where the
// browser put it on its own; nor can a change reach over the end of a text.
//
// The format bar asks for the rest: the selection made bold, italic or a
// link puts the tags the program's windows write around exactly the bytes
// the selection shows, when they are one well-nested piece of the source;
// a paragraph or heading becomes another kind by the names of its start and
// end tags alone. Each is one step of undo, and the preview shows the page
// anew.
class PreviewEdit : public QObject
{
    Q_OBJECT
public:
    PreviewEdit(SourceEditor *editor, Preview *preview, LivePreview *livePreview, StatusNotices *notices);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // An Edit menu command (Cut, Copy, Paste, Select All) for the preview
    // while the user edits text there: true when it went to the preview.
    bool handle(QWebEnginePage::WebAction action);

    enum class Format { Bold, Italic, Link };
    // Formats the selection in the preview. The page is asked for it first,
    // so this returns before the source changes.
    void format(Format format);
    // The paragraph or heading that holds the selection in the preview
    // becomes one of the named kind ("p", "h1" to "h6"); likewise later.
    void setBlockKind(const QString &name);
    // The question and title Link asks with: those of the link window.
    static QString linkQuestion();
    static QString linkTitle();

    // The world of the page the editing script and its channel live in.
    static constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld;

    enum class Refusal {
        MadeByScript,
        NotText,      // a script, a style, a title
        FormField,
        NoSinglePlace,
        Boundary,     // a change over the end of a text
        NoText,       // the caret is where there is no text
        NewBlock,     // Enter
        Behind,       // the preview shows older text than the editor
        OtherPage,    // not the page in the editor
        Other,
        NoSelection,  // nothing selected to format
        NotNested,    // the selection is no well-nested piece of the source
        LinkInLink,
        NoBlock,      // the selection is in no paragraph or heading
        NoEndTag,     // the paragraph or heading has no end tag of its own
    };
    // The status bar's notice for a refused change.
    static QString notice(Refusal why);
    // The refusal a word of the editing script stands for.
    static Refusal refusalOf(const QString &word);

    // How long at most the editor waits to show a change typed in the
    // preview until the preview has drawn it.
    static constexpr int kEditorWaitMs = 100;

signals:
    void enabledChanged(bool on);
    // The paragraph or heading the caret is in, by its tag name ("p", "h1"
    // to "h6"); empty when it is in none.
    void caretBlockChanged(const QString &name);

private:
    friend class PreviewEditBridge;
    // One end of the selection: its text and where the end stands in the
    // source.
    struct Bound
    {
        SourceMap::Path path;
        SourceMap::Text text;
        qsizetype at = -1;
    };
    // Asks the page for its selection; `then` gets it when there is one
    // the script could read, else the status bar says why.
    void askSelection(std::function<void(const QVariantMap &)> then);
    std::optional<Bound> boundOf(const QVariant &value);
    void wrap(Format format, const QVariantMap &selection);
    void changeKind(const QString &name, const QVariantMap &selection);
    // A change of the page's elements: one step of undo, and the page shown
    // anew.
    void rewrite(qsizetype from, qsizetype length, const QByteArray &bytes);
    void edit(const QVariantList &path, int index, const QString &before, const QString &after);
    void split(const QVariantList &path, int index, const QString &before, int offset);
    void join(const QVariantList &path, const QString &first);
    void fill(const QVariantList &path, const QString &text);
    // The text at the path and index when it may be changed and is `before`
    // in the source; refuses (and puts the preview back) otherwise.
    std::optional<SourceMap::Text> changeableText(const QVariantList &path, int index, const QString &before,
                                                  SourceMap::Path *steps);
    void write(qsizetype from, qsizetype length, const QByteArray &bytes);
    // Says why; where the preview changed already, it is shown anew.
    void refuse(Refusal why, bool putBack);
    void setUpPage(QWebEnginePage *page);
    void textChanged();
    // The editor's picture of the text is drawn anew once the preview has
    // drawn its own (or after kEditorWaitMs).
    void holdEditorPicture();
    void releaseEditorPicture();
    bool eventFilter(QObject *watched, QEvent *event) override;

    SourceEditor *m_editor;
    Preview *m_preview;
    LivePreview *m_livePreview;
    StatusNotices *m_notices;
    PreviewEditBridge *m_bridge;
    bool m_enabled = false;
    // The preview shows the editor's text as it is now.
    bool m_inStep = false;
    // The change being made is the preview's own.
    bool m_writing = false;
    // An undo or redo changed the text.
    bool m_history = false;
    // Runs while the editor's picture waits for the preview's.
    QTimer m_editorWait;
    // The map of the editor's text, made at the first edit after a change.
    std::optional<SourceMap> m_map;
};
