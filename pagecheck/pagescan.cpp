/*
 * Turns a page's UTF-8 bytes into a flat list of Tokens by driving the HTML core's lexer and tag
 * reader, keeping byte offsets, lower-cased tag and attribute names, where each attribute ends and
 * whether a quote was ever closed. Scanner::run walks the lexer's tokens in source order, hands
 * each tag to readTag for its attributes, and tracks one pending raw-content start tag to learn
 * whether its end tag ever comes. The free functions then work on that list: finding an attribute,
 * slicing its value, decoding text as a reader sees it, and asking HtmlVocabulary about names. The
 * only shared data is the sorted attribute-name list, built once on first use.
 */
#include "pagecheck/pagescan.h"

#include "html/entities.h"
#include "html/htmlscan.h"
#include "html/htmlvocabulary.h"

#include <algorithm>
#include <string_view>

namespace PageScan {

namespace {

bool isBlank(char c)
{
    // The HTML blanks are space, tab, LF, CR and form feed; a vertical tab is not one and stays a
    // visible byte.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c)
{
    // ASCII only: bytes of a multi-byte UTF-8 sequence are 0x80 or above and pass unchanged, so
    // lowering never splits a character and keeps the length.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view view(QByteArrayView bytes)
{
    // A view over the same bytes, no copy; it is valid only while `bytes` is.
    return {bytes.data(), size_t(bytes.size())};
}

QByteArray lowered(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = lower(bytes[i]);
    return out;
}

// The attribute names of the HTML core's table, of every element, sorted
// once when first used (thread-safe as a function's static) and searched
// by halving.
const std::vector<std::string_view> &attributeNames()
{
    // The lambda runs once; unique after sort keeps a name listed for several elements only once,
    // which binary_search in isKnownAttribute relies on.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const HtmlVocabulary::Attribute &a : HtmlVocabulary::attributes())
            all.push_back(a.name);
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return names;
}

// The page read by the HTML core's tokenizer, each tag with its attributes.
class Scanner
{
public:
    explicit Scanner(QByteArrayView s) : m_s(s) {}

    std::vector<Token> run()
    {
        HtmlScan::Lexer lexer(m_s, 0);
        HtmlScan::Token t;
        // The start tag whose content comes next, or -1.
        qsizetype rawStart = -1;
        while (lexer.next(t)) {
            Token token;
            token.offset = t.begin;
            token.length = t.end - t.begin;
            token.unterminated = !t.closed;
            switch (t.kind) {
            case HtmlScan::Kind::Text:
            case HtmlScan::Kind::Code:
                token.kind = Token::Text;
                // Only tags and comments can be cut off by the source's end; text never counts as
                // unterminated.
                token.unterminated = false;
                // Content with no end tag after it runs to the source's end.
                if (rawStart >= 0)
                    m_tokens[size_t(rawStart)].textRunsToEnd = !t.closed;
                rawStart = -1;
                break;
            case HtmlScan::Kind::Comment:
                // Any other form the lexer reports as a comment becomes Other.
                token.kind = m_s.sliced(t.begin).startsWith("<!--") ? Token::Comment : Token::Other;
                break;
            case HtmlScan::Kind::ServerCode:
                token.kind = Token::Other;
                break;
            case HtmlScan::Kind::StartTag:
            case HtmlScan::Kind::EndTag:
                readTag(t, &token);
                break;
            }
            // Without content, its end tag came at once.
            if (rawStart >= 0 && token.kind != Token::Text)
                m_tokens[size_t(rawStart)].textRunsToEnd = false;
            // Cleared after every token, so the raw-content record concerns only the token right
            // after the start tag; this must come before the marking below or a start tag would
            // clear its own record.
            rawStart = -1;
            // Until its content or end tag shows otherwise, the source ends
            // inside it.
            if (t.kind == HtmlScan::Kind::StartTag && t.rawContent) {
                token.textRunsToEnd = true;
                // The index the token will have once pushed, since the vector's size is taken
                // before push_back.
                rawStart = qsizetype(m_tokens.size());
            }
            m_tokens.push_back(std::move(token));
        }
        // Moves the list out; scan() builds a fresh Scanner for every call.
        return std::move(m_tokens);
    }

private:
    void readTag(const HtmlScan::Token &t, Token *token)
    {
        const qsizetype n = m_s.size();
        HtmlScan::TagReader tag(m_s, t.begin);
        token->kind = tag.isEndTag() ? Token::EndTag : Token::StartTag;
        token->name = lowered(tag.name());
        HtmlScan::Attribute read;
        while (tag.next(read)) {
            Attribute a;
            a.nameOffset = read.nameBegin;
            a.nameLength = read.nameEnd - read.nameBegin;
            a.name = lowered(m_s.sliced(a.nameOffset, a.nameLength));
            // A bare attribute ends right after its name.
            a.end = read.nameEnd;
            if (read.valueBegin >= 0) {
                a.valueOffset = read.valueBegin;
                a.valueLength = read.valueEnd - read.valueBegin;
                a.quote = read.quote;
                // An unquoted value counts as closed; a quoted one only when the reader found the
                // matching quote mark.
                a.quoteClosed = !read.quote || read.valueClosed;
                // Example: quote ' with value bytes 10 to 15 gives end 16, past the closing quote;
                // left open, the attribute runs to the source's end, n.
                a.end = !read.quote ? read.valueEnd : read.valueClosed ? read.valueEnd + 1 : n;
            } else if (read.equals >= 0) {
                // "=" and then nothing before the tag's end: an empty value.
                qsizetype j = read.equals + 1;
                while (j < n && isBlank(m_s[j]))
                    ++j;
                a.valueOffset = j;
                a.end = j;
            }
            token->attributes.push_back(std::move(a));
        }
        token->selfClosing = tag.selfClosing();
    }

    QByteArrayView m_s;
    std::vector<Token> m_tokens;
};

// A character the reader sees, as visibleText() keeps it: blanks of every
// width as a plain blank, a soft hyphen not at all.
void appendVisible(QByteArray *out, char32_t codePoint)
{
    // No-break, en, em and thin spaces become a plain blank, so the collapsing pass in visibleText
    // merges them; the soft hyphen (U+00AD) is dropped.
    if (codePoint == 0xA0 || codePoint == 0x2002 || codePoint == 0x2003 || codePoint == 0x2009)
        out->append(' ');
    else if (codePoint != 0xAD)
        out->append(HtmlEntities::utf8(codePoint));
}

} // namespace

std::vector<Token> scan(QByteArrayView source)
{
    return Scanner(source).run();
}

const Attribute *findAttribute(const Token &tag, QByteArrayView name)
{
    // Linear, first match wins: with a name repeated in the tag the first one is returned; `name`
    // must be lower case to match.
    for (const Attribute &a : tag.attributes) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

QByteArrayView valueOf(QByteArrayView source, const Attribute &attribute)
{
    // A bare attribute gives an empty view; "href=" with nothing after it gives an empty slice at
    // its valueOffset.
    if (!attribute.hasValue())
        return {};
    return source.sliced(attribute.valueOffset, attribute.valueLength);
}

QByteArray visibleText(QByteArrayView text)
{
    // Two passes: references are decoded first, then blanks collapsed, so a decoded no-break space
    // merges with the blanks around it.
    QByteArray decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == '&') {
            const HtmlEntities::Reference reference = HtmlEntities::referenceAt(text, i, text.size());
            // Length 0 means no reference starts here, and the '&' is kept as a plain byte.
            if (reference.length > 0) {
                appendVisible(&decoded, reference.codePoint);
                i += reference.length;
                continue;
            }
        }
        decoded.append(text[i]);
        ++i;
    }
    QByteArray out;
    out.reserve(decoded.size());
    bool blank = false;
    for (char c : decoded) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        // A blank is written only before a following visible byte and never first, which drops
        // leading and trailing blanks. Example: "  a&nbsp;&amp;  b " decodes to "  a &  b " and
        // comes out as "a & b".
        if (blank && !out.isEmpty())
            out.append(' ');
        blank = false;
        out.append(c);
    }
    return out;
}

bool isKnownElement(QByteArrayView name)
{
    return HtmlVocabulary::element(view(name)) != nullptr;
}

bool isKnownAttribute(QByteArrayView name)
{
    // Data, accessibility, XML and event handler attributes are known by
    // how their names begin.
    if (name.startsWith("data-") || name.startsWith("aria-") || name.startsWith("xmlns") || name.startsWith("xml:")
        || (name.size() > 2 && name.startsWith("on")))
        return true;
    const std::vector<std::string_view> &names = attributeNames();
    // Compares byte for byte in the same std::string_view order attributeNames() was sorted by;
    // the name must already be lower case.
    return std::binary_search(names.begin(), names.end(), view(name));
}

bool isVoidElement(QByteArrayView name)
{
    const HtmlVocabulary::Element *e = HtmlVocabulary::element(view(name));
    // An unknown element is not void.
    return e && e->endTag == HtmlVocabulary::EndTag::Void;
}

bool isBlockElement(QByteArrayView name)
{
    // Whether the element carries the vocabulary's Block trait; an unknown name is looked up the
    // same way.
    return HtmlVocabulary::is(view(name), HtmlVocabulary::Trait::Block);
}

} // namespace PageScan
