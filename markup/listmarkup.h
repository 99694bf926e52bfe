#pragma once

#include "markup/alignment.h"

#include <QString>

// The markup of the list windows and of the fraction window.
namespace ListMarkup {

enum class Kind { Numbered, Bullet };

// One item, "<li><p align = '…'>" + text + "</p></li>", headed by the list's
// opening tag when it is the first item written.
QString item(Kind kind, Snippets::Alignment alignment, bool first, const QString &text);
// "</ol>" or "</ul>".
QString closing(Kind kind);

// A stacked fraction: the numerator raised, the denominator lowered.
QString fraction(const QString &numerator, const QString &denominator);

} // namespace ListMarkup
