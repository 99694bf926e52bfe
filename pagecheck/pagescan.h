#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// A light reading of a page's source the way a browser's tokenizer reads it:
// tags with their attributes, text and comments, each with its byte offsets,
// so that a finding points at the very spot in the editor. A quote left open
// runs on to the next quote mark, a comment left open to the end of the page,
// and the text of a script or a text area to its own end tag, exactly as a
// browser would take them; what the page check says then matches what the
// reader sees. Qt Core only, no shared state.
namespace PageScan {

struct Attribute
{
    QByteArray name; // lower case
    qsizetype nameOffset = 0;
    qsizetype nameLength = 0;
    qsizetype valueOffset = -1; // -1: a bare attribute, without "="
    qsizetype valueLength = 0;  // the value's bytes, quotes not included
    char quote = 0;             // '\'' or '"'; 0 for an unquoted value
    bool quoteClosed = true;    // false: no closing quote up to the end of the source
    qsizetype end = 0;          // just past the attribute, closing quote included

    bool hasValue() const { return valueOffset >= 0; }
};

struct Token
{
    enum Kind {
        Text,
        StartTag,
        EndTag,
        Comment,
        Other, // doctype, processing instruction, server block ("<% %>")
    };
    Kind kind = Text;
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArray name; // lower case; tags only
    std::vector<Attribute> attributes;
    bool selfClosing = false;
    // A tag or comment cut off by the end of the source.
    bool unterminated = false;
    // The start tag of a script, style, title or text area whose end tag
    // never comes: the rest of the source is its text.
    bool textRunsToEnd = false;

    qsizetype end() const { return offset + length; }
    bool isTag() const { return kind == StartTag || kind == EndTag; }
};

std::vector<Token> scan(QByteArrayView source);

// The attribute of that (lower-case) name, or nullptr.
const Attribute *findAttribute(const Token &tag, QByteArrayView name);
QByteArrayView valueOf(QByteArrayView source, const Attribute &attribute);

// The text as a reader sees it: character references decoded (the usual
// named ones and numeric ones), a no-break space turned into a plain blank,
// runs of blanks and line breaks made one blank, leading and trailing blanks
// dropped.
QByteArray visibleText(QByteArrayView text);

// Names every browser knows, old ones included, in lower case; the elements
// and attributes, and what each element is, come from HtmlVocabulary.
bool isKnownElement(QByteArrayView name);
bool isKnownAttribute(QByteArrayView name);
// Elements that never have content or an end tag ("<br>", "<img>").
bool isVoidElement(QByteArrayView name);
// Elements that start a block of their own: a tag left open inside text is
// usually meant to end before the next of these.
bool isBlockElement(QByteArrayView name);

} // namespace PageScan
