#pragma once

#include "html/sourcemap.h"

#include <QObject>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>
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
    // The user tried a change the script does not make; why is one of the
    // words of PreviewEdit::refusalOf().
    Q_INVOKABLE void refuse(const QString &why);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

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
    };
    // The status bar's notice for a refused change.
    static QString notice(Refusal why);
    // The refusal a word of the editing script stands for.
    static Refusal refusalOf(const QString &word);

private:
    friend class PreviewEditBridge;
    void edit(const QVariantList &path, int index, const QString &before, const QString &after);
    void split(const QVariantList &path, int index, const QString &before, int offset);
    void join(const QVariantList &path, const QString &first);
    // The text at the path and index when it may be changed and is `before`
    // in the source; refuses (and puts the preview back) otherwise.
    std::optional<SourceMap::Text> changeableText(const QVariantList &path, int index, const QString &before,
                                                  SourceMap::Path *steps);
    void write(qsizetype from, qsizetype length, const QByteArray &bytes);
    // Says why; where the preview changed already, it is shown anew.
    void refuse(Refusal why, bool putBack);
    void setUpPage(QWebEnginePage *page);
    void textChanged();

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
    // The map of the editor's text, made at the first edit after a change.
    std::optional<SourceMap> m_map;
};
