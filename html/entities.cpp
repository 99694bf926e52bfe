/*
 * Reads the character reference that starts at an `&` in page bytes, the way a browser does.
 * referenceAt clamps the window to the source, then hands `&#` to numberAt and any other `&` to
 * nameAt. Each returns a Reference whose length counts bytes from the `&`, with 0 meaning no
 * reference, so a caller steps past exactly what was read. nameAt searches kNamed, the only table
 * of names here, and utf8 turns a returned code point into bytes. Nothing is kept between calls.
 */
#include "html/entities.h"

#include <QString>
#include <algorithm>
#include <string_view>

namespace HtmlEntities {

namespace {

// A row of kNamed: the name as written between `&` and `;`, where case counts ("amp" and "AMP" are
// two rows), and the character it stands for.
struct Named
{
    std::string_view name;
    char32_t codePoint;
    bool legacy; // read without its `;` too
};

// The names of Latin-1 and of the markup characters, which browsers read
// without a `;`, and the typographic ones pages use most.
constexpr Named kNamed[] = {
    {"quot", 0x22, true},     {"amp", 0x26, true},      {"apos", 0x27, false},    {"lt", 0x3C, true},
    {"gt", 0x3E, true},       {"QUOT", 0x22, true},     {"AMP", 0x26, true},      {"LT", 0x3C, true},
    {"GT", 0x3E, true},       {"COPY", 0xA9, true},     {"REG", 0xAE, true},      {"nbsp", 0xA0, true},
    {"iexcl", 0xA1, true},    {"cent", 0xA2, true},     {"pound", 0xA3, true},    {"curren", 0xA4, true},
    {"yen", 0xA5, true},      {"brvbar", 0xA6, true},   {"sect", 0xA7, true},     {"uml", 0xA8, true},
    {"copy", 0xA9, true},     {"ordf", 0xAA, true},     {"laquo", 0xAB, true},    {"not", 0xAC, true},
    {"shy", 0xAD, true},      {"reg", 0xAE, true},      {"macr", 0xAF, true},     {"deg", 0xB0, true},
    {"plusmn", 0xB1, true},   {"sup2", 0xB2, true},     {"sup3", 0xB3, true},     {"acute", 0xB4, true},
    {"micro", 0xB5, true},    {"para", 0xB6, true},     {"middot", 0xB7, true},   {"cedil", 0xB8, true},
    {"sup1", 0xB9, true},     {"ordm", 0xBA, true},     {"raquo", 0xBB, true},    {"frac14", 0xBC, true},
    {"frac12", 0xBD, true},   {"frac34", 0xBE, true},   {"iquest", 0xBF, true},   {"Agrave", 0xC0, true},
    {"Aacute", 0xC1, true},   {"Acirc", 0xC2, true},    {"Atilde", 0xC3, true},   {"Auml", 0xC4, true},
    {"Aring", 0xC5, true},    {"AElig", 0xC6, true},    {"Ccedil", 0xC7, true},   {"Egrave", 0xC8, true},
    {"Eacute", 0xC9, true},   {"Ecirc", 0xCA, true},    {"Euml", 0xCB, true},     {"Igrave", 0xCC, true},
    {"Iacute", 0xCD, true},   {"Icirc", 0xCE, true},    {"Iuml", 0xCF, true},     {"ETH", 0xD0, true},
    {"Ntilde", 0xD1, true},   {"Ograve", 0xD2, true},   {"Oacute", 0xD3, true},   {"Ocirc", 0xD4, true},
    {"Otilde", 0xD5, true},   {"Ouml", 0xD6, true},     {"times", 0xD7, true},    {"Oslash", 0xD8, true},
    {"Ugrave", 0xD9, true},   {"Uacute", 0xDA, true},   {"Ucirc", 0xDB, true},    {"Uuml", 0xDC, true},
    {"Yacute", 0xDD, true},   {"THORN", 0xDE, true},    {"szlig", 0xDF, true},    {"agrave", 0xE0, true},
    {"aacute", 0xE1, true},   {"acirc", 0xE2, true},    {"atilde", 0xE3, true},   {"auml", 0xE4, true},
    {"aring", 0xE5, true},    {"aelig", 0xE6, true},    {"ccedil", 0xE7, true},   {"egrave", 0xE8, true},
    {"eacute", 0xE9, true},   {"ecirc", 0xEA, true},    {"euml", 0xEB, true},     {"igrave", 0xEC, true},
    {"iacute", 0xED, true},   {"icirc", 0xEE, true},    {"iuml", 0xEF, true},     {"eth", 0xF0, true},
    {"ntilde", 0xF1, true},   {"ograve", 0xF2, true},   {"oacute", 0xF3, true},   {"ocirc", 0xF4, true},
    {"otilde", 0xF5, true},   {"ouml", 0xF6, true},     {"divide", 0xF7, true},   {"oslash", 0xF8, true},
    {"ugrave", 0xF9, true},   {"uacute", 0xFA, true},   {"ucirc", 0xFB, true},    {"uuml", 0xFC, true},
    {"yacute", 0xFD, true},   {"thorn", 0xFE, true},    {"yuml", 0xFF, true},     {"OElig", 0x152, false},
    {"oelig", 0x153, false},  {"Scaron", 0x160, false}, {"scaron", 0x161, false}, {"Yuml", 0x178, false},
    {"fnof", 0x192, false},   {"ensp", 0x2002, false},  {"emsp", 0x2003, false},  {"thinsp", 0x2009, false},
    {"ndash", 0x2013, false}, {"mdash", 0x2014, false}, {"lsquo", 0x2018, false}, {"rsquo", 0x2019, false},
    {"sbquo", 0x201A, false}, {"ldquo", 0x201C, false}, {"rdquo", 0x201D, false}, {"bdquo", 0x201E, false},
    {"dagger", 0x2020, false}, {"Dagger", 0x2021, false}, {"bull", 0x2022, false}, {"hellip", 0x2026, false},
    {"permil", 0x2030, false}, {"prime", 0x2032, false}, {"Prime", 0x2033, false}, {"lsaquo", 0x2039, false},
    {"rsaquo", 0x203A, false}, {"euro", 0x20AC, false}, {"trade", 0x2122, false},
};

// ASCII only: bytes of 0x80 and up, as in UTF-8 letters, end a name.
bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The digit's value in the base, or -1 when c is no digit of it; in decimal mode only 0 to 9
// count.
int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 lowers an ASCII capital, so 'F' (0x46) becomes 'f' (0x66) and gives 15.
    const char l = char(c | 0x20);
    return hex && l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// s[at] is the `&` and s[at + 1] the `#`, so digits begin at at + 2, or at + 3 after an x. For
// "&#x41;" hex is true, the digits give 0x41, the `;` is taken and the result is {6, U+0041}.
Reference numberAt(QByteArrayView s, qsizetype at, qsizetype end)
{
    qsizetype q = at + 2;
    const bool hex = q < end && (s[q] == 'x' || s[q] == 'X');
    q += hex ? 1 : 0;
    const qsizetype digits = q;
    char32_t value = 0;
    for (int d; q < end && (d = digitValue(s[q], hex)) >= 0; ++q)
        value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(d), 0x110000);
    // "&#;" or "&#x" with no digit is not a reference: length 0.
    if (q == digits)
        return {};
    if (q < end && s[q] == ';')
        ++q;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    return {q - at, value};
}

// A browser reads the longest name that the text begins with.
Reference nameAt(QByteArrayView s, qsizetype at, qsizetype end)
{
    // The word is the run of ASCII letters and digits after the `&`. It may be empty, and then no
    // row matches.
    qsizetype q = at + 1;
    while (q < end && isAsciiAlnum(s[q]))
        ++q;
    const std::string_view word(s.data() + at + 1, size_t(q - at - 1));
    // Only a `;` right after the word lets a name without the legacy flag match.
    const bool terminated = q < end && s[q] == ';';
    Reference best;
    for (const Named &n : kNamed) {
        // An exact name with its `;` wins at once; the length counts the `&` and the `;`, so
        // "&hellip;" gives 8.
        if (terminated && n.name == word)
            return {qsizetype(n.name.size()) + 2, n.codePoint};
        // A legacy name may be any front part of the word, and the longest is kept: "&notin" reads
        // as "not" with length 4 and leaves "in" as text. A word ended by `;` that the table lacks
        // falls back here too: "&ampx;" reads as "&amp".
        if (n.legacy && word.starts_with(n.name) && qsizetype(n.name.size()) + 1 > best.length)
            best = {qsizetype(n.name.size()) + 1, n.codePoint};
    }
    return best;
}

} // namespace

Reference referenceAt(QByteArrayView source, qsizetype at, qsizetype end)
{
    // The caller's end may lie past the source; clamping keeps every read below inside it. At
    // least one byte must follow the `&`.
    end = std::min(end, source.size());
    if (at + 1 >= end || source[at] != '&')
        return {};
    return source[at + 1] == '#' ? numberAt(source, at, end) : nameAt(source, at, end);
}

// Code points from referenceAt are never surrogates nor above U+10FFFF, so each converts to one
// character.
QByteArray utf8(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1).toUtf8();
}

} // namespace HtmlEntities
