#pragma once

#include <QString>
#include <QStringList>

// The head of a page and the opening of its body, from the page's title,
// background sound and image and its five colours.
namespace PageAttributes {

struct Fields
{
    QString title;
    QString background; // colour
    QString text;       // colour
    QString link;       // colour
    QString visitedLink;
    QString activeLink;
    QString sound; // location
    QString image; // location
};

// The block in the nine pieces the windows write one after the other. Every
// piece is written, whatever its field holds; the body is closed at once,
// so what follows the block stands behind "</body>".
QStringList pieces(const Fields &fields);

} // namespace PageAttributes
