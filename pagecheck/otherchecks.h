#pragma once

#include "pagecheck/findings.h"

#include <vector>

namespace PageCheck {

// The checks beside the tags left open: the page's title, pictures without
// alternative text, links that say nothing, skipped heading levels, text too
// faint on its background, and attributes broken or misspelt.
void findOtherFaults(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
                     std::vector<Cover> &covers);

} // namespace PageCheck
