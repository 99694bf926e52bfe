#include "snippets/snippetwindow.h"

#include "shell/mainwindow.h"
#include "shell/preview.h"
#include "shell/sourceeditor.h"

SnippetWindow::SnippetWindow(MainWindow &main, const QString &name, const QString &caption, int widthTwips,
                             int heightTwips, Links links)
    : ToolWindow(name, caption, widthTwips, heightTwips, &main), m_main(main), m_links(std::move(links))
{
}

void SnippetWindow::write(Target target, const QString &snippet)
{
    if (target == Target::Caret)
        m_main.editor()->InsertAtCaret(snippet);
    else
        m_main.editor()->AppendToSource(snippet);
}

void SnippetWindow::refreshPreview()
{
    m_main.preview()->RefreshPreview();
}

void SnippetWindow::reloadShownPage()
{
    m_main.preview()->ReloadShownPage();
}

void SnippetWindow::notice(const QString &text)
{
    m_main.showNotice(text);
}

void SnippetWindow::finish(Then then)
{
    if (m_links.finish)
        m_links.finish(m_main);
    if (then == Then::Close)
        close();
}

void SnippetWindow::goBack(Then then)
{
    if (m_links.back)
        m_links.back(m_main);
    if (then == Then::Close)
        close();
}
