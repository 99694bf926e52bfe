#pragma once

#include <QString>

namespace Snippets {

// The three alignments a snippet window offers for its paragraph.
enum class Alignment { Left, Center, Right };

// "<p align = 'left'>" and its two siblings: the paragraph that every
// aligned snippet opens with and closes with "</p>".
QString alignedParagraph(Alignment alignment);

} // namespace Snippets
