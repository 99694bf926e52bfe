#pragma once

#include <QStringView>

namespace Snippets {

// Whether a typed answer reads as a number, in the broad sense the form
// prompts accept for sizes, columns and rows. Blanks (spaces and tabs) may
// stand before and after the number; nothing else may.
//
//   numbers:      "12"  " 12 "  "+3"  "-0.5"  ".5"  "5."  "1e3"  "2.5E-2"
//                 "1E+3"  "&H1F"  "&hff"  "&O17"  "&o7"
//   not numbers:  ""  "   "  "abc"  "1.2.3"  "--1"  "1e"  "e3"  "."  "+"
//                 "1 2"  "&H"  "&HG1"  "&O8"  "12px"
//
// Hexadecimal ("&H") and octal ("&O") numbers take no sign and no point; the
// letters H, O, E and the hexadecimal digits may be of either case.
bool readsAsNumber(QStringView text);

} // namespace Snippets
