#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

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
    void openPreviewMenu(QPoint previewPoint);
    void addToEditorMenu(QMenu *menu, qsizetype position);

    SourceEditor *m_editor;
    Preview *m_preview;
    // The button release that ends a Ctrl+click the page did not see.
    bool m_swallowRelease = false;
};
