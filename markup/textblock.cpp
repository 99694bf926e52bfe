#include "markup/textblock.h"


namespace TextBlock {

Block generate(const Options &o, bool previousOpen)
{
    Block block;
    auto write = [&block](const QString &piece) { block.steps.append(Step{Step::Write, piece}); };
    const bool heading = o.size != Options::defaultSize();

    // The spacer comes before every other tag, even inside an open block.
    if (o.addLine)
        write(QStringLiteral("<p>&nbsp;</p>"));
    if (o.underline)
        write(QStringLiteral("<u>"));
    if (o.bold)
        write(QStringLiteral("<%1>").arg(QLatin1String(kBoldTag)));
    if (o.italic)
        write(QStringLiteral("<%1>").arg(QLatin1String(kItalicTag)));
    if (heading)
        write(QLatin1Char('<') + o.size + QLatin1Char('>'));

    // Without "Paragraph it." or "Blockquote it." the text still gets the
    // aligned paragraph; "Paragraph it." only decides when both are ticked.
    const bool quote = o.blockquote && !o.paragraph;
    const QString opening = quote ? QStringLiteral("<blockquote>") : Snippets::alignedParagraph(o.alignment);
    const QString closing = quote ? QStringLiteral("</blockquote>") : QStringLiteral("</p>");

    write(previousOpen ? o.text : opening + o.text);
    if (!o.noEnding)
        write(closing);
    block.steps.append(Step{Step::Refresh, {}});

    // Only the wrapper may stay open; heading and emphasis always close.
    if (heading)
        write(QStringLiteral("</") + o.size + QLatin1Char('>'));
    if (o.italic)
        write(QStringLiteral("</%1>").arg(QLatin1String(kItalicTag)));
    if (o.bold)
        write(QStringLiteral("</%1>").arg(QLatin1String(kBoldTag)));
    if (o.underline)
        write(QStringLiteral("</u>"));

    block.leftOpen = o.noEnding;
    return block;
}

} // namespace TextBlock
