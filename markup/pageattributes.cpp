/*
 * Splits the page head and body opening into nine strings. Each piece ends with a field's value,
 * and the next piece begins by closing that value's quote.
 */
#include "markup/pageattributes.h"

namespace PageAttributes {

QStringList pieces(const Fields &f)
{
    return {
        QStringLiteral("<head><title>") + f.title,
        QStringLiteral("</title><bgsound src='") + f.sound,
        QStringLiteral("' loop = 'infinite'></head><body background = '") + f.image,
        QStringLiteral("' bgcolor = '") + f.background,
        QStringLiteral("' text = '") + f.text,
        QStringLiteral("' link = '") + f.link,
        QStringLiteral("' vlink = '") + f.visitedLink,
        QStringLiteral("' alink = '") + f.activeLink,
        QStringLiteral("'></body>"),
    };
}

} // namespace PageAttributes
