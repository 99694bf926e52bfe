#include "shell/preview.h"

#include "shell/programfolder.h"

Preview::Preview(QWidget *parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("Pageview"));
}

QUrl Preview::previewCopyUrl()
{
    return QUrl::fromLocalFile(ProgramFolder::statePath(StateFile::PreviewCopy));
}

void Preview::RefreshPreview()
{
    load(previewCopyUrl());
}

void Preview::ReloadShownPage()
{
    if (url().isEmpty())
        RefreshPreview();
    else
        reload();
}
