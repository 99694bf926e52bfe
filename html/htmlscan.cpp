/*
 * Splits HTML bytes into tokens as a browser does, without building a tree. Each call to
 * Lexer::next reads one token from m_pos: text up to the next `<` that opens markup, a comment, a
 * server block, or a tag read through TagReader. A closed start tag of a raw-text element sets
 * m_rawEnd, so the following call returns everything up to the matching end tag as one Text or
 * Code token. TagReader reads the name in its constructor and one attribute per next() call. Its
 * end() and closed() hold only after next() has returned false, which Lexer ensures by draining
 * it. Tokens carry offsets into the source view.
 */
#include "html/htmlscan.h"

#include "html/htmlvocabulary.h"

#include <cstring>
#include <string_view>

namespace HtmlScan {

namespace {

// HtmlVocabulary takes std::string_view; this views the same bytes without a copy.
std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// An element whose content the browser takes as it stands, up to its end
// tag (scripts, styles, titles; see HtmlVocabulary's raw text), or nullptr.
const HtmlVocabulary::Element *rawElement(QByteArrayView name)
{
    // element() compares without case, so `<SCRIPT>` starts raw content as `<script>` does.
    const HtmlVocabulary::Element *e = HtmlVocabulary::element(view(name));
    return e && e->is(HtmlVocabulary::Trait::RawText) ? e : nullptr;
}

qsizetype find(QByteArrayView s, char c, qsizetype from)
{
    // At or past the end there is nothing to search, and no negative length reaches memchr.
    if (from >= s.size())
        return -1;
    const void *hit = std::memchr(s.data() + from, c, size_t(s.size() - from));
    return hit ? static_cast<const char *>(hit) - s.data() : -1;
}

// Whether the `<` at p opens markup; otherwise the browser shows it.
bool opensMarkup(QByteArrayView s, qsizetype p)
{
    // A `<` as the last byte is text; so is "a < b", where a space follows the `<`.
    if (p + 1 >= s.size())
        return false;
    const char c = s[p + 1];
    if (isAsciiLetter(c) || c == '!' || c == '?' || c == '%')
        return true;
    // A `</` needs one more byte after it to open markup.
    return c == '/' && p + 2 < s.size();
}

// The end of a construct closed by a marker, after the marker, or the
// source's end.
qsizetype endAfter(QByteArrayView s, QByteArrayView marker, qsizetype from, bool &closed)
{
    // A start past the end finds nothing, and an unclosed construct runs to the source's end with
    // closed false. For `<!DOCTYPE html>` at 0, the search from 2 finds `>` at 14 and the token
    // ends at 15.
    const qsizetype hit = from < s.size() ? s.indexOf(marker, from) : -1;
    closed = hit >= 0;
    return closed ? hit + marker.size() : s.size();
}

// The end of the comment that begins at `<!--` at p: after the first "-->"
// or "--!>", where "<!-->" and "<!--->" end at once; or the source's end.
qsizetype commentEnd(QByteArrayView s, qsizetype p, bool &closed)
{
    // Searching from p + 2 lets the dashes of `<!--` itself count: "<!-->" finds "-->" at p + 2
    // and ends at p + 5. "--!>" is sought only from p + 4, after the opening.
    const qsizetype plain = s.indexOf("-->", p + 2);
    const qsizetype bang = p + 4 < s.size() ? s.indexOf("--!>", p + 4) : -1;
    closed = plain >= 0 || bang >= 0;
    if (!closed)
        return s.size();
    return plain >= 0 && (bang < 0 || plain < bang) ? plain + 3 : bang + 4;
}

// Where the end tag of a raw element begins, or -1.
qsizetype rawEndTag(QByteArrayView s, QByteArrayView name, qsizetype from)
{
    for (qsizetype p = find(s, '<', from); p >= 0; p = find(s, '<', p + 1)) {
        if (p + 1 >= s.size() || s[p + 1] != '/')
            continue;
        const qsizetype n = p + 2;
        // Later `<`s lie further on, so once the name no longer fits, none of them can match.
        if (n + name.size() > s.size())
            return -1;
        if (!HtmlVocabulary::sameName(view(s.sliced(n, name.size())), view(name)))
            continue;
        const qsizetype after = n + name.size();
        // The name must end there: `</scripts>` does not end a script, while `</script >` and
        // `</SCRIPT>` do.
        if (after == s.size() || isHtmlSpace(s[after]) || s[after] == '/' || s[after] == '>')
            return p;
    }
    return -1;
}

} // namespace

// m_pos is left at the name's end, where next() begins. The name is empty when a space, `/`, `>`
// or the source's end follows the `<` (or the `</`).
TagReader::TagReader(QByteArrayView source, qsizetype lessThan) : m_source(source), m_pos(lessThan + 1)
{
    if (m_pos < source.size() && source[m_pos] == '/') {
        m_endTag = true;
        ++m_pos;
    }
    m_nameBegin = m_pos;
    while (m_pos < source.size()) {
        const char c = source[m_pos];
        if (isHtmlSpace(c) || c == '/' || c == '>')
            break;
        ++m_pos;
    }
    m_nameEnd = m_pos;
}

bool TagReader::next(Attribute &a)
{
    if (m_done)
        return false;
    const QByteArrayView s = m_source;
    const qsizetype size = s.size();
    // Spaces and stray slashes between attributes are skipped. `/>` marks the tag self-closing,
    // but the flag is cleared when another attribute follows, so only a `/` right before the `>`
    // counts.
    while (m_pos < size && (isHtmlSpace(s[m_pos]) || s[m_pos] == '/')) {
        if (s[m_pos] == '/' && m_pos + 1 < size && s[m_pos + 1] == '>')
            m_selfClosing = true;
        ++m_pos;
    }
    if (m_pos >= size || s[m_pos] == '>') {
        // closed holds only when a `>` was found; end() then points past it.
        m_closed = m_pos < size;
        m_pos += m_closed ? 1 : 0;
        m_done = true;
        return false;
    }
    m_selfClosing = false;
    a = Attribute();
    a.nameBegin = m_pos++; // a first `=` belongs to the name, as in browsers
    while (m_pos < size) {
        const char c = s[m_pos];
        if (isHtmlSpace(c) || c == '/' || c == '>' || c == '=')
            break;
        ++m_pos;
    }
    a.nameEnd = m_pos;
    qsizetype q = m_pos;
    while (q < size && isHtmlSpace(s[q]))
        ++q;
    // With no `=` the attribute is a name alone, its value positions left at -1. m_pos stays at
    // the name's end, and the next call skips the spaces.
    if (q >= size || s[q] != '=')
        return true;
    a.equals = q;
    m_pos = q + 1;
    while (m_pos < size && isHtmlSpace(s[m_pos]))
        ++m_pos;
    // In `a=` followed by `>` or the end, equals is set but the value stays absent.
    if (m_pos >= size || s[m_pos] == '>')
        return true;
    const char c = s[m_pos];
    // Inside quotes a `>` does not end the tag; a quote never closed takes the rest of the source.
    if (c == '\'' || c == '"') {
        a.quote = c;
        a.valueBegin = m_pos + 1;
        const qsizetype close = find(s, c, a.valueBegin);
        a.valueClosed = close >= 0;
        a.valueEnd = a.valueClosed ? close : size;
        m_pos = a.valueClosed ? close + 1 : size;
        return true;
    }
    // An unquoted value runs to a space or `>` and keeps quotes and slashes: in `<a href=x/>` the
    // value is "x/".
    a.valueBegin = m_pos;
    while (m_pos < size && !isHtmlSpace(s[m_pos]) && s[m_pos] != '>')
        ++m_pos;
    a.valueEnd = m_pos;
    a.valueClosed = true;
    return true;
}

Lexer::Lexer(QByteArrayView source, qsizetype start) : m_source(source), m_pos(start) {}

// The loop repeats only when raw content is empty, as in `<script></script>`, so the same call
// returns the end tag.
bool Lexer::next(Token &t)
{
    const QByteArrayView s = m_source;
    const qsizetype size = s.size();
    while (m_pos < size) {
        t = Token();
        t.begin = m_pos;
        // This branch runs once, on the call after a raw start tag. Clearing m_rawEnd lets the end
        // tag be read next as an ordinary tag.
        if (!m_rawEnd.isEmpty()) {
            const qsizetype endTag = m_rawEndless ? -1 : rawEndTag(s, m_rawEnd, m_pos);
            t.kind = m_rawIsText ? Kind::Text : Kind::Code;
            t.closed = endTag >= 0;
            t.end = t.closed ? endTag : size;
            m_rawEnd = {};
            m_pos = t.end;
            if (t.end > t.begin)
                return true;
            continue;
        }
        // A `<` that opens nothing stays in the text, so "a < b<p>" yields the text "a < b" before
        // the tag.
        if (s[m_pos] != '<' || !opensMarkup(s, m_pos)) {
            qsizetype p = find(s, '<', m_pos + 1);
            while (p >= 0 && !opensMarkup(s, p))
                p = find(s, '<', p + 1);
            t.kind = Kind::Text;
            t.end = p >= 0 ? p : size;
            m_pos = t.end;
            return true;
        }
        // opensMarkup has shown that m_pos + 1 lies in the source, and for `</` also m_pos + 2.
        const char c = s[m_pos + 1];
        if (c == '!') {
            t.kind = Kind::Comment;
            // `<!--` ends at its comment marker; any other `<!`, such as a DOCTYPE or CDATA, ends
            // at the first `>`.
            if (s.sliced(m_pos).startsWith("<!--"))
                t.end = commentEnd(s, m_pos, t.closed);
            else
                t.end = endAfter(s, ">", m_pos + 2, t.closed);
        } else if (c == '?') {
            // A browser reads "<?" as a comment up to the first `>`, even
            // where a server's "?>" comes later.
            t.kind = Kind::Comment;
            t.end = endAfter(s, ">", m_pos + 2, t.closed);
        } else if (c == '%') {
            t.kind = Kind::ServerCode;
            t.end = endAfter(s, "%>", m_pos + 2, t.closed);
        } else if (c == '/' && !isAsciiLetter(s[m_pos + 2])) {
            // `</>` and `</ 3>`: dropped by browsers, never shown.
            t.kind = Kind::Comment;
            t.end = endAfter(s, ">", m_pos + 2, t.closed);
        } else {
            // Reading every attribute is what moves the reader past the tag, so a `>` inside a
            // quoted value does not end it.
            TagReader tag(s, m_pos);
            Attribute ignored;
            while (tag.next(ignored)) {
            }
            t.kind = tag.isEndTag() ? Kind::EndTag : Kind::StartTag;
            t.end = tag.end();
            t.closed = tag.closed();
            t.nameBegin = tag.nameBegin();
            t.nameEnd = tag.nameEnd();
            // An unclosed start tag already runs to the source's end, and end tags never start raw
            // content.
            if (t.kind == Kind::StartTag && t.closed) {
                if (const HtmlVocabulary::Element *raw = rawElement(tag.name())) {
                    m_rawEnd = tag.name();
                    m_rawIsText = raw->is(HtmlVocabulary::Trait::Shown);
                    m_rawEndless = raw->is(HtmlVocabulary::Trait::Endless);
                    t.rawContent = true;
                }
            }
        }
        m_pos = t.end;
        return true;
    }
    return false;
}

} // namespace HtmlScan
