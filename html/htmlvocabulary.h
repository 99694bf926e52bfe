#pragma once

#include <span>
#include <string_view>
#include <vector>

// The HTML elements and attributes the editor knows: what current browsers
// draw, the old-style markup they still draw (and that the program's own
// windows write), and for attributes that take one of a few words, those
// words. Completion offers from here; nothing else decides what HTML is.
// Names are lower case; every lookup ignores case, as browsers do.
namespace HtmlVocabulary {

enum class Support : unsigned char {
    Current,  // in today's HTML
    Obsolete, // dropped from HTML but still drawn or understood by browsers
    // Written by the program's table builder (`<left>`, `<right>` inside an
    // aligned division) though no browser knows it: listed so that the
    // markup the program writes is all known, never offered.
    ProgramOnly,
};

enum class EndTag : unsigned char {
    Required,
    Optional, // `</p>`, `</li>`, `</td>`: may be left out, still written by the windows
    Void,     // never has one: `<br>`, `<img>`, `<input>`
};

struct Element
{
    std::string_view name;
    EndTag endTag;
    Support support;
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
