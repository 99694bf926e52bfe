#include "pagecheck/pagescan.h"

#include "html/entities.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace PageScan {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

QByteArray lowered(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = lower(bytes[i]);
    return out;
}

// A set of names, sorted once when first used (thread-safe as a
// function's static) and searched by halving.
class NameSet
{
public:
    NameSet(std::initializer_list<std::string_view> names) : m_names(names)
    {
        std::sort(m_names.begin(), m_names.end());
    }
    bool contains(QByteArrayView name) const
    {
        return std::binary_search(m_names.begin(), m_names.end(), std::string_view(name.data(), size_t(name.size())));
    }

private:
    std::vector<std::string_view> m_names;
};

// Every element of today's HTML and the old ones that browsers still honour
// or at least know, plus "left" and "right": the table builder wraps an
// aligned table in one of them, and browsers simply ignore it.
const NameSet &knownElements()
{
    static const NameSet set{
        "a", "abbr", "acronym", "address", "applet", "area", "article", "aside", "audio", "b", "base", "basefont",
        "bdi", "bdo", "bgsound", "big", "blink", "blockquote", "body", "br", "button", "canvas", "caption",
        "center", "cite", "code", "col", "colgroup", "data", "datalist", "dd", "del", "details", "dfn", "dialog",
        "dir", "div", "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure", "font", "footer", "form",
        "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "i",
        "iframe", "ilayer", "image", "img", "input", "ins", "isindex", "kbd", "keygen", "label", "layer", "left",
        "legend", "li", "link", "listing", "main", "map", "mark", "marquee", "math", "menu", "menuitem", "meta",
        "meter", "multicol", "nav", "nextid", "nobr", "noembed", "noframes", "nolayer", "noscript", "object", "ol",
        "optgroup", "option", "output", "p", "param", "picture", "plaintext", "pre", "progress", "q", "rb",
        "right", "rp", "rt", "rtc", "ruby", "s", "samp", "script", "search", "section", "select", "server",
        "slot", "small", "source", "spacer", "span", "strike", "strong", "style", "sub", "summary", "sup", "svg",
        "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "time", "title", "tr", "track",
        "tt", "u", "ul", "var", "video", "wbr", "xmp",
    };
    return set;
}

// Attribute names of today's HTML and of the old presentational markup.
// Names that begin "data-", "aria-", "xmlns", "xml:" or "on" (event
// handlers) are taken as known without a list.
const NameSet &knownAttributes()
{
    static const NameSet set{
        "abbr", "accept", "accept-charset", "accesskey", "action", "align", "alink", "allow", "allowfullscreen",
        "alt", "archive", "as", "async", "autocapitalize", "autocomplete", "autofocus", "autoplay", "axis",
        "background", "balance", "behavior", "bgcolor", "bgproperties", "blocking", "border", "bordercolor",
        "bordercolordark", "bordercolorlight", "bottommargin", "cellpadding", "cellspacing", "char", "charoff",
        "charset", "checked", "cite", "class", "classid", "clear", "code", "codebase", "codetype", "color",
        "cols", "colspan", "compact", "content", "contenteditable", "controls", "coords", "crossorigin", "data",
        "datafld", "dataformatas", "datapagesize", "datasrc", "datetime", "declare", "decoding", "default",
        "defer", "dir", "direction", "dirname", "disabled", "download", "draggable", "enctype", "enterkeyhint",
        "event", "face", "fetchpriority", "for", "form", "formaction", "formenctype", "formmethod",
        "formnovalidate", "formtarget", "frame", "frameborder", "framespacing", "headers", "height", "hidden",
        "high", "href", "hreflang", "hspace", "http-equiv", "id", "inert", "inputmode", "integrity", "is",
        "ismap", "itemid", "itemprop", "itemref", "itemscope", "itemtype", "kind", "label", "lang", "language",
        "leftmargin", "link", "list", "loading", "longdesc", "loop", "low", "marginheight", "marginwidth", "max",
        "maxlength", "media", "method", "min", "minlength", "multiple", "muted", "name", "nohref", "nomodule",
        "nonce", "noresize", "noshade", "novalidate", "nowrap", "object", "open", "optimum", "pattern", "ping",
        "placeholder", "playsinline", "popover", "poster", "preload", "profile", "prompt", "readonly",
        "referrerpolicy", "rel", "required", "rev", "reversed", "rightmargin", "role", "rows", "rowspan", "rules",
        "sandbox", "scheme", "scope", "scrollamount", "scrolldelay", "scrolling", "selected", "shape", "size",
        "sizes", "slot", "span", "spellcheck", "src", "srcdoc", "srclang", "srcset", "standby", "start", "step",
        "style", "summary", "tabindex", "target", "text", "title", "topmargin", "translate", "truespeed", "type",
        "units", "usemap", "valign", "value", "valuetype", "version", "vlink", "volume", "vspace", "width", "wrap",
        "xml:lang", "xml:space", "xmlns",
        // Outside the HTML standard but met on real pages: RDFa and Open
        // Graph, web components, and what old browsers added.
        "about", "allowtransparency", "autocorrect", "autostart", "capture", "controlslist",
        "disablepictureinpicture", "disableremoteplayback", "dynsrc", "exportparts", "lowsrc", "manifest", "mayscript",
        "part", "pluginspage", "popovertarget", "popovertargetaction", "prefix", "property", "resource", "scoped",
        "scroll", "shadowrootmode", "typeof", "vocab", "writingsuggestions",
    };
    return set;
}

