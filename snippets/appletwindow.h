#pragma once

#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class QLineEdit;

// "Java Applet ": an applet element from its class, base, size and message.
class AppletWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form38";
    static AppletWindow *open(PageHost &host);

private:
    explicit AppletWindow(PageHost &host);
    void addApplet();

    QLineEdit *m_source;
    QLineEdit *m_baseUrl;
    QLineEdit *m_message;
    QLineEdit *m_height;
    QLineEdit *m_width;
    SnippetKit::AlignmentFrame *m_alignment;
};
