#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace WindowKit {

// Shows a window and brings it to the front of the others.
void bringToFront(QWidget *window);

// Modeless single-instance windows, found by their objectName. Showing a
// window that is open brings it to the front with its fields as they are; a
// closed one is created afresh by the factory. Windows created here delete
// themselves when closed, so closing discards their fields.
class Registry
{
public:
    static Registry &instance();

    // The factory must make a window whose objectName is name. The window
    // found or made must be a W: a name given to two classes is a fault of
    // the program, and stops it here rather than later.
    QWidget *show(const QString &name, const std::function<QWidget *()> &create);
    template <class W>
    W *show(const QString &name, const std::function<W *()> &create)
    {
        QWidget *window = show(name, std::function<QWidget *()>([&] { return create(); }));
        W *typed = qobject_cast<W *>(window);
        if (!typed)
            wrongType(name, window, W::staticMetaObject.className());
        return typed;
    }
    // Registers a window that was created but is not to be shown yet (a
    // window loaded in the background); show() later brings it up.
    QWidget *adopt(const QString &name, QWidget *window);
    // The open window of that name, or nullptr.
    QWidget *find(const QString &name) const;

private:
    [[noreturn]] static void wrongType(const QString &name, const QWidget *window, const char *wanted);
    QWidget *remember(const QString &name, QWidget *window);

    QHash<QString, QPointer<QWidget>> m_open;
};

} // namespace WindowKit
