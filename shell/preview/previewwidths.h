#pragma once

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

class PreviewFrame;
class QAction;
class QActionGroup;
class QMenu;
class SourceEditor;

// The widths the preview lays the page out at, chosen with the entries at
// the end of the Edit menu: "Desktop" (the preview's own width), "Tablet
// (768 px)", "Phone (375 px)", and after them each width that the page's own
// style sheets ask about in their media rules, offered anew whenever the
// menu opens. One is chosen at a time; the user's settings remember it.
class PreviewWidths : public QObject
{
    Q_OBJECT
public:
    PreviewWidths(QMenu *menu, PreviewFrame *frame, SourceEditor *editor);

    // Shows the page at this width from now on, and in later runs; 0 is
    // the desktop width.
    void choose(int width);
    int chosen() const;

    static constexpr int kDesktop = 0;
    static constexpr int kTablet = 768;
    static constexpr int kPhone = 375;
    // The page's own widths offered: narrower or wider ones are no device's.
    static constexpr int kNarrowest = 100;
    static constexpr int kWidest = 4000;

    // The objectName of the entry of a width the page asks about:
    // "mnuwidth" followed by the width.
    static QString entryName(int width);
    // The widths, in px, at which the media rules of the source's style
    // elements begin or stop to apply (min-width, max-width), in order, each
    // once: for a min-width the narrowest width it applies at, for a
    // max-width the widest. Widths outside kNarrowest to kWidest are left
    // out.
    static QList<int> mediaWidths(QByteArrayView source);

private:
    // The entries for the page's own widths, as the source stands now; the
    // chosen one stays.
    void offerPageWidths();
    QAction *entryFor(int width) const;

    QMenu *m_menu;
    PreviewFrame *m_frame;
    SourceEditor *m_editor;
    QActionGroup *m_group;
};
