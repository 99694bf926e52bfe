#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// The large captions (the splash's lines, the wizard's headings, the titles
// of the information windows) ask for a face that may be missing here; the
// wider one that stands in would run past the caption's room or be cut off.
// They shrink instead, the same way everywhere.
namespace FitText {

// The font, three quarters of a point smaller at a time, until the text laid
// out with the flags (alignment, Qt::TextWordWrap) fits the room, or until
// it is down to smallestPoints. A room of QWIDGETSIZE_MAX height leaves the
// width alone to count.
QFont shrunkToFit(QFont font, const QString &text, const QSize &room, int flags = 0, double smallestPoints = 6);

} // namespace FitText
