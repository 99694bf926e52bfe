#pragma once

#include <QByteArrayView>

// Reads HTML source bytes as a browser splits them: text, tags, comments
// and the code of scripts and styles. It never builds a tree and never
// looks at more than it is given, so a window of a 10 MB page can be read on
// every pause in typing.
namespace HtmlScan {

// How far before a position the reading starts when only that position
// matters: the context at the position is right unless a comment, script,
// style or server block that encloses it began more than this many bytes
// before it (or a tag does, which is far rarer). 64 KiB reads in well under
// a millisecond.
inline constexpr qsizetype kLookBack = 64 * 1024;

enum class Kind : unsigned char {
    Text,     // what a reader sees, entities included
    StartTag, // from `<name` to `>` inclusive
    EndTag,   // from `</name` to `>` inclusive
    // `<!-- -->` (or `--!>`); the declarations `<!DOCTYPE >` and
    // `<![CDATA[ ]]>`; and what browsers read as a comment up to the first
    // `>`: `<?` (a server's `<? ?>` included) and `</` without a name
    Comment,
    Code,     // the content of a script or a style, or of an element whose content is never shown
    ServerCode, // `<% %>`: run by the server, never shown
};

struct Token
{
    Kind kind = Kind::Text;
    qsizetype begin = 0;
    qsizetype end = 0;
    // False when the source ends first: a tag without its `>`, a comment
    // without `-->`, a script without its end tag.
    bool closed = true;
    // Tags only: the name, as written.
    qsizetype nameBegin = 0;
    qsizetype nameEnd = 0;
    // A start tag whose content is no markup: text or code up to its own
    // end tag (a script, a title), or to the source's end (<plaintext>).
    bool rawContent = false;
};

// One attribute of a tag, as positions in the source; a position of -1 is
// absent.
struct Attribute
{
    qsizetype nameBegin = -1;
    qsizetype nameEnd = -1;
    qsizetype equals = -1;     // the `=`
    qsizetype valueBegin = -1; // after the opening quote, if any
    qsizetype valueEnd = -1;   // before the closing quote; the source's end when it has none
    char quote = 0;            // '\'', '"' or 0 for an unquoted value
    bool valueClosed = false;  // the closing quote was found (unquoted values: always true)
};

// Reads a tag from its `<` one attribute at a time.
class TagReader
{
public:
    TagReader(QByteArrayView source, qsizetype lessThan);
    bool isEndTag() const { return m_endTag; }
    qsizetype nameBegin() const { return m_nameBegin; }
    qsizetype nameEnd() const { return m_nameEnd; }
    QByteArrayView name() const { return m_source.sliced(m_nameBegin, m_nameEnd - m_nameBegin); }
    // The next attribute; false once the tag or the source has ended.
    bool next(Attribute &attribute);
    // Valid once next() has returned false: after the `>`, or the source's
    // size when the tag has none.
    qsizetype end() const { return m_pos; }
    bool closed() const { return m_closed; }
    // The tag ended with `/>`.
    bool selfClosing() const { return m_selfClosing; }

private:
    QByteArrayView m_source;
    qsizetype m_pos;
    qsizetype m_nameBegin;
    qsizetype m_nameEnd;
    bool m_endTag = false;
    bool m_closed = false;
    bool m_selfClosing = false;
    bool m_done = false;
};

// The tokens of the source from a position, read as if text began there.
class Lexer
{
public:
    Lexer(QByteArrayView source, qsizetype start);
    // The next token; false at the end of the source.
    bool next(Token &token);

private:
    QByteArrayView m_source;
    qsizetype m_pos;
    // Set after the start tag of an element whose content is no markup:
    // the name of the end tag that closes it.
    QByteArrayView m_rawEnd;
    bool m_rawIsText = false; // a title's or text box's content: shown, but holds no tags
    bool m_rawEndless = false; // <plaintext>: no end tag ends it
};

inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace HtmlScan
