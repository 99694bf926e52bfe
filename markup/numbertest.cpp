/*
 * Decides by hand-written scanning whether an answer reads as a number. readsAsNumber() trims
 * blanks, then tries a signed decimal and then an "&H" or "&O" integer. Each test must consume the
 * whole trimmed text.
 */
#include "markup/numbertest.h"

namespace Snippets {

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigitOfBase(QChar c, int base)
{
    const char16_t u = c.unicode();
    // A decimal digit counts only if it is below the base, so '8' fails in octal; the letters a to
    // f count only for base 16.
    if (u >= u'0' && u <= u'9')
        return u - u'0' < base;
    if (base == 16)
        return (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    return false;
}

// Consumes a run of digits of the base from pos; returns how many.
qsizetype digits(QStringView text, qsizetype &pos, int base = 10)
{
    const qsizetype start = pos;
    while (pos < text.size() && isDigitOfBase(text[pos], base))
        ++pos;
    return pos - start;
}

bool isPrefixedInteger(QStringView text)
{
    if (text.size() < 3 || text[0] != QLatin1Char('&'))
        return false;
    const QChar kind = text[1].toUpper();
    // Any other letter after '&' gives base 0 and rejects the text.
    const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base == 0)
        return false;
    qsizetype pos = 2;
    return digits(text, pos, base) > 0 && pos == text.size();
}

bool isDecimal(QStringView text)
{
    qsizetype pos = 0;
    if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
        ++pos;
    qsizetype mantissa = digits(text, pos);
    if (pos < text.size() && text[pos] == QLatin1Char('.')) {
        ++pos;
        mantissa += digits(text, pos);
    }
    // Digits on both sides of the point count together, so ".5" and "5." pass but "." fails.
    if (mantissa == 0)
        return false;
    if (pos < text.size() && text[pos].toUpper() == QLatin1Char('E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
            ++pos;
        // An exponent needs at least one digit after its optional sign, so "1e" and "1e+" fail.
        if (digits(text, pos) == 0)
            return false;
    }
    return pos == text.size();
}
} // namespace

bool readsAsNumber(QStringView text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    const QStringView number = text.sliced(first, end - first);
    return !number.isEmpty() && (isDecimal(number) || isPrefixedInteger(number));
}

} // namespace Snippets
