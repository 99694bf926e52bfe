/*
 * Turns an alignment into the opening paragraph tag that aligned snippets start with.
 */
#include "markup/alignment.h"

namespace Snippets {

QString alignedParagraph(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return QStringLiteral("<p align = 'center'>");
    case Alignment::Right:
        return QStringLiteral("<p align = 'right'>");
    case Alignment::Left:
        // Left breaks out so that it shares the return after the switch.
        break;
    }
    return QStringLiteral("<p align = 'left'>");
}

} // namespace Snippets
