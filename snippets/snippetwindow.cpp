/*
 * Passes each window operation to the page's host: writing goes to the caret or to the end of the
 * source, while preview refreshes, reloads and status notices go straight through. The optional
 * links decide what follows the work and "<< Back"; finish and goBack run their link first, then
 * close unless told to stay.
 */
#include "snippets/snippetwindow.h"

#include "shell/kit/pagehost.h"

SnippetWindow::SnippetWindow(PageHost &host, const QString &name, const QString &caption, int widthTwips,
                             int heightTwips, Links links)
    : ToolWindow(name, caption, widthTwips, heightTwips, host.dialogParent()), m_host(host), m_links(std::move(links))
{
}

void SnippetWindow::write(Target target, const QString &snippet)
{
    if (target == Target::Caret)
        m_host.InsertAtCaret(snippet);
    else
        m_host.AppendToSource(snippet);
}

void SnippetWindow::refreshPreview()
{
    m_host.RefreshPreview();
}

void SnippetWindow::reloadShownPage()
{
    m_host.ReloadShownPage();
}

void SnippetWindow::notice(const QString &text)
{
    m_host.showNotice(text);
}

bool SnippetWindow::deliver(const QString &text)
{
    // With no deliver link nothing is called and the answer is false.
    return m_links.deliver && m_links.deliver(text);
}

void SnippetWindow::finish(Then then)
{
    if (m_links.finish)
        m_links.finish(m_host);
    if (then == Then::Close)
        close();
}

void SnippetWindow::goBack(Then then)
{
    if (m_links.back)
        m_links.back(m_host);
    if (then == Then::Close)
        close();
}
