#pragma once

#include "markup/pageattributes.h"
#include "snippets/snippetwindow.h"

class ImageOperations;
class QLineEdit;

// The two windows that write the page's head and the opening of its body:
// "Set Properties" from the File menu, at the caret, and "Set Attributes",
// a page of the home page wizard, at the end of the source. They share every
// field and the block, and differ only in the few things of Page.
class PagePropertiesWindow : public SnippetWindow
{
    Q_OBJECT
public:
    enum class Kind { SetProperties, SetAttributes };

    // Shows the window of that kind, or brings the open one to the front
    // with its fields (and the links it was opened with) as they are. The
    // finish link runs once the block is written, "<< Back" runs the back
    // link; the window closes itself afterwards.
    static PagePropertiesWindow *open(PageHost &host, Kind kind, Links links = {});

private:
    struct Page
    {
        QString name;
        QString caption;
        QString setCaption;
        Target target;
        // "Set Properties" shows its block at once; the wizard page leaves
        // that to a later page.
        bool refreshAfterwards;
        // A wizard page: "<< Back" beside the button that moves on.
        bool wizard;
    };
    static const Page &page(Kind kind);

    PagePropertiesWindow(PageHost &host, const Page &page, Links links);
    PageAttributes::Fields fields() const;
    void setProperties();

    const Page &m_page;
    // One file dialog for both find buttons: a file chosen with one is
    // remembered for the other.
    ImageOperations *m_files;
    QLineEdit *m_title;
    QLineEdit *m_background;
    QLineEdit *m_text;
    QLineEdit *m_link;
    QLineEdit *m_visitedLink;
    QLineEdit *m_activeLink;
    QLineEdit *m_sound;
    QLineEdit *m_image;
};
