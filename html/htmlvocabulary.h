#pragma once

#include <span>
#include <string_view>
#include <vector>

// The HTML elements and attributes the editor knows: what current browsers
// draw, the old-style markup they still draw (and that the program's own
// windows write), and for attributes that take one of a few words, those
// words; and what each element is to a browser (void, raw text, a block,
// formatting, closing a paragraph). Completion offers from here, and the
// tokenizer, Page Check and the source map read the elements' traits from
// here; nothing else decides what HTML is.
// Names are lower case; every lookup ignores case, as browsers do.
namespace HtmlVocabulary {

enum class Support : unsigned char {
    Current,  // in today's HTML
    Obsolete, // dropped from HTML but still drawn or understood by browsers
    // Written by the program's table builder (`<left>`, `<right>` inside an
    // aligned division) though no browser knows it: listed so that the
    // markup the program writes is all known, never offered.
    ProgramOnly,    // Known to browsers' parsers but no part of any HTML to write (`<image>`,
    // `<isindex>`, `<keygen>`, old layers; `<svg>` and `<math>`, whose
    // content is another language): known, never offered.
    Known,
};

enum class EndTag : unsigned char {
    Required,
    Optional, // `</p>`, `</li>`, `</td>`: may be left out, still written by the windows
    Void,     // never has one: `<br>`, `<img>`, `<input>`
};

// What an element is to the browser that reads it, and to Page Check.
namespace Trait {
enum : unsigned {
    Block = 1u << 0,           // starts a block of its own
    ClosesParagraph = 1u << 1, // its start tag closes an open paragraph
    Special = 1u << 2,         // an end tag of another element does not reach past it
    Formatting = 1u << 3,      // its effect runs on until closed; left open, reopened in each paragraph
    Marker = 1u << 4,          // fences off the formatting opened inside it (a table cell)
    ScopeBoundary = 1u << 5,   // ends the search for an open element in scope
    TablePart = 1u << 6,       // a part of a table: a row, a cell, a caption, a group
    RawText = 1u << 7,         // its content is no markup, up to its own end tag
    Shown = 1u << 8,           // with RawText: the content is shown (a title), not code (a script)
    Endless = 1u << 9,         // with RawText: no end tag ends it (<plaintext>)
    ChangesContent = 1u << 10, // visibly changes everything inside it, so leaving it open changes the page
};
}

struct Element
{
    std::string_view name;
    EndTag endTag;
    Support support;
    unsigned traits = 0; // Trait bits

    bool is(unsigned trait) const { return (traits & trait) != 0; }
};

struct Attribute
{
    std::string_view element; // empty: a global attribute, taken by every element
    std::string_view name;
    // The words the attribute takes, separated by blanks; empty when it
    // takes free text (a URL, a number, a colour, a name).
    std::string_view values;
    Support support;
};

std::span<const Element> elements();
// Global attributes and those of every element, in the order of the table.
std::span<const Attribute> attributes();

// nullptr when the name is not an element of the table.
const Element *element(std::string_view name);

// Whether the element of that name has the trait (Trait bits); false for a
// name the table lacks.
bool is(std::string_view name, unsigned trait);

// The attributes an element takes, its own ones first, then the global
// ones. An element missing from the table takes the global ones.
std::vector<const Attribute *> attributesOf(std::string_view element);

// The attribute of that element (its own, else a global one), or nullptr.
const Attribute *attribute(std::string_view element, std::string_view name);

// The fixed words of an attribute, split; empty for free text.
std::vector<std::string_view> valuesOf(const Attribute &attribute);

// ASCII case-insensitive equality, as HTML compares names.
bool sameName(std::string_view a, std::string_view b);

} // namespace HtmlVocabulary
