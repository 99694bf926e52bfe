#pragma once

#include "html/sourcemap.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <optional>
#include <vector>

class Preview;
class QMenu;
class SourceEditor;

// From the page to its code and back. A Ctrl+click on an element of the
// preview, or "Show Code" on the preview's context menu, selects the
// element's start tag in the editor; "Show in Preview" on the editor's
// context menu scrolls the preview to the element the menu was opened on
// and outlines it for a moment. The elements are found through a parse of
// the editor's text (SourceMap), and only while the preview shows the
// preview copy: another page has no code in the editor.
//
// The preview shows the text as it was when it last loaded the copy, and
// the user may have typed since without refreshing it. The elements are
// therefore found in that text, kept as the preview loaded it, and carried
// through the edits made since to where they are now (and back, for "Show
// in Preview"). An element whose start tag was deleted since is found by the
// nearest element around it whose tag is still there.
class CodeLink : public QObject
{
    Q_OBJECT
public:
    CodeLink(SourceEditor *editor, Preview *preview);

    // Selects the start tag of the element at the point, in the preview's
    // own pixels, and scrolls it into view.
    void showCodeAt(QPointF previewPoint);
    // Shows the element that holds the byte of the source in the preview.
    void showInPreview(qsizetype position);

signals:
    // The element at a point was looked up: whether a start tag was selected.
    void codeShown(bool selected);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One change of the editor's text: the bytes [at, at + removed) became
    // `inserted` bytes.
    struct Edit
    {
        qsizetype at = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };

    void openPreviewMenu(QPoint previewPoint);
    void addToEditorMenu(QMenu *menu, qsizetype position);

    // The preview is about to load the preview copy, which holds the
    // editor's text as it is now.
    void takeShownText();
    void noteEdit(Edit edit);
    // Where a byte of the text the preview shows is now; none when it was
    // deleted since.
    std::optional<qsizetype> nowAt(qsizetype shownByte) const;
    // Where a position of the text as it is now lies in the text the
    // preview shows; text typed since lies where it was typed.
    qsizetype shownAt(qsizetype position) const;
    // One edit that does what the two do one after the other.
    static Edit combined(const Edit &first, const Edit &second);
    SourceMap shownMap() const;
    // The start tag, in the text as it is now, of the element at the path
    // of the page the preview shows.
    SourceMap::Range startTagNow(SourceMap::Path path) const;

    SourceEditor *m_editor;
    Preview *m_preview;
    // The button release that ends a Ctrl+click the page did not see.
    bool m_swallowRelease = false;
    // The editor's text as the preview loaded it, and the edits since, in
    // order. Until the preview has loaded the copy the text is unknown and
    // the editor's own stands in.
    QByteArray m_shownText;
    bool m_shownKnown = false;
    std::vector<Edit> m_edits;
    // The program asked for the load the browser is about to start, and
    // took the text for it already.
    bool m_loadAsked = false;
};
