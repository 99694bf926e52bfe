/*
 * Builds the table builder's markup as separate strings. properties() and closing() both derive
 * the wrapper from word(), so for the same alignment the div and the alignment tag opened before
 * the table are closed after it in reverse order.
 */
#include "markup/tablemarkup.h"

namespace TableMarkup {

namespace {
// The tag name and the alignment word of the wrapper; empty for none.
QString word(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return QStringLiteral("left");
    case Alignment::Center:
        return QStringLiteral("center");
    case Alignment::Right:
        return QStringLiteral("right");
    // Unset joins None here, so a table whose properties were never set gets no wrapper and a bare
    // closing tag.
    case Alignment::Unset:
    case Alignment::None:
        break;
    }
    return QString();
}
} // namespace

QString opening()
{
    return QStringLiteral("<table>");
}

QString properties(Alignment alignment, const QString &border, const QString &padding, const QString &spacing)
{
    const QString w = word(alignment);
    // For Center this gives "<div align = 'center'><center>" before the table tag. closing() then
    // appends "</center></div>".
    const QString wrapper =
        w.isEmpty() ? QString() : QStringLiteral("<div align = '") + w + QStringLiteral("'><") + w + QLatin1Char('>');
    return wrapper + QStringLiteral("<table border = '") + border + QStringLiteral("' cellpadding = '") + padding
        + QStringLiteral("' cellspacing = '") + spacing + QStringLiteral("'>");
}

QString cell(const QString &text)
{
    return cellStart() + text + cellEnd();
}

QString cellStart()
{
    return QStringLiteral("<td>");
}

QString cellEnd()
{
    return QStringLiteral("</td>");
}

QString newRow()
{
    return QStringLiteral("</tr><tr>");
}

QString closing(Alignment alignment)
{
    const QString w = word(alignment);
    if (w.isEmpty())
        return QStringLiteral("</table>");
    return QStringLiteral("</table></") + w + QStringLiteral("></div>");
}

} // namespace TableMarkup
