#include "shell/kit/deferredsteps.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace WindowKit {

namespace {
// Waits for a moment in a window's life, then runs steps from the event loop,
// one per turn: whatever brought the moment about finishes first, and input
// and painting get their turn in between. The watcher goes with the window,
// and with it the steps not yet run.
class MomentWatcher : public QObject
{
public:
    // `reached` tells, with no event at first and then with each event the
    // window gets, whether the moment has come.
    using Reached = std::function<bool(const QWidget *window, const QEvent *event)>;

    MomentWatcher(QWidget *window, Reached reached, QList<std::function<void()>> steps)
        : QObject(window), m_reached(std::move(reached)), m_steps(std::move(steps))
    {
        if (m_reached(window, nullptr))
            queueNextStep();
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_reached(static_cast<QWidget *>(watched), event)) {
            watched->removeEventFilter(this);
            queueNextStep();
        }
        return false;
    }

private:
    void queueNextStep()
    {
        if (m_steps.isEmpty()) {
            deleteLater();
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                const std::function<void()> step = m_steps.takeFirst();
                const QPointer<MomentWatcher> alive(this);
                step();
                if (alive) // the step may have closed the window
                    queueNextStep();
            },
            Qt::QueuedConnection);
    }

    Reached m_reached;
    QList<std::function<void()>> m_steps;
};
} // namespace

void whenPainted(QWidget *window, QList<std::function<void()>> steps)
{
    // A window is painted as soon as the window system exposes it, so one
    // that is mapped has been painted.
    new MomentWatcher(
        window,
        [](const QWidget *w, const QEvent *event) {
            return event ? event->type() == QEvent::Paint : w->testAttribute(Qt::WA_Mapped);
        },
        std::move(steps));
}

void whenFirstEnabled(QWidget *window, std::function<void()> then)
{
    new MomentWatcher(
        window,
        [](const QWidget *w, const QEvent *event) {
            return (!event || event->type() == QEvent::EnabledChange) && w->isEnabled();
        },
        {std::move(then)});
}

} // namespace WindowKit
