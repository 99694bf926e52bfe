#pragma once

// The dialogs a page's script opens in a browser of the program, and
// answers to them.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace TestSupport {

// The dialog a page's script opened, when one shows.
inline QDialog *scriptDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("ScriptDialog") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    }
    return nullptr;
}

// What a script dialog showed, and whether the main window took a key
// while it was open.
struct Seen
{
    QString message;
    bool offersToStop = false;
    bool keyTaken = false;
};

// Answers the script dialogs that come up, one action each, from a timer:
// the page's script waits for its answer inside the program's event loop,
// where the test's own code does not run. An action returns whether to
// answer OK; it may stop the page's dialogs first.
class ScriptDialogAnswers
{
public:
    using Action = std::function<bool(QDialog *)>;
    explicit ScriptDialogAnswers(QList<Action> actions) : m_actions(std::move(actions))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QDialog *dialog = scriptDialog();
            if (!dialog || dialog == m_last || m_next >= m_actions.size())
                return;
            m_last = dialog;
            auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("StopDialogs"));
            m_seen.append({dialog->findChild<QLabel *>(QStringLiteral("ScriptDialogMessage"))->text(), stop != nullptr});
            if (m_actions[m_next++](dialog))
                dialog->accept();
        });
        m_timer.start(20);
    }
    bool done() const { return m_next == m_actions.size() && !scriptDialog(); }
    QList<Seen> &seen() { return m_seen; }

private:
    QList<Action> m_actions;
    QTimer m_timer;
    QPointer<QDialog> m_last;
    qsizetype m_next = 0;
    QList<Seen> m_seen;
};

} // namespace TestSupport
