#pragma once

#include "markup/directmarkup.h"
#include "shell/kit/feature.h"

#include <QString>

class PageHost;

// The commands of the insert menu that write their HTML straight into the
// source at the caret, without a window of their own: breaks, the line,
// closing tags, meta tags and the marquee.
namespace DirectInserts {

// Registers them under the names of their menu entries.
void addCommands(CommandMap::Handlers &handlers);

// Asks for a description and keywords and inserts the two meta tags.
void metaTags(PageHost &host);
// Asks for a text and inserts it as a marquee.
void marquee(PageHost &host);

} // namespace DirectInserts
