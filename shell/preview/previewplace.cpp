#include "shell/preview/previewplace.h"

#include <QEvent>
#include <QLabel>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {
// Marks the page once it has drawn two frames from now: by the second
// animation frame the first one has gone to the browser's widget, and the
// engine put the page back in its place before the load finished.
constexpr char kMarkDrawn[] = R"JS((function () {
  window.__tagsmithDrawn = false;
  requestAnimationFrame(function () {
    requestAnimationFrame(function () { window.__tagsmithDrawn = true; });
  });
  return false;
})())JS";
constexpr char kDrawn[] = "window.__tagsmithDrawn === true";
constexpr int kAskAgainMs = 4;
// A frame of a display at 60 Hz.
constexpr int kFrameWaitMs = 17;
} // namespace

PreviewPlace::PreviewPlace(QWebEngineView *view) : QObject(view), m_view(view)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kLongestHoldMs);
    connect(&m_deadline, &QTimer::timeout, this, &PreviewPlace::release);
    connect(view, &QWebEngineView::loadFinished, this, &PreviewPlace::loadFinished);
    connect(view, &QWebEngineView::renderProcessTerminated, this, &PreviewPlace::release);
    view->installEventFilter(this);
}

bool PreviewPlace::isHolding() const
{
    return m_picture != nullptr;
}

void PreviewPlace::holdPicture()
{
    ++m_hold;
    disconnect(m_frameWait);
    m_deadline.start();
    // The page is drawn by a widget of the engine's inside the browser,
    // there once the page has been set up: that widget is pictured.
    QWidget *drawn = m_view->focusProxy();
    if (m_picture || !drawn || !m_view->isVisible())
        return;
    m_picture = new QLabel(m_view);
    m_picture->setObjectName(QStringLiteral("PreviewPicture"));
    // Clicks and the wheel go on to the page below.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setPixmap(drawn->grab());
    m_picture->setGeometry(drawn->geometry());
    m_picture->show();
    m_picture->raise();
}

void PreviewPlace::loadFinished()
{
    if (!m_picture)
        return;
    // The page's own scripts cannot see or spoil the mark in a world of its
    // own. A page that goes away answers with nothing; the browser may be
    // going with it, and is not to be asked for a page again.
    m_view->page()->runJavaScript(QString::fromLatin1(kMarkDrawn), QWebEngineScript::ApplicationWorld,
                                  [this, hold = m_hold](const QVariant &answer) {
                                      if (answer.isValid())
                                          askWhetherDrawn(hold);
                                  });
}

void PreviewPlace::askWhetherDrawn(int hold)
{
    if (hold != m_hold || !m_picture)
        return;
    m_view->page()->runJavaScript(QString::fromLatin1(kDrawn), QWebEngineScript::ApplicationWorld,
                                  [this, hold](const QVariant &drawn) {
                                      if (!drawn.isValid() || hold != m_hold || !m_picture)
                                          return;
                                      if (drawn.toBool())
                                          releaseAfterNextFrame(hold);
                                      else
                                          QTimer::singleShot(kAskAgainMs, this, [this, hold] { askWhetherDrawn(hold); });
                                  });
}

void PreviewPlace::releaseAfterNextFrame(int hold)
{
    // The page's frames reach the screen through the browser's Qt Quick
    // widget. The page has handed over a frame drawn at its place; once the
    // widget renders next, that frame is what it shows. A widget that had
    // rendered it already renders no more while the page stands still: the
    // picture goes after a frame's time then.
    disconnect(m_frameWait);
    if (auto *widget = qobject_cast<QQuickWidget *>(m_view->focusProxy()); widget && widget->quickWindow())
        m_frameWait = connect(widget->quickWindow(), &QQuickWindow::afterRendering, this, &PreviewPlace::release,
                              Qt::QueuedConnection);
    QTimer::singleShot(kFrameWaitMs, this, [this, hold] {
        if (hold == m_hold)
            release();
    });
}

void PreviewPlace::release()
{
    disconnect(m_frameWait);
    m_deadline.stop();
    if (m_picture) {
        m_picture->hide();
        m_picture->deleteLater();
        m_picture = nullptr;
    }
}

bool PreviewPlace::eventFilter(QObject *watched, QEvent *event)
{
    // A picture of another size would show the page stretched.
    if (watched == m_view && event->type() == QEvent::Resize && m_picture)
        release();
    return QObject::eventFilter(watched, event);
}
