#pragma once

#include "snippets/picturefields.h"
#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class ImageOperations;
class QLineEdit;

// "Form Image Creator": a picture that submits the form when clicked.
class ImageButtonWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form10";
    static ImageButtonWindow *open(PageHost &host);

private:
    explicit ImageButtonWindow(PageHost &host);
    void addImage();

    ImageOperations *m_images;
    SnippetKit::PictureFields m_picture;
    QLineEdit *m_name;
    SnippetKit::AlignmentFrame *m_alignment;
};
