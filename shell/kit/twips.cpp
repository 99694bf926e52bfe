/*
 * Turns twips into pixels at the primary screen's logical DPI, and centres windows on their
 * screen.
 */
#include "shell/kit/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace WindowKit {

namespace {
double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Having no screen, or a DPI of zero or less, counts as 96.
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}
} // namespace

int twips(int t)
{
    // At 96 dpi, 11880 twips give 11880 × 96 / 1440 = 792 pixels.
    return static_cast<int>(std::lround(t * logicalDpi() / 1440.0));
}

QSize twipsSize(int w, int h)
{
    return QSize(twips(w), twips(h));
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Takes the larger of the frame and the window in each direction.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

} // namespace WindowKit
