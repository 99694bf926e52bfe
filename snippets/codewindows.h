#pragma once

#include "snippets/snippetkit.h"
#include "snippets/snippetwindow.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// "Insert Script": code typed by the user, wrapped for its language.
class ScriptWindow : public SnippetWindow
{
    Q_OBJECT
public:
    static constexpr char kName[] = "Form7";
    static ScriptWindow *open(PageHost &host);

private:
    explicit ScriptWindow(PageHost &host);
    void vbscriptClicked();
    void addScript();

    QRadioButton *m_vbscript;
    QRadioButton *m_javascript;
    QRadioButton *m_other;
    QCheckBox *m_onServer;
    QLineEdit *m_otherName;
    QPlainTextEdit *m_code;
};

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
