#pragma once

#include <QByteArrayView>
#include <optional>

// Colours as a page gives them, for the contrast check.
namespace PageCheck {

struct Rgb
{
    int r, g, b;
};

// A colour as the page properties and <font color> give it: a name, #RRGGBB,
// #RGB, or six hex digits without "#" (which browsers read as #RRGGBB).
std::optional<Rgb> parseColour(QByteArrayView value);

// The contrast ratio of two colours as WCAG 2 defines it, 1 to 21.
double contrastRatio(Rgb a, Rgb b);

} // namespace PageCheck
