#include "shell/kit/fittext.h"

#include <QFontMetrics>
#include <QRect>

namespace FitText {

QFont shrunkToFit(QFont font, const QString &text, const QSize &room, int flags, double smallestPoints)
{
    const QRect box(QPoint(0, 0), room);
    // The bounding box, not the advance: an italic letter's overhang at the
    // end counts, as it does when a label lays the text out.
    auto fits = [&] {
        const QRect needed = QFontMetrics(font).boundingRect(box, flags, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    while (!fits() && font.pointSizeF() > smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 0.75);
    return font;
}

} // namespace FitText
