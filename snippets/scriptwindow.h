/*
 * Declares the "Insert Script" window, registered under kName. It has radio options for the
 * language, a server check box that VBscript enables, a name box for another language, and the
 * code box.
 */
#pragma once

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
