/*
 * Writes list items one at a time. The first item carries the list's opening tag, later items do
 * not, and closing() ends the list.
 */
#include "markup/listmarkup.h"

namespace ListMarkup {

QString item(Kind kind, Snippets::Alignment alignment, bool first, const QString &text)
{
    QString opening;
    // Only the first item opens the list; the caller writes closing() with the same kind after the
    // last item.
    if (first)
        opening = kind == Kind::Numbered ? QStringLiteral("<ol>") : QStringLiteral("<ul>");
    return opening + QStringLiteral("<li>") + Snippets::alignedParagraph(alignment) + text + QStringLiteral("</p></li>");
}

QString closing(Kind kind)
{
    return kind == Kind::Numbered ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
}

QString fraction(const QString &numerator, const QString &denominator)
{
    return QStringLiteral("<nobr><small><sup>") + numerator + QStringLiteral("</sup>/<sub>") + denominator
        + QStringLiteral("</sub></small></nobr>");
}

} // namespace ListMarkup
