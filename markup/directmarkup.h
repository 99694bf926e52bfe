#pragma once

#include <QString>

// The snippets of the two prompting direct inserts (the meta tags and the
// marquee); the answers go in as typed.
namespace DirectInserts {

QString metaTagsSnippet(const QString &description, const QString &keywords);
QString marqueeSnippet(const QString &text);

} // namespace DirectInserts
