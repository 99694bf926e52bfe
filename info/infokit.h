#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// What the tip window, the about box and the agreement window share.
namespace InfoKit {

// The application's title, "Tagsmith".
const QString &programTitle();

// The large centred title of a window, in a box of the given size (twips):
// MS Sans Serif 22.5 points, bold, italic and underlined. Where that face is
// missing a wider one stands in, and it shrinks until the title fits its box
// rather than pushing the rest of the window down.
QLabel *titleLabel(QWidget *parent, const QString &name, const QString &text, int widthTwips, int heightTwips);

// A label with its objectName that wraps its text.
QLabel *label(QWidget *parent, const QString &name, const QString &text);

// A button with its objectName.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption);

// Makes the button the window's default and cancel button: Enter and Esc
// press it. Enter on another focused button presses that one instead, as
// in any dialog.
void pressedByEnterAndEsc(QPushButton *button);

// Takes the minimise and maximise buttons off a window's title bar.
void withoutMinMaxButtons(QWidget *window);

} // namespace InfoKit