const NameSet &voidElements()
{
    static const NameSet set{"area",  "base",  "basefont", "bgsound", "br",   "col",  "embed",
                             "frame", "hr",    "image",    "img",     "input", "isindex", "keygen",
                             "link",  "meta",  "param",    "source",  "track", "wbr"};
    return set;
}

const NameSet &blockElements()
{
    static const NameSet set{
        "address", "applet", "article", "aside", "blockquote", "body", "caption", "center", "dd", "details",
        "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2",
        "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "li", "listing", "main", "marquee",
        "menu", "nav", "noscript", "ol", "p", "pre", "section", "select", "table", "tbody", "td", "tfoot", "th",
        "thead", "tr", "ul", "xmp",
    };
    return set;
}

// Elements whose content is text up to their own end tag, tags and all.
bool isRawTextElement(QByteArrayView name)
{
    static const NameSet set{"iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"};
    return set.contains(name);
}

// Finds "</name" followed by a blank, "/" or ">" at or after `from`.
qsizetype findEndTag(QByteArrayView s, qsizetype from, QByteArrayView name)
{
    for (qsizetype i = from; i + 2 + name.size() <= s.size(); ++i) {
        i = s.indexOf('<', i);
        if (i < 0 || i + 2 + name.size() > s.size())
            return -1;
        if (s[i + 1] != '/')
            continue;
        bool same = true;
        for (qsizetype k = 0; k < name.size() && same; ++k)
            same = lower(s[i + 2 + k]) == name[k];
        if (!same)
            continue;
        const qsizetype after = i + 2 + name.size();
        if (after == s.size() || isBlank(s[after]) || s[after] == '/' || s[after] == '>')
            return i;
    }
    return -1;
}

class Scanner
{
public:
    explicit Scanner(QByteArrayView s) : m_s(s) {}

    std::vector<Token> run()
    {
        qsizetype textStart = 0;
        qsizetype i = 0;
        const qsizetype n = m_s.size();
        while (i < n) {
            i = m_s.indexOf('<', i);
            if (i < 0)
                break;
            const qsizetype at = i;
            Token token;
            if (!readMarkup(at, &token)) {
                ++i;
                continue;
            }
            flushText(textStart, at);
            const bool rawStart = token.kind == Token::StartTag && !token.unterminated
                                  && (isRawTextElement(token.name) || token.name == "plaintext");
            i = token.end();
            qsizetype stop = -1;
            if (rawStart) {
                // The content is text up to the element's own end tag; with
                // none, everything after the start tag is swallowed.
                const qsizetype close = token.name == "plaintext" ? -1 : findEndTag(m_s, i, token.name);
                token.textRunsToEnd = close < 0;
                stop = close < 0 ? n : close;
            }
            m_tokens.push_back(std::move(token));
            textStart = i;
            if (stop >= 0) {
                flushText(i, stop);
                i = stop;
                textStart = stop;
            }
        }
        flushText(textStart, n);
        return std::move(m_tokens);
    }

private:
    void flushText(qsizetype from, qsizetype to)
    {
        if (to <= from)
            return;
        Token t;
        t.kind = Token::Text;
        t.offset = from;
        t.length = to - from;
        m_tokens.push_back(std::move(t));
    }

    // Reads whatever starts with "<" at `at`; false when it is plain text.
    bool readMarkup(qsizetype at, Token *t)
    {
        const qsizetype n = m_s.size();
        t->offset = at;
        if (at + 1 >= n)
            return false;
        const char c = m_s[at + 1];
        if (isAsciiLetter(c))
            return readTag(at, at + 1, Token::StartTag, t);
        if (c == '/') {
            if (at + 2 < n && isAsciiLetter(m_s[at + 2]))
                return readTag(at, at + 2, Token::EndTag, t);
            // "</>" is dropped; "</ anything>" is a bogus comment.
            return readUpTo(at, ">", Token::Other, t);
        }
        if (c == '!') {
            if (m_s.sliced(at).startsWith("<!--"))
                return readComment(at, t);
            return readUpTo(at, ">", Token::Other, t);
        }
        if (c == '?')
            return readUpTo(at, ">", Token::Other, t);
        if (c == '%')
            return readUpTo(at, "%>", Token::Other, t);
        return false;
    }

