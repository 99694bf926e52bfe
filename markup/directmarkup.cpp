/*
 * Builds the meta-tag and marquee snippets by joining fixed markup around the answers, with the
 * description before the keywords.
 */
#include "markup/directmarkup.h"

namespace DirectInserts {

QString metaTagsSnippet(const QString &description, const QString &keywords)
{
    return QStringLiteral("<meta name = 'description' content = '") + description +
           QStringLiteral("'><meta name = 'keywords' content = '") + keywords + QStringLiteral("'>");
}

QString marqueeSnippet(const QString &text)
{
    return QStringLiteral("<p><marquee>") + text + QStringLiteral("</marquee></p>");
}

} // namespace DirectInserts
