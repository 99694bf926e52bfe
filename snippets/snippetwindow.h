#pragma once

#include "shell/kit/windowkit.h"

#include <functional>

class PageHost;

// Base of every window that writes into the page: the snippet windows and
// the wizard's pages. It holds the page's host and gives the window what it
// needs of it (the editor operations, the preview, the status bar), and the
// links that let the window serve as a page of a chain: what runs after its
// work is done and on "<< Back".
class SnippetWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    // Where a window puts what it writes into the page source.
    enum class Target { Caret, End };

    // What the window that opened this one wants after its work (the table
    // builder counts a finished cell, a wizard page shows the next page) and
    // on "<< Back" (a wizard page shows the one before).
    struct Links
    {
        std::function<void(PageHost &)> finish;
        std::function<void(PageHost &)> back;
        // Where a window that fills a field of another window (the table
        // builder's picture cell) puts its text; false when that window has
        // gone meanwhile.
        std::function<bool(const QString &)> deliver;
    };

protected:
    SnippetWindow(PageHost &host, const QString &name, const QString &caption, int widthTwips, int heightTwips,
                  Links links = {});

    PageHost &host() const { return m_host; }

    // The editor operations: at the caret (replacing the selection) or at
    // the end of the source.
    void write(Target target, const QString &snippet);
    // The preview goes to the preview copy, or reloads what it shows.
    void refreshPreview();
    void reloadShownPage();
    // A line in the main window's status bar.
    void notice(const QString &text);
    // Hands the text to the deliver link; false without one or when its
    // window has gone.
    bool deliver(const QString &text);

    // Runs the finish link, then closes the window unless it is to stay.
    enum class Then { Close, StayOpen };
    void finish(Then then = Then::Close);
    // Runs the back link, then closes the window unless it is to stay.
    void goBack(Then then = Then::Close);

private:
    PageHost &m_host;
    Links m_links;
};