    bool readUpTo(qsizetype at, QByteArrayView closing, Token::Kind kind, Token *t)
    {
        t->kind = kind;
        const qsizetype close = m_s.indexOf(closing, at + 2);
        if (close < 0) {
            t->length = m_s.size() - at;
            t->unterminated = true;
        } else {
            t->length = close + closing.size() - at;
        }
        return true;
    }

    bool readComment(qsizetype at, Token *t)
    {
        t->kind = Token::Comment;
        const qsizetype body = at + 4;
        // "<!-->" and "<!--->" end at once.
        if (m_s.sliced(body).startsWith(">")) {
            t->length = 5;
            return true;
        }
        if (m_s.sliced(body).startsWith("->")) {
            t->length = 6;
            return true;
        }
        for (qsizetype i = body; i < m_s.size(); ++i) {
            i = m_s.indexOf("--", i);
            if (i < 0)
                break;
            if (m_s.sliced(i + 2).startsWith(">")) {
                t->length = i + 3 - at;
                return true;
            }
            if (m_s.sliced(i + 2).startsWith("!>")) {
                t->length = i + 4 - at;
                return true;
            }
        }
        t->length = m_s.size() - at;
        t->unterminated = true;
        return true;
    }

    bool readTag(qsizetype at, qsizetype nameStart, Token::Kind kind, Token *t)
    {
        const qsizetype n = m_s.size();
        t->kind = kind;
        qsizetype i = nameStart;
        while (i < n && !isBlank(m_s[i]) && m_s[i] != '/' && m_s[i] != '>')
            ++i;
        t->name = lowered(m_s.sliced(nameStart, i - nameStart));
        while (true) {
            while (i < n && (isBlank(m_s[i]) || m_s[i] == '/')) {
                if (m_s[i] == '/' && i + 1 < n && m_s[i + 1] == '>')
                    t->selfClosing = true;
                ++i;
            }
            if (i >= n) {
                t->unterminated = true;
                t->length = n - at;
                return true;
            }
            if (m_s[i] == '>') {
                t->length = i + 1 - at;
                return true;
            }
            Attribute a;
            a.nameOffset = i;
            // A name may begin with "=", and takes quote marks as letters.
            ++i;
            while (i < n && !isBlank(m_s[i]) && m_s[i] != '/' && m_s[i] != '>' && m_s[i] != '=')
                ++i;
            a.nameLength = i - a.nameOffset;
            a.name = lowered(m_s.sliced(a.nameOffset, a.nameLength));
            a.end = i;
            qsizetype j = i;
            while (j < n && isBlank(m_s[j]))
                ++j;
            if (j < n && m_s[j] == '=') {
                ++j;
                while (j < n && isBlank(m_s[j]))
                    ++j;
                if (j < n && (m_s[j] == '\'' || m_s[j] == '"')) {
                    a.quote = m_s[j];
                    a.valueOffset = j + 1;
                    const qsizetype close = m_s.indexOf(a.quote, j + 1);
                    if (close < 0) {
                        a.quoteClosed = false;
                        a.valueLength = n - a.valueOffset;
                        a.end = n;
                    } else {
                        a.valueLength = close - a.valueOffset;
                        a.end = close + 1;
                    }
                } else {
                    a.valueOffset = j;
                    while (j < n && !isBlank(m_s[j]) && m_s[j] != '>')
                        ++j;
                    a.valueLength = j - a.valueOffset;
                    a.end = j;
                }
                i = a.end;
            }
            t->attributes.push_back(std::move(a));
        }
    }

    QByteArrayView m_s;
    std::vector<Token> m_tokens;
};

// A character the reader sees, as visibleText() keeps it: blanks of every
// width as a plain blank, a soft hyphen not at all.
void appendVisible(QByteArray *out, char32_t codePoint)
{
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
    for (const Attribute &a : tag.attributes) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

QByteArrayView valueOf(QByteArrayView source, const Attribute &attribute)
{
    if (!attribute.hasValue())
        return {};
    return source.sliced(attribute.valueOffset, attribute.valueLength);
}

QByteArray visibleText(QByteArrayView text)
{
    QByteArray decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == '&') {
            const HtmlEntities::Reference reference = HtmlEntities::referenceAt(text, i, text.size());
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
        if (blank && !out.isEmpty())
            out.append(' ');
        blank = false;
        out.append(c);
    }
    return out;
}

bool isKnownElement(QByteArrayView name)
{
    return knownElements().contains(name);
}

bool isKnownAttribute(QByteArrayView name)
{
    if (name.startsWith("data-") || name.startsWith("aria-") || name.startsWith("xmlns") || name.startsWith("xml:")
        || (name.size() > 2 && name.startsWith("on")))
        return true;
    return knownAttributes().contains(name);
}

bool isVoidElement(QByteArrayView name)
{
    return voidElements().contains(name);
}

bool isBlockElement(QByteArrayView name)
{
    return blockElements().contains(name);
}

} // namespace PageScan
