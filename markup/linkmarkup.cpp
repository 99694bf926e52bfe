/*
 * Composes the link and picture snippets from small pieces. picture() makes the img tag, and
 * anchor() wraps content between anchorStart() and anchorEnd(). inParagraph() then either leaves
 * the result bare or wraps it in an aligned paragraph.
 */
#include "markup/linkmarkup.h"

namespace LinkMarkup {

namespace {
QString inParagraph(Paragraph paragraph, const QString &content)
{
    // An empty optional leaves the content bare; otherwise the result is alignedParagraph() +
    // content + "</p>".
    if (!paragraph)
        return content;
    return Snippets::alignedParagraph(*paragraph) + content + QStringLiteral("</p>");
}

QString anchor(const QString &target, const QString &content)
{
    // Built from the same start and end tags that the page-text anchor uses, so both write
    // identical markup.
    return anchorStart(target) + content + anchorEnd();
}

QString picture(const QString &location, const QString &width, const QString &height)
{
    return QStringLiteral("<img src = '") + location + QStringLiteral("' width = '") + width
        + QStringLiteral("' height = '") + height + QStringLiteral("'>");
}

QString mailto(const QString &address)
{
    return QStringLiteral("mailto:") + address;
}
} // namespace

QString anchorStart(const QString &target)
{
    return QStringLiteral("<a href = '") + target + QStringLiteral("'>");
}

QString anchorEnd()
{
    return QStringLiteral("</a>");
}

QString hyperlink(Paragraph paragraph, const QString &target, const QString &name)
{
    return inParagraph(paragraph, anchor(target, name));
}

QString emailLink(Paragraph paragraph, const QString &address, const QString &name)
{
    return inParagraph(paragraph, anchor(mailto(address), name));
}

QString contactLine(Alignment alignment, const QString &address, const QString &name)
{
    // An Alignment converts to a Paragraph that holds a value, so this line is always wrapped.
    return inParagraph(alignment, QStringLiteral("Contact me at:") + anchor(mailto(address), name));
}

QString image(Alignment alignment, const QString &location, const QString &width, const QString &height)
{
    return inParagraph(alignment, picture(location, width, height));
}

QString imageLink(Paragraph paragraph, const QString &target, const QString &location, const QString &width,
                  const QString &height)
{
    // The picture is the anchor's content, so clicking the image follows the link.
    return inParagraph(paragraph, anchor(target, picture(location, width, height)));
}

} // namespace LinkMarkup
