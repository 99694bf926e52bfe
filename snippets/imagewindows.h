#pragma once

#include "snippets/picturefields.h"
#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class ImageOperations;

// The three windows that write one picture paragraph: "Add Image" from the
// menu, the table builder's "Table Image Adder", which puts the paragraph
// into the builder's cell box, and the wizard's "Image Creator". They share
// every control, the picture operations and the markup, and differ only in
// the few things of Page.
class ImageWindow : public SnippetWindow
{
    Q_OBJECT
public:
    enum class Kind { AddImage, TableImage, WizardImage };

    // Shows the window of that kind, or brings the open one to the front
    // with its fields (and the links it was opened with) as they are. The
    // finish link runs after the add; "<< Back" (wizard only) runs the back
    // link. The window closes itself after either.
    static ImageWindow *open(PageHost &host, Kind kind, Links links = {});

private:
    // Where the paragraph goes.
    enum class Delivery { Caret, End, TableCell };
    struct Page
    {
        QString name;
        QString caption;
        QString addCaption;
        Delivery delivery;
        // The preview is refreshed after the add, picture or not.
        bool refresh;
        // A wizard page: "<< Back" at the left of the add button, and
        // measuring takes the file last chosen in the page's file dialog
        // rather than the location box.
        bool wizard;
    };
    static const Page &page(Kind kind);

    ImageWindow(PageHost &host, const Page &page, Links links);
    void measure();
    void addImage();

    const Page &m_page;
    SnippetKit::PictureFields m_picture;
    ImageOperations *m_images;
    SnippetKit::AlignmentFrame *m_alignment;
};
