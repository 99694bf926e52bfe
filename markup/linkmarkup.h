#pragma once

#include "markup/alignment.h"

#include <QString>
#include <optional>

// The markup of the link and picture windows: hyperlinks, e-mail links,
// pictures and pictures that are links. Where a window offers "Do not
// paragraph it.", the paragraph is optional: std::nullopt writes the snippet
// bare, without a paragraph around it.
namespace LinkMarkup {

using Snippets::Alignment;
using Paragraph = std::optional<Alignment>;

// "<p align = 'left'><a href = '" + target + "'>" + name + "</a></p>", the
// other alignments alike, or the bare anchor: "Link Creator" and the
// wizard's "Link Adder".
QString hyperlink(Paragraph paragraph, const QString &target, const QString &name);

// The anchor's start tag, "<a href = '" + target + "'>", and its end tag:
// the anchor of "Link Creator" put around text already in the page.
QString anchorStart(const QString &target);
QString anchorEnd();

// The same anchor to "mailto:" + address: "E-mail Link Creator".
QString emailLink(Paragraph paragraph, const QString &address, const QString &name);

// The wizard's contact line: always a paragraph, with "Contact me at:" in
// front of the e-mail anchor.
QString contactLine(Alignment alignment, const QString &address, const QString &name);

// "<p align = 'left'><img src = '" + location + "' width = '" + width +
// "' height = '" + height + "'></p>" and the other alignments: "Add Image",
// the table's image cell and the wizard's image page.
QString image(Alignment alignment, const QString &location, const QString &width, const QString &height);

// The picture inside a hyperlink, in a paragraph or bare: "Add Image Link".
QString imageLink(Paragraph paragraph, const QString &target, const QString &location, const QString &width,
                  const QString &height);

} // namespace LinkMarkup
