#pragma once

#include "html/htmlscan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// What the source editor may offer at the caret while HTML is typed: element
// names, the attributes of the tag being written, the fixed words of an
// attribute, or the end tag of the element just opened. It only ever offers:
// inserting is the editor's business, and only when the user accepts.
namespace Completion {

// How many bytes before the caret are read. The context at the caret is
// judged from these alone: a comment, script or style opened further back
// and still open at the caret is not seen.
inline constexpr qsizetype kWindow = HtmlScan::kLookBack;

enum class Kind {
    None,           // nothing to offer
    ElementName,    // after `<` and a letter: `<ta`
    AttributeName,  // in a start tag after a blank: `<p `, `<p al`
    AttributeValue, // in the quotes of an attribute with fixed words: `<p align = 'c`
    EndTag,         // right after the `>` of a start tag: `<p>` offers `</p>`
};

struct Offer
{
    Kind kind = Kind::None;
    // What was typed of the item, just before the caret; accepting an item
    // replaces these bytes. Empty for an end tag.
    QByteArray prefix;
    // The items; never empty unless kind is None. Names come in
    // alphabetical order and follow the case of what was typed (all upper
    // case after `<P`); an attribute's words come in the order of the table
    // (left, center, right), spelt as HTML spells them.
    QStringList items;
};

// The offer for the source text before the caret: the bytes of the page
// from at most kWindow before the caret up to the caret (more is allowed
// and only the last kWindow bytes are read). Nothing is offered inside
// comments, the code of scripts and styles, or server blocks.
Offer at(QByteArrayView beforeCaret);

} // namespace Completion
