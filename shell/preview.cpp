#include "shell/preview.h"

#include "shell/previewplace.h"
#include "shell/programfolder.h"

#include <QQuickWidget>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

Preview::Preview(QWidget *parent) : LazyBrowser(parent), m_place(new PreviewPlace(this))
{
    setObjectName(QStringLiteral("Pageview"));
    // The engine shows its pages in a Qt Quick widget, which on most systems
    // draws through OpenGL. A window not made for that when it first showed
    // is made anew when the first page comes in: it vanishes and comes back,
    // and may lose the keyboard meanwhile. A hidden widget of the same kind
    // has the window made as the page will need it from the start.
    (new QQuickWidget(this))->hide();
}

bool LazyBrowser::hasPage() const
{
    // The page the view makes for itself is its child.
    return findChild<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// The view tells its page whenever it shows or hides, and makes one to tell
// if there is none yet; that would start the whole engine. A page made
// later learns from the view whether it is visible.
void LazyBrowser::showEvent(QShowEvent *event)
{
    if (hasPage())
        QWebEngineView::showEvent(event);
    else
        QWidget::showEvent(event);
}

void LazyBrowser::hideEvent(QHideEvent *event)
{
    if (hasPage())
        QWebEngineView::hideEvent(event);
    else
        QWidget::hideEvent(event);
}

QUrl Preview::previewCopyUrl()
{
    return QUrl::fromLocalFile(ProgramFolder::statePath(StateFile::PreviewCopy));
}

void Preview::startEngine()
{
    // The pages shown are files on disk, the user's own page above all; as
    // on the web, their links, forms and pictures may lead to other sites.
    QWebEngineProfile::defaultProfile()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                                                  true);
}

bool Preview::showsPreviewCopy() const
{
    return hasPage() && url().adjusted(QUrl::RemoveFragment) == previewCopyUrl();
}

void Preview::RefreshPreview()
{
    startEngine();
    if (showsPreviewCopy()) {
        m_place->holdPicture();
        reload();
    } else {
        load(previewCopyUrl());
    }
}

void Preview::ReloadShownPage()
{
    if (url().isEmpty()) {
        RefreshPreview();
    } else {
        m_place->holdPicture();
        reload();
    }
}
