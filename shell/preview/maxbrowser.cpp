/*
 * A tool window with a Back and Forward button over a browser that loads the preview copy as soon
 * as it is made. Sizes and gaps are in twips through WindowKit.
 */
#include "shell/preview/maxbrowser.h"

#include "shell/preview/preview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

MaxBrowserWindow::MaxBrowserWindow(QWidget *parent)
    : ToolWindow(QLatin1String(kName), QStringLiteral("Maximized Browser"), 11880, 8595, parent)
{
    auto *back = new QPushButton(QStringLiteral("Back"), this);
    back->setObjectName(QStringLiteral("Command1"));
    back->setFixedSize(WindowKit::twipsSize(1335, 375));
    auto *forward = new QPushButton(QStringLiteral("Forward"), this);
    forward->setObjectName(QStringLiteral("Command2"));
    forward->setFixedSize(WindowKit::twipsSize(1335, 375));
    m_browser = new QWebEngineView(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // Pages here go through ScriptDialogPage, which grants PageRights to its profile and handles
    // the page's dialogs, as in the preview.
    m_browser->setPage(new ScriptDialogPage(m_browser));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    // 1440 - 1335 leaves a 105-twip gap between the two buttons.
    buttons->setSpacing(WindowKit::twips(1440 - 1335));
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(WindowKit::twips(480 - 375));
    layout->addLayout(buttons);
    // Stretch 1 gives the browser all the height the button row leaves.
    layout->addWidget(m_browser, 1);

    // Going past either end of the history quietly does nothing.
    connect(back, &QPushButton::clicked, m_browser, &QWebEngineView::back);
    connect(forward, &QPushButton::clicked, m_browser, &QWebEngineView::forward);
    m_browser->load(Preview::previewCopyUrl());
}
