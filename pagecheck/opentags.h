#pragma once

#include "pagecheck/findings.h"

#include <vector>

namespace PageCheck {

// Tags left open: every reader sees the page change. The tags are followed
// as a browser builds the page; what stays open to the end of the page, or
// runs on past where it was meant to end, is found, with the place where
// its end tag most likely belongs.
void findTagsLeftOpen(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
                      std::vector<Cover> &covers);

} // namespace PageCheck
