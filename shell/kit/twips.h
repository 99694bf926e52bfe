#pragma once

#include <QSize>

class QWidget;

// Sizes and places of windows, given in twips as the program's layouts are.
namespace WindowKit {

// 1440 twips make an inch; converted at the screen's logical DPI
// (15 twips a pixel at 96 dpi).
int twips(int t);
QSize twipsSize(int w, int h);

// Places the window in the middle of its screen: left = (screen width -
// window width) / 2 and top likewise, the remainder dropped.
void centreOnScreen(QWidget *window);

} // namespace WindowKit
