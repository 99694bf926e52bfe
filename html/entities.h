#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Character references ("&eacute;", "&#233;", "&#xE9;") read as a browser
// reads them in the text of a page. The one reader of them in the program:
// what the spelling takes for a letter and what Page Check takes for visible
// text come from here.
namespace HtmlEntities {

struct Reference
{
    // Bytes from the `&` on, the `;` included; 0 when no reference starts
    // there (a lone `&`, "&#" without digits, a name the table lacks).
    qsizetype length = 0;
    char32_t codePoint = 0;
};

// The reference at source[at], an `&`, read no further than `end`: a number,
// decimal or hexadecimal, its `;` optional, or a name of the table ended by
// `;`. The oldest names (those of Latin-1 and "&amp", "&lt", "&gt",
// "&quot") need no `;`, and are read from the front of a longer word
// ("&copy2024" is "©2024"). A number that names no character (0, a
// surrogate, beyond U+10FFFF) reads as U+FFFD, as a browser shows it.
Reference referenceAt(QByteArrayView source, qsizetype at, qsizetype end);

// The code point as UTF-8.
QByteArray utf8(char32_t codePoint);

} // namespace HtmlEntities
