#pragma once

#include <QObject>

class SourceEditor;

// How the page's source is shown, beyond its colours: the caret's line is
// marked at all times, also while another window has the focus, so that the
// user sees where the next snippet goes; long lines wrap at the editor's
// width or not, as the user chose; and the horizontal scroll range follows
// the text, shrinking when the long lines are gone. It changes no text.
class SourceView : public QObject
{
    Q_OBJECT
public:
    explicit SourceView(SourceEditor *editor);

    void wrapLongLines(bool wrap);
    bool longLinesWrapped() const;

    // The background of the caret's line.
    static const QColor &caretLineColour();

private:
    // The scroll range is measured anew from the lines in view.
    void fitScrollWidth();

    SourceEditor *m_editor;
    bool m_fitPending = false;
};
