/*
 * Keeps one open window per name. show() looks the name up and otherwise has the factory make the
 * window; remember() sets it to delete on close and attaches a watcher. The registry and every
 * watcher share one hash, and a watcher removes an entry only while it still points at its own
 * window.
 */
#include "shell/kit/windowregistry.h"

#include <QEvent>

namespace WindowKit {

void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}


Registry &Registry::instance()
{
    // Made on the first call and kept for the whole run.
    static Registry registry;
    return registry;
}

namespace {
// Forgets a window the moment it is closed, not only when it is deleted
// later, so that a window closed and shown again in one handler comes back
// fresh.
class CloseWatcher : public QObject
{
public:
    CloseWatcher(QHash<QString, QPointer<QWidget>> *open, const QString &name, QWidget *window)
        : QObject(window), m_open(open), m_name(name), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            // The window may still refuse the close; look again afterwards.
            QMetaObject::invokeMethod(this, [this] { forgetIfClosed(); }, Qt::QueuedConnection);
            // It is forgotten at once only when the close is accepted and deletion will follow;
            // otherwise the queued check forgets it once it has ended up hidden.
            if (event->isAccepted() && m_window->testAttribute(Qt::WA_DeleteOnClose))
                forget();
        }
        // Returning false leaves the close to the window itself.
        return false;
    }

private:
    void forget()
    {
        // A newer window under the same name keeps its entry.
        if (m_open->value(m_name) == m_window)
            m_open->remove(m_name);
    }
    void forgetIfClosed()
    {
        if (m_window->isHidden())
            forget();
    }

    QHash<QString, QPointer<QWidget>> *m_open;
    QString m_name;
    QWidget *m_window;
};
} // namespace

QWidget *Registry::remember(const QString &name, QWidget *window)
{
    // A window made with another objectName could never be found by its name, so the program
    // stops.
    if (window->objectName() != name)
        qFatal("Window registry: a window named \"%s\" was made for \"%s\"", qPrintable(window->objectName()),
               qPrintable(name));
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_open.insert(name, window);
    // The watcher is the window's child and goes with it.
    new CloseWatcher(&m_open, name, window);
    return window;
}

void Registry::wrongType(const QString &name, const QWidget *window, const char *wanted)
{
    qFatal("Window registry: \"%s\" is a %s, not a %s", qPrintable(name),
           window ? window->metaObject()->className() : "missing window", wanted);
}

QWidget *Registry::show(const QString &name, const std::function<QWidget *()> &create)
{
    QWidget *window = find(name);
    if (!window)
        window = remember(name, create());
    bringToFront(window);
    return window;
}

QWidget *Registry::adopt(const QString &name, QWidget *window)
{
    return remember(name, window);
}

QWidget *Registry::find(const QString &name) const
{
    // A deleted window leaves a null QPointer, so this also gives nullptr.
    return m_open.value(name).data();
}

} // namespace WindowKit
