#pragma once

#include <QList>
#include <functional>

class QWidget;

// Work run from the event loop at a moment in a window's life.
namespace WindowKit {

// Runs the steps from the event loop once the window is on the screen (soon,
// when it is already), one step per turn of the loop, so that input and
// painting get their turn in between: for work that the first sight of a
// window need not wait for. Steps not yet run are dropped if the window goes.
void whenPainted(QWidget *window, QList<std::function<void()>> steps);

// Runs `then` once, from the event loop, after the window is first enabled
// (at once if it is enabled already): the moment it first takes input.
void whenFirstEnabled(QWidget *window, std::function<void()> then);

} // namespace WindowKit
