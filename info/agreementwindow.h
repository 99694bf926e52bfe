#pragma once

#include "shell/kit/outcome.h"
#include "shell/kit/windowkit.h"

class PageHost;
class QPlainTextEdit;

// `Form32` "Login Agreement": the agreement text that ships beside the
// program, accepted with "I Agree" (which records it in the working folder)
// or declined with "I Do Not Agree" (which ends the program at once).
class AgreementWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static const QString name;
    static const QString agreementFile; // written by "I Agree", in the working folder

    static AgreementWindow *open(PageHost &host);

    // What the box shows when the agreement text cannot be read.
    static QString unreadableNotice(const Outcome &read);

private:
    explicit AgreementWindow(PageHost &host);
    void loadText();
    void agree();
    void disagree();

    PageHost &m_host;
    QPlainTextEdit *m_text = nullptr;
};
