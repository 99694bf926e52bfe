#pragma once

#include "snippets/picturefields.h"
#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class ImageOperations;
class QLineEdit;

// "Add Image Link": a picture that is a hyperlink, with the picture
// operations of the image windows.
class ImageLinkWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form36";
    static ImageLinkWindow *open(PageHost &host);

private:
    explicit ImageLinkWindow(PageHost &host);
    void addLink();

    SnippetKit::PictureFields m_picture;
    ImageOperations *m_images;
    QLineEdit *m_target;
    SnippetKit::AlignmentFrame *m_alignment;
};
