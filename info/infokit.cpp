/*
 * Helpers that build widgets for the info windows: named labels and buttons, a title whose font
 * shrinks to fit a box, Enter and Esc shortcuts bound to one button, and a title-bar trim. Each
 * widget made here is parented to the given widget.
 */
#include "info/infokit.h"

#include "shell/windowkit.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace InfoKit {

const QString &programTitle()
{
    // The static local is built on the first call and shared after that.
    static const QString title = QStringLiteral("Tagsmith");
    return title;
}

QLabel *titleLabel(QWidget *parent, const QString &name, const QString &text, int widthTwips, int heightTwips)
{
    QLabel *l = label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    const QRect box(QPoint(0, 0), WindowKit::twipsSize(widthTwips, heightTwips));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(22.5);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    auto fits = [&] {
        // The text is measured word-wrapped inside the box width, so a long title may fit by
        // taking more lines.
        const QRect needed = QFontMetrics(font).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, text);
        return needed.width() <= box.width() && needed.height() <= box.height();
    };
    // The font shrinks in steps of 0.75 point while it is above 8: from 22.5 it can reach 8.25,
    // then 7.5, and no smaller.
    while (!fits() && font.pointSizeF() > 8)
        font.setPointSizeF(font.pointSizeF() - 0.75);
    l->setFont(font);
    // The label keeps the box's height even when the shrunk text needs less.
    l->setMinimumHeight(box.height());
    return l;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

void pressedByEnterAndEsc(QPushButton *button)
{
    QWidget *window = button->window();
    // Outside a dialog a push button takes no Enter of its own; the window
    // hands it on.
    button->setDefault(true);
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), window);
        QObject::connect(enter, &QShortcut::activated, button, [button, window] {
            // The shortcut clicks the focused push button when it is enabled, otherwise the
            // default button.
            auto *focused = qobject_cast<QPushButton *>(window->focusWidget());
            (focused && focused->isEnabled() ? focused : button)->click();
        });
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Esc clicks the button whatever has the focus.
    QObject::connect(escape, &QShortcut::activated, button, &QPushButton::click);
}

void withoutMinMaxButtons(QWidget *window)
{
    // CustomizeWindowHint lets the listed hints alone decide the title bar, so the close button
    // and system menu stay while the minimise and maximise buttons go.
    window->setWindowFlags((window->windowFlags() & ~(Qt::WindowMinMaxButtonsHint)) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

} // namespace InfoKit
