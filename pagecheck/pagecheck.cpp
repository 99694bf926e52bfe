#include "pagecheck/pagecheck.h"

#include "pagecheck/pagescan.h"
#include "pagecheck/plainwords.h"
#include "markup/pagemarkup.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <optional>
#include <string_view>

namespace PageCheck {

namespace {

using PageScan::Attribute;
using PageScan::Token;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isUtf8Continuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

bool startsWithBom(QByteArrayView s)
{
    return s.startsWith("\xEF\xBB\xBF");
}

// ---------------------------------------------------------------------------
// Lines: a line ends at CR LF, LF or a lone CR, as the editor counts them.
class LineIndex
{
public:
    explicit LineIndex(QByteArrayView s)
    {
        m_starts.push_back(startsWithBom(s) ? 3 : 0);
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == '\n') {
                m_ends.push_back(i > 0 && s[i - 1] == '\r' ? i - 1 : i);
                m_starts.push_back(i + 1);
            } else if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) {
                m_ends.push_back(i);
                m_starts.push_back(i + 1);
            }
        }
        m_ends.push_back(s.size());
    }
    int count() const { return int(m_starts.size()); }
    qsizetype start(int line) const { return m_starts[size_t(line)]; }
    qsizetype end(int line) const { return m_ends[size_t(line)]; }
    // The 0-based line holding the offset.
    int lineOf(qsizetype offset) const
    {
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        return std::max(0, int(it - m_starts.begin()) - 1);
    }

private:
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_ends;
};

// ---------------------------------------------------------------------------
// A finding before it becomes a Problem.
struct Finding
{
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArray code;
    QByteArray tidyCode;
    QString detail;
    FixKind fix = FixKind::None;
    qsizetype fixOffset = -1;
    QByteArray fixTag;
    // What the program's own templates write is hidden by default whatever
    // its code: the user cannot change the template.
    bool programsOwn = false;
};

// What one of our findings makes redundant among Tidy's: its messages of
// those codes (all codes when none are named) that fall inside the span,
// and, when an attribute is named, only those that name it.
struct Cover
{
    qsizetype begin = 0;
    qsizetype end = 0; // inclusive: Tidy puts what happens at the end of the page just past it
    std::vector<const char *> codes;
    QByteArray attribute;
};

QString tagText(QByteArrayView name)
{
    return QLatin1Char('<') + QString::fromUtf8(name) + QLatin1Char('>');
}

// ---------------------------------------------------------------------------
// Colours, for the contrast check.
struct Rgb
{
    int r, g, b;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<Rgb> namedColour(QByteArrayView name)
{
    // The colour keywords browsers know.
    static const QHash<QByteArray, uint> names = {
        {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
        {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
        {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
        {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
        {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
        {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
        {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
        {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00},
        {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F},
        {"darkslateblue", 0x483D8B}, {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F},
        {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493},
        {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969}, {"dodgerblue", 0x1E90FF},
        {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF},
        {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520},
        {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"grey", 0x808080},
        {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082},
        {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5},
        {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080},
        {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3},
        {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A},
        {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899},
        {"lightslategrey", 0x778899}, {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0},
        {"lime", 0x00FF00}, {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF},
        {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD},
        {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371},
        {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC},
        {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA},
        {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080},
        {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500},
        {"orangered", 0xFF4500}, {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98},
        {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5},
        {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD},
        {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399}, {"red", 0xFF0000},
        {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072},
        {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D},
        {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090},
        {"slategrey", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4},
        {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347},
        {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF},
        {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
    };
    const auto it = names.constFind(name.toByteArray().toLower());
    if (it == names.constEnd())
        return std::nullopt;
    return Rgb{int(*it >> 16), int((*it >> 8) & 0xFF), int(*it & 0xFF)};
}

// A colour as the page properties and <font color> give it: a name, #RRGGBB,
// #RGB, or six hex digits without "#" (which browsers read as #RRGGBB).
std::optional<Rgb> parseColour(QByteArrayView value)
{
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    QByteArrayView hex = value.startsWith('#') ? value.sliced(1) : value;
    const bool allHex = std::all_of(hex.begin(), hex.end(), [](char c) { return hexDigit(c) >= 0; });
    if (allHex && hex.size() == 6)
        return Rgb{hexDigit(hex[0]) * 16 + hexDigit(hex[1]), hexDigit(hex[2]) * 16 + hexDigit(hex[3]),
                   hexDigit(hex[4]) * 16 + hexDigit(hex[5])};
    if (allHex && hex.size() == 3 && value.startsWith('#'))
        return Rgb{hexDigit(hex[0]) * 17, hexDigit(hex[1]) * 17, hexDigit(hex[2]) * 17};
    return namedColour(value);
}

// Relative luminance and contrast ratio as WCAG 2 defines them.
double luminance(Rgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrastRatio(Rgb a, Rgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// ---------------------------------------------------------------------------
// Our own checks, on the scanned tokens.

bool isHeading(QByteArrayView name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

bool oneOf(QByteArrayView name, std::initializer_list<std::string_view> names)
{
    const std::string_view key(name.data(), size_t(name.size()));
    return std::find(names.begin(), names.end(), key) != names.end();
}

// The elements whose effect runs on until they are closed ("<b>", "<a>"):
// when left open, a browser reopens them in every following paragraph.
bool isFormatting(QByteArrayView name)
{
    return oneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt",
                        "u"});
}

// Elements that fence off the formatting opened inside them: a table cell's
// bold text never spills out of the cell.
bool isMarker(QByteArrayView name)
{
    return oneOf(name, {"applet", "caption", "marquee", "object", "td", "th", "template"});
}

// Elements that visibly change everything inside them, so that leaving one
// open changes the rest of the page. A plain <div> or <span> changes nothing
// unless it has attributes (an alignment, a style).
bool swallowsContent(const Token &t)
{
    // An anchor without an address is a place to jump to, not a link.
    if (t.name == "a")
        return PageScan::findAttribute(t, "href") != nullptr;
    if (isHeading(t.name) || isFormatting(t.name))
        return true;
    if (oneOf(t.name, {"div", "span"}))
        return !t.attributes.empty();
    return oneOf(t.name, {"address", "applet", "blink", "blockquote", "button", "center", "cite", "del", "dfn",
                          "dir", "dl", "fieldset", "ins", "kbd", "listing", "mark", "marquee", "menu", "noscript",
                          "object", "ol", "pre", "samp", "select", "sub", "sup", "table", "ul", "var"});
}

// Elements that close an open paragraph when they start.
bool closesParagraph(QByteArrayView name)
{
    return isHeading(name)
           || oneOf(name, {"address", "article", "aside", "blockquote", "center", "dd", "details", "dialog", "dir",
                           "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "header",
                           "hgroup", "hr", "li", "listing", "main", "menu", "nav", "ol", "p", "plaintext", "pre",
                           "section", "summary", "ul", "xmp"});
}

// Elements that an end tag of an inline element does not reach past.
bool isSpecial(QByteArrayView name)
{
    return closesParagraph(name) || isMarker(name)
           || oneOf(name, {"area", "base", "basefont", "bgsound", "body", "br", "col", "colgroup", "embed", "frame",
                           "frameset", "head", "html", "iframe", "img", "input", "keygen", "link", "meta",
                           "noembed", "noframes", "noscript", "param", "script", "select", "source", "style",
                           "table", "tbody", "textarea", "tfoot", "thead", "title", "tr", "track", "wbr"});
}

bool isScopeBoundary(QByteArrayView name)
{
    return oneOf(name, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"});
}

bool isTablePart(QByteArrayView name)
{
    return oneOf(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

class OwnChecks
{
public:
    OwnChecks(QByteArrayView source, const std::vector<Token> &tokens) : m_s(source), m_t(tokens) {}

    void run()
    {
        if (m_s.trimmed().isEmpty())
            return;
        followTags();
        checkAttributes();
        checkTitle();
        checkPictures();
        checkLinks();
        checkHeadings();
        checkContrast();
    }

    std::vector<Finding> findings;
    std::vector<Cover> covers;

private:
    // --- Tags left open: every reader sees the page change ---------------
    //
    // The tags are followed as a browser builds the page, closely enough to
    // tell a tag that is never closed from one that the browser closes where
    // it was meant to end: a cell's end closes what was opened in the cell,
    // a new table closes the one before it when no cell is open, a heading
    // closes an open heading. What the browser closes without harm is
    // forgotten; what stays open to the end of the page is reported.
    struct Active
    {
        int token;
        bool marker;
        bool onStack;
        qsizetype poppedAt; // where a paragraph's end first pushed it out, -1 if never
    };

    void followTags()
    {
        m_dropped.assign(m_t.size(), false);
        for (int i = 0; i < int(m_t.size()); ++i) {
            const Token &t = m_t[size_t(i)];
            if (t.kind == Token::StartTag)
                startTag(i);
            else if (t.kind == Token::EndTag)
                endTag(i);
        }
        QSet<int> reported;
        for (const Active &a : m_active) {
            if (!a.marker && !reported.contains(a.token) && swallowsContent(m_t[size_t(a.token)])) {
                reported.insert(a.token);
                leftOpen(a.token, a.poppedAt >= 0 ? a.poppedAt : boundaryAfter(a.token));
            }
        }
        for (int index : m_stack) {
            const Token &t = m_t[size_t(index)];
            const bool listed = isFormatting(t.name) && !m_dropped[size_t(index)];
            if (!listed && swallowsContent(t) && !reported.contains(index)) {
                reported.insert(index);
                leftOpen(index, boundaryAfter(index));
            }
        }
    }

    const QByteArray &nameAt(int stackIndex) const { return m_t[size_t(m_stack[size_t(stackIndex)])].name; }

    // How far down the stack a search for an open element goes. Browsers
    // look all the way; a page nested deeper than this is tangled beyond
    // what a reader could follow, and looking further would make the check
    // slow on it.
    static constexpr int kSearchDepth = 256;
    int searchFloor() const { return std::max(0, int(m_stack.size()) - kSearchDepth); }

    int findOnStack(QByteArrayView name, bool (*boundary)(QByteArrayView)) const
    {
        for (int k = int(m_stack.size()) - 1; k >= searchFloor(); --k) {
            if (nameAt(k) == name)
                return k;
            if (boundary && boundary(nameAt(k)))
                return -1;
        }
        return -1;
    }

    static bool isButtonScopeBoundary(QByteArrayView name) { return isScopeBoundary(name) || name == "button"; }
    static bool isTableScopeBoundary(QByteArrayView name) { return oneOf(name, {"html", "table", "template"}); }

    // Pops the stack down to, and with, the element at stack index k, because
    // of the tag at token index `by`.
    void popTo(int k, int by)
    {
        for (int j = int(m_stack.size()) - 1; j >= k; --j) {
            const int index = m_stack[size_t(j)];
            const QByteArray &name = m_t[size_t(index)].name;
            if (isFormatting(name)) {
                // Still listed, it comes back in the next paragraph: it leaks.
                for (auto a = m_active.rbegin(); a != m_active.rend(); ++a) {
                    if (a->token == index) {
                        a->onStack = false;
                        if (a->poppedAt < 0)
                            a->poppedAt = m_t[size_t(by)].offset;
                        break;
                    }
                }
            } else if (isMarker(name)) {
                // What was opened inside the cell ends with it.
                for (int m = int(m_active.size()) - 1; m >= 0; --m) {
                    const bool last = m_active[size_t(m)].marker && m_active[size_t(m)].token == index;
                    m_active.erase(m_active.begin() + m);
                    if (last)
                        break;
                }
            }
        }
        m_stack.resize(size_t(k));
    }

    static bool sameTag(QByteArrayView s, const Token &a, const Token &b)
    {
        if (a.name != b.name || a.attributes.size() != b.attributes.size())
            return false;
        for (size_t k = 0; k < a.attributes.size(); ++k) {
            if (a.attributes[k].name != b.attributes[k].name
                || PageScan::valueOf(s, a.attributes[k]) != PageScan::valueOf(s, b.attributes[k]))
                return false;
        }
        return true;
    }

    // Browsers keep at most three alike formatting tags open in their list
    // (the same tag with the same attributes); a fourth drops the oldest,
    // which then stops coming back in each new paragraph.
    void keepThreeAlike(int i)
    {
        int alike = 0;
        int oldest = -1;
        for (int m = int(m_active.size()) - 1; m >= 0 && !m_active[size_t(m)].marker; --m) {
            if (sameTag(m_s, m_t[size_t(m_active[size_t(m)].token)], m_t[size_t(i)])) {
                ++alike;
                oldest = m;
            }
        }
        if (alike >= 3)
            dropFromList(oldest);
    }

    // The list is kept to a length that no sensible page reaches (every tag
    // in it unclosed, each one different), so that a page of thousands of
    // them does not make the check slow; the oldest goes first.
    void keepListShort()
    {
        static constexpr size_t kLongest = 512;
        if (m_active.size() <= kLongest)
            return;
        for (int m = 0; m < int(m_active.size()); ++m) {
            if (!m_active[size_t(m)].marker) {
                dropFromList(m);
                return;
            }
        }
    }

    // A tag dropped from the list is never reopened. Still open, it is
    // reported at the end unless something closes it; already pushed out of
    // its paragraph, it has run on up to here and is reported now.
    void dropFromList(int m)
    {
        const Active dropped = m_active[size_t(m)];
        m_active.erase(m_active.begin() + m);
        if (dropped.onStack)
            m_dropped[size_t(dropped.token)] = true;
        else if (swallowsContent(m_t[size_t(dropped.token)]))
            leftOpen(dropped.token, dropped.poppedAt);
    }

    // The formatting entry of that name opened since the last marker.
    int findActive(QByteArrayView name) const
    {
        for (int m = int(m_active.size()) - 1; m >= 0; --m) {
            if (m_active[size_t(m)].marker)
                return -1;
            if (m_t[size_t(m_active[size_t(m)].token)].name == name)
                return m;
        }
        return -1;
    }

    void removeActive(int m)
    {
        const int index = m_active[size_t(m)].token;
        m_active.erase(m_active.begin() + m);
        const auto it = std::find(m_stack.rbegin(), m_stack.rend(), index);
        if (it != m_stack.rend())
            m_stack.erase(std::next(it).base());
    }

    void startTag(int i)
    {
        const Token &t = m_t[size_t(i)];
        const QByteArray &name = t.name;
        // A tag cut off by the end of the page is Tidy's to report.
        if (t.unterminated)
            return;
        if (t.textRunsToEnd) {
            // A script, style, title or text area without its end tag takes
            // the rest of the page as its text.
            leftOpen(i, rawTextBoundary(t));
            return;
        }
        if (PageScan::isVoidElement(name) || oneOf(name, {"html", "head", "body"}))
            return;
        if (closesParagraph(name)) {
            const int p = findOnStack("p", isButtonScopeBoundary);
            if (p >= 0)
                popTo(p, i);
        }
        if (isHeading(name) && !m_stack.empty() && isHeading(nameAt(int(m_stack.size()) - 1)))
            popTo(int(m_stack.size()) - 1, i);
        if (oneOf(name, {"li", "dd", "dt"})) {
            for (int k = int(m_stack.size()) - 1; k >= searchFloor(); --k) {
                const QByteArray &open = nameAt(k);
                const bool sameKind = name == "li" ? open == "li" : oneOf(open, {"dd", "dt"});
                if (sameKind) {
                    popTo(k, i);
                    break;
                }
                if (isSpecial(open) && !oneOf(open, {"address", "div", "p"}))
                    break;
            }
        }
        if (oneOf(name, {"td", "th", "tr", "tbody", "thead", "tfoot", "caption", "colgroup"})) {
            // A new row or cell ends the open cell (and a new row the open row).
            for (int k = int(m_stack.size()) - 1; k >= searchFloor(); --k) {
                const QByteArray &open = nameAt(k);
                if (open == "table")
                    break;
                const bool ends = oneOf(open, {"td", "th"}) || (name != "td" && name != "th" && open == "tr")
                                  || (!oneOf(name, {"td", "th", "tr"}) && oneOf(open, {"tbody", "thead", "tfoot"}));
                if (ends) {
                    popTo(k, i);
                    break;
                }
            }
        }
        if (name == "table") {
            const int table = findOnStack("table", nullptr);
            if (table >= 0) {
                bool inCell = false;
                for (int k = table + 1; k < int(m_stack.size()); ++k)
                    inCell = inCell || oneOf(nameAt(k), {"td", "th", "caption"});
                if (!inCell)
                    popTo(table, i);
            }
        }
        if (name == "a" || name == "nobr") {
            // A link cannot hold another link: the new one ends the old one,
            // which has swallowed everything up to here.
            const int m = findActive(name);
            if (m >= 0) {
                const Active old = m_active[size_t(m)];
                removeActive(m);
                if (swallowsContent(m_t[size_t(old.token)]))
                    leftOpen(old.token,
                             old.poppedAt >= 0 ? old.poppedAt : trimBack(t.offset, m_t[size_t(old.token)]));
            }
        }
        if (oneOf(name, {"option", "optgroup"}) && !m_stack.empty()
            && oneOf(nameAt(int(m_stack.size()) - 1), {"option"}))
            popTo(int(m_stack.size()) - 1, i);
        if (name == "select") {
            const int select = findOnStack("select", nullptr);
            if (select >= 0)
                popTo(select, i);
        }
        m_stack.push_back(i);
        if (isFormatting(name)) {
            keepThreeAlike(i);
            m_active.push_back(Active{i, false, true, -1});
            keepListShort();
        } else if (isMarker(name)) {
            m_active.push_back(Active{i, true, true, -1});
        }
    }

    void endTag(int i)
    {
        const Token &t = m_t[size_t(i)];
        const QByteArray &name = t.name;
        if (!PageScan::isKnownElement(name)) {
            // A misspelt closing tag closes nothing, so the tag it was meant
            // for stays open as well.
            Finding f;
            f.offset = t.offset;
            f.length = t.length;
            f.code = "unknown-end-tag";
            f.detail = QStringLiteral("</%1> is not an HTML tag").arg(QString::fromUtf8(name));
            findings.push_back(f);
            covers.push_back(Cover{t.offset, t.end(), {"DISCARDING_UNEXPECTED", "UNEXPECTED_ENDTAG"}, {}});
            return;
        }
        if (oneOf(name, {"html", "head", "body", "br"}))
            return;
        if (isHeading(name)) {
            // Any heading's end tag ends whichever heading is open.
            for (int k = int(m_stack.size()) - 1; k >= searchFloor(); --k) {
                if (isHeading(nameAt(k))) {
                    popTo(k, i);
                    break;
                }
                if (isScopeBoundary(nameAt(k)))
                    break;
            }
            return;
        }
        if (isFormatting(name)) {
            const int m = findActive(name);
            if (m >= 0) {
                removeActive(m);
                return;
            }
        }
        if (isTablePart(name) || name == "table") {
            const int k = findOnStack(name, isTableScopeBoundary);
            if (k >= 0)
                popTo(k, i);
            return;
        }
        if (name == "p" || isSpecial(name)) {
            const int k = findOnStack(name, name == "p" ? isButtonScopeBoundary : isScopeBoundary);
            if (k >= 0)
                popTo(k, i);
            return;
        }
        for (int k = int(m_stack.size()) - 1; k >= searchFloor(); --k) {
            if (nameAt(k) == name) {
                popTo(k, i);
                return;
            }
            if (isSpecial(nameAt(k)))
                return;
        }
    }

    // Moves a place to close a tag back over the blanks and line breaks in
    // front of it, so that "<h1>Title\n<p>" becomes "<h1>Title</h1>\n<p>".
    qsizetype trimBack(qsizetype at, const Token &opened) const
    {
        while (at > opened.end() && isBlank(m_s[at - 1]))
            --at;
        return at;
    }

    // Where the text of a script, title or text area was most likely meant
    // to end: before the next thing that looks like a tag.
    qsizetype rawTextBoundary(const Token &t) const
    {
        for (qsizetype i = t.end(); i + 1 < m_s.size(); ++i) {
            i = m_s.indexOf('<', i);
            if (i < 0 || i + 1 >= m_s.size())
                break;
            const char c = m_s[i + 1];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!')
                return trimBack(i, t);
        }
        return trimBack(m_s.size(), t);
    }

    // Where a tag that is never closed was most likely meant to end: after
    // its first stretch of content, before the next block that does not
    // belong inside it (a list's items and a table's rows and cells do).
    qsizetype boundaryAfter(int index) const
    {
        const Token &opened = m_t[size_t(index)];
        const QByteArray &name = opened.name;
        const bool list = oneOf(name, {"ul", "ol", "dir", "menu"});
        const bool definitions = name == "dl";
        const bool table = name == "table";
        const bool select = name == "select";
        std::vector<QByteArray> inner;
        bool content = false;
        bool inCell = false;
        for (size_t j = size_t(index) + 1; j < m_t.size(); ++j) {
            const Token &t = m_t[j];
            if (t.kind == Token::Text) {
                if (!PageScan::visibleText(m_s.sliced(t.offset, t.length)).isEmpty())
                    content = true;
                continue;
            }
            if (t.kind != Token::StartTag && t.kind != Token::EndTag)
                continue;
            const bool belongs = (list && t.name == "li") || (definitions && oneOf(t.name, {"dt", "dd"}))
                                 || (table && isTablePart(t.name)) || (select && oneOf(t.name, {"option", "optgroup"}));
            if (t.kind == Token::StartTag) {
                if (belongs) {
                    if (table)
                        inCell = oneOf(t.name, {"td", "th", "caption"});
                    continue;
                }
                if (content && inner.empty() && !inCell && PageScan::isBlockElement(t.name))
                    return trimBack(t.offset, opened);
                if (!PageScan::isVoidElement(t.name))
                    inner.push_back(t.name);
                else if (t.name != "br")
                    content = true;
                continue;
            }
            const auto it = std::find(inner.rbegin(), inner.rend(), t.name);
            if (it != inner.rend()) {
                inner.erase(std::next(it).base(), inner.end());
                continue;
            }
            if (belongs) {
                if (table && oneOf(t.name, {"td", "th", "caption"}))
                    inCell = false;
                continue;
            }
            if (inCell)
                continue;
            return trimBack(t.offset, opened);
        }
        return trimBack(m_s.size(), opened);
    }

    void leftOpen(int index, qsizetype closeAt)
    {
        const Token &t = m_t[size_t(index)];
        Finding f;
        f.offset = t.offset;
        f.length = t.length;
        f.code = "tag-left-open";
        f.detail = QStringLiteral("%1 is never closed").arg(tagText(t.name));
        f.fix = FixKind::CloseTag;
        f.fixOffset = closeAt;
        f.fixTag = t.name;
        findings.push_back(f);
        covers.push_back(Cover{t.offset, t.end(), {"MISSING_ENDTAG_FOR", "MISSING_ENDTAG_BEFORE"}, {}});
    }

    // --- WCAG 2.4.2 Page Titled -----------------------------------------
    void checkTitle()
    {
        const Token *head = nullptr;
        const Token *html = nullptr;
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &t = m_t[i];
            if (t.kind != Token::StartTag)
                continue;
            if (t.name == "title") {
                const bool hasText = i + 1 < m_t.size() && m_t[i + 1].kind == Token::Text
                                     && !PageScan::visibleText(m_s.sliced(m_t[i + 1].offset, m_t[i + 1].length)).isEmpty();
                if (!hasText)
                    noTitle(t.offset, t.length, QStringLiteral("the <title> is empty"));
                return;
            }
            if (t.name == "head" && !head)
                head = &t;
            if (t.name == "html" && !html)
                html = &t;
        }
        // A page without a word of text yet (a new page is "<html>") has
        // nothing to name: the title is missing once the page says something.
        if (!hasText()) {
            covers.push_back(Cover{0, m_s.size(), {"MISSING_TITLE_ELEMENT"}, {}});
            return;
        }
        const Token *at = head ? head : html;
        noTitle(at ? at->offset : 0, at ? at->length : 0, QStringLiteral("no <title>"));
    }

    // Whether a reader would see any text: text outside the tags, not the
    // inside of a script or style.
    bool hasText() const
    {
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &t = m_t[i];
            if (t.kind != Token::Text)
                continue;
            if (i > 0 && m_t[i - 1].kind == Token::StartTag && oneOf(m_t[i - 1].name, {"script", "style"}))
                continue;
            if (!PageScan::visibleText(m_s.sliced(t.offset, t.length)).isEmpty())
                return true;
        }
        return false;
    }

    void noTitle(qsizetype offset, qsizetype length, const QString &detail)
    {
        Finding f;
        f.offset = offset;
        f.length = length;
        f.code = "page-without-title";
        f.detail = detail;
        f.fix = FixKind::AddTitle;
        findings.push_back(f);
        covers.push_back(Cover{0, m_s.size(), {"MISSING_TITLE_ELEMENT"}, {}});
    }

    // --- WCAG 1.1.1 Non-text Content --------------------------------------
    void checkPictures()
    {
        for (const Token &t : m_t) {
            if (t.kind != Token::StartTag || PageScan::findAttribute(t, "alt"))
                continue;
            QByteArray code;
            if (t.name == "img" || t.name == "image") {
                code = "picture-without-alt";
            } else if (t.name == "input") {
                const Attribute *type = PageScan::findAttribute(t, "type");
                if (type && PageScan::valueOf(m_s, *type).trimmed().compare("image", Qt::CaseInsensitive) == 0)
                    code = "image-button-without-alt";
            }
            if (code.isEmpty())
                continue;
            Finding f;
            f.offset = t.offset;
            f.length = t.length;
            f.code = code;
            f.detail = QStringLiteral("%1 has no alt attribute").arg(tagText(t.name));
            f.fix = FixKind::AddAltText;
            findings.push_back(f);
            covers.push_back(Cover{t.offset, t.end(), {"MISSING_ATTRIBUTE"}, "alt"});
        }
    }

    // --- WCAG 2.4.4 Link Purpose, 4.1.2 Name, Role, Value -----------------
    void checkLinks()
    {
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &a = m_t[i];
            if (a.kind != Token::StartTag || a.name != "a" || !PageScan::findAttribute(a, "href"))
                continue;
            // A tag that swallowed what follows it is reported as such.
            if (m_brokenTags.contains(a.offset))
                continue;
            QByteArray text;
            bool namedPicture = false;
            bool pictureWithoutAlt = false;
            qsizetype end = a.end();
            for (size_t j = i + 1; j < m_t.size(); ++j) {
                const Token &t = m_t[j];
                if ((t.kind == Token::EndTag && t.name == "a") || (t.kind == Token::StartTag && t.name == "a")) {
                    if (t.kind == Token::EndTag)
                        end = t.end();
                    break;
                }
                if (t.kind == Token::Text) {
                    text += m_s.sliced(t.offset, t.length);
                    text += ' ';
                } else if (t.kind == Token::StartTag
                           && (t.name == "img" || t.name == "image" || t.name == "input")) {
                    const Attribute *alt = PageScan::findAttribute(t, "alt");
                    if (!alt)
                        pictureWithoutAlt = pictureWithoutAlt || t.name != "input";
                    else if (!PageScan::visibleText(PageScan::valueOf(m_s, *alt)).isEmpty())
                        namedPicture = true;
                }
            }
            const QByteArray visible = PageScan::visibleText(text);
            bool named = namedPicture;
            for (const char *attribute : {"aria-label", "title"}) {
                if (const Attribute *label = PageScan::findAttribute(a, attribute))
                    named = named || !PageScan::visibleText(PageScan::valueOf(m_s, *label)).isEmpty();
            }
            Finding f;
            f.offset = a.offset;
            f.length = end - a.offset;
            if (visible.isEmpty() && !named) {
                // A picture without alternative text is reported as such;
                // its alt text will name the link.
                if (pictureWithoutAlt)
                    continue;
                f.code = "empty-link";
                f.detail = QStringLiteral("the link has no text");
            } else {
                QByteArray words = visible.toLower();
                while (!words.isEmpty() && QByteArrayView(".,:;!?").contains(words.back()))
                    words.chop(1);
                if (named || (words != "here" && words != "click here"))
                    continue;
                f.code = "unclear-link-text";
                f.detail = QStringLiteral("the link says only \"%1\"").arg(QString::fromUtf8(visible));
            }
            findings.push_back(f);
        }
    }

    // --- WCAG 1.3.1 Info and Relationships ---------------------------------
    void checkHeadings()
    {
        int previous = 0;
        for (const Token &t : m_t) {
            if (t.kind != Token::StartTag || !isHeading(t.name))
                continue;
            const int level = t.name[1] - '0';
            if (previous > 0 && level > previous + 1) {
                Finding f;
                f.offset = t.offset;
                f.length = t.length;
                f.code = "heading-skipped";
                f.detail = QStringLiteral("<h%1> follows <h%2>").arg(level).arg(previous);
                f.programsOwn = isWizardFinePrint(t);
                findings.push_back(f);
            }
            previous = level;
        }
    }

    // The Home Page Wizard writes its copyright line in fine print, as an
    // <h6> behind a spacer, after the page's <h1>: the same order on every
    // wizard page, which the user cannot change from the wizard. Its
    // template, split where the text goes, tells it.
    bool isWizardFinePrint(const Token &heading) const
    {
        static const std::pair<QByteArray, QByteArray> around = [] {
            const QByteArray marked = PageMarkup::copyright(QStringLiteral("\x01"))->toUtf8();
            const qsizetype at = marked.indexOf('\x01');
            return std::pair{marked.left(at), marked.mid(at + 1)};
        }();
        const qsizetype tagAt = around.first.indexOf("<" + heading.name);
        return heading.name == "h6" && tagAt >= 0 && heading.offset >= tagAt
               && m_s.sliced(heading.offset - tagAt).startsWith(around.first);
    }

    // --- WCAG 1.4.3 Contrast (Minimum) ------------------------------------
    void checkContrast()
    {
        std::optional<Rgb> background;
        for (const Token &t : m_t) {
            if (t.kind != Token::StartTag)
                continue;
            if (t.name == "body") {
                // The page properties window writes the body's colours;
                // the active link colour shows only while it is clicked.
                const Attribute *bg = PageScan::findAttribute(t, "bgcolor");
                background = bg ? parseColour(PageScan::valueOf(m_s, *bg)) : std::nullopt;
                if (!background)
                    continue;
                for (const char *name : {"text", "link", "vlink"}) {
                    if (const Attribute *a = PageScan::findAttribute(t, name))
                        contrast(*a, *background, *bg);
                }
            } else if (t.name == "font" && background) {
                // A text block's colour against the page's background.
                if (const Attribute *a = PageScan::findAttribute(t, "color"))
                    contrast(*a, *background, {});
            }
        }
    }

    void contrast(const Attribute &colour, Rgb background, const std::optional<Attribute> &backgroundAttribute)
    {
        const QByteArrayView value = PageScan::valueOf(m_s, colour);
        const std::optional<Rgb> fore = parseColour(value);
        if (!fore)
            return;
        const double ratio = contrastRatio(*fore, background);
        if (ratio >= 4.5)
            return;
        Finding f;
        f.offset = colour.nameOffset;
        f.length = colour.end - colour.nameOffset;
        f.code = "low-contrast";
        const QString bgText = backgroundAttribute
                                   ? QString::fromUtf8(PageScan::valueOf(m_s, *backgroundAttribute).trimmed())
                                   : QStringLiteral("the page's background");
        f.detail = QStringLiteral("%1 %2 on %3: contrast %4 to 1, 4.5 to 1 needed")
                       .arg(QString::fromUtf8(colour.name), QString::fromUtf8(value.trimmed()), bgText)
                       .arg(ratio, 0, 'f', 2);
        findings.push_back(f);
    }

    // --- Broken and misspelt attributes (they change what readers see) -----
    void checkAttributes()
    {
        int foreign = 0; // inside <svg> or <math>, whose attributes are their own
        for (const Token &t : m_t) {
            if (t.kind == Token::EndTag && oneOf(t.name, {"svg", "math"}))
                foreign = std::max(0, foreign - 1);
            if (t.kind != Token::StartTag)
                continue;
            if (oneOf(t.name, {"svg", "math"}) && !t.selfClosing)
                ++foreign;
            std::vector<bool> explained(t.attributes.size(), false);
            for (size_t k = 0; k < t.attributes.size(); ++k) {
                const Attribute &a = t.attributes[k];
                const QByteArrayView value = PageScan::valueOf(m_s, a);
                if (a.quote && (!a.quoteClosed || quoteSwallowsTags(value))) {
                    attributeFinding(t, a, "attribute-quote-not-closed",
                                     QStringLiteral("the value of %1 has no closing quote mark")
                                         .arg(QString::fromUtf8(a.name)),
                                     FixKind::QuoteAttribute, {});
                    break; // the rest of the tag is not what it seems
                }
                // "<" where an attribute should be: the tag's ">" is missing,
                // which Tidy reports as such.
                if (a.name.startsWith('<'))
                    break;
                const bool oddName = a.name.contains('\'') || a.name.contains('"') || a.name.startsWith('=');
                if (oddName) {
                    if (!explained[k])
                        attributeFinding(t, a, "attribute-value-broken",
                                         QStringLiteral("a stray quote mark or \"=\" in the tag"), FixKind::None,
                                         {});
                    break;
                }
                if (a.hasValue() && !a.quote) {
                    bool cutShort = false;
                    for (size_t n = k + 1; n < t.attributes.size(); ++n) {
                        const Attribute &next = t.attributes[n];
                        if (next.hasValue() || PageScan::isKnownAttribute(next.name))
                            break;
                        explained[n] = true;
                        cutShort = true;
                    }
                    const bool strayCharacter = std::any_of(value.begin(), value.end(), [](char c) {
                        return c == '\'' || c == '"' || c == '=' || c == '<' || c == '`';
                    });
                    if (cutShort || strayCharacter) {
                        attributeFinding(t, a, "attribute-value-broken",
                                         cutShort ? QStringLiteral("the value of %1 is cut short by a blank")
                                                        .arg(QString::fromUtf8(a.name))
                                                  : QStringLiteral("the value of %1 holds a stray character")
                                                        .arg(QString::fromUtf8(a.name)),
                                         FixKind::QuoteAttribute, {});
                        continue;
                    }
                }
                if (!explained[k] && !foreign && !PageScan::isKnownAttribute(a.name)) {
                    attributeFinding(t, a, "misspelt-attribute",
                                     QStringLiteral("%1 has no attribute \"%2\"")
                                         .arg(tagText(t.name), QString::fromUtf8(a.name)),
                                     FixKind::None, a.name);
                }
            }
        }
    }

    // A quoted value that holds "> ... <tag": its closing quote mark was
    // forgotten and a later one closed it, far away.
    static bool quoteSwallowsTags(QByteArrayView value)
    {
        const qsizetype gt = value.indexOf('>');
        if (gt < 0)
            return false;
        for (qsizetype i = value.indexOf('<', gt); i >= 0 && i + 1 < value.size(); i = value.indexOf('<', i + 1)) {
            const char c = value[i + 1];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/')
                return true;
        }
        return false;
    }

    void attributeFinding(const Token &t, const Attribute &a, const char *code, const QString &detail, FixKind fix,
                          const QByteArray &attribute)
    {
        if (attribute.isEmpty())
            m_brokenTags.insert(t.offset);
        Finding f;
        f.offset = a.nameOffset;
        f.length = a.end - a.nameOffset;
        f.code = code;
        f.detail = detail;
        f.fix = fix;
        if (fix == FixKind::QuoteAttribute)
            f.fixOffset = a.nameOffset;
        findings.push_back(f);
        if (attribute.isEmpty()) {
            // The tag does not read as it looks; what Tidy says inside it
            // follows from this.
            covers.push_back(Cover{t.offset, t.end(), {}, {}});
        } else {
            covers.push_back(Cover{t.offset, t.end(), {"PROPRIETARY_ATTRIBUTE", "MISMATCHED_ATTRIBUTE_WARN",
                                                        "MISMATCHED_ATTRIBUTE_ERROR"},
                                   attribute});
        }
    }

    QByteArrayView m_s;
    const std::vector<Token> &m_t;
    std::vector<int> m_stack;
    std::vector<Active> m_active;
    std::vector<bool> m_dropped; // by token: out of the list of three alike, but still open
    QSet<qsizetype> m_brokenTags; // start tags whose attributes do not read as they look
};

// ---------------------------------------------------------------------------
// HTML Tidy.

struct TidyMessageRecord
{
    int line = 0;
    int column = 0;
    const char *code = ""; // Tidy's own static string
    QByteArray text;
    QByteArray arguments; // the string arguments, each followed by '\n'
    qsizetype offset = -1;

    bool hasCode(const char *other) const { return std::strcmp(code, other) == 0; }
    bool namesArgument(QByteArrayView value) const
    {
        for (qsizetype from = 0; from < arguments.size();) {
            const qsizetype end = arguments.indexOf('\n', from);
            if (QByteArrayView(arguments).sliced(from, end - from).compare(value, Qt::CaseInsensitive) == 0)
                return true;
            from = end + 1;
        }
        return false;
    }
};

class BoundedAllocator;

struct TidyRun
{
    std::vector<TidyMessageRecord> messages;
    BoundedAllocator *allocator = nullptr;
};

void holdAllocator(BoundedAllocator *allocator, bool on);

Bool TIDY_CALL collectMessage(TidyMessage message)
{
    auto *run = static_cast<TidyRun *>(tidyGetAppData(tidyGetMessageDoc(message)));
    const TidyReportLevel level = tidyGetMessageLevel(message);
    const int line = tidyGetMessageLine(message);
    const uint code = tidyGetMessageCode(message);
    // Summaries, footnotes and "previously mentioned" asides are not
    // findings of their own.
    static const uint previousLocation = tidyErrorCodeFromKey("PREVIOUS_LOCATION");
    const bool finding = line > 0 && level != TidyConfig && level < TidyDialogueSummary && code != previousLocation;
    if (run && finding) {
        holdAllocator(run->allocator, true);
        TidyMessageRecord r;
        r.line = line;
        r.column = std::max(1, tidyGetMessageColumn(message));
        r.code = tidyGetMessageKey(message);
        r.text = tidyGetMessage(message);
        TidyIterator it = tidyGetMessageArguments(message);
        while (it) {
            TidyMessageArgument argument = tidyGetNextMessageArgument(message, &it);
            if (tidyGetArgType(message, &argument) == tidyFormatType_STRING) {
                if (const char *value = tidyGetArgValueString(message, &argument)) {
                    r.arguments += value;
                    r.arguments += '\n';
                }
            }
        }
        run->messages.push_back(std::move(r));
        holdAllocator(run->allocator, false);
    }
    return no; // nothing is written anywhere
}

void discardByte(void *, byte) {}

// The processor time this thread has used: the check's budget is counted in
// it, so that a busy machine does not cut a check short.
qint64 threadCpuNs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

// A check's whole budget: one second of processor time.
constexpr qint64 kCheckBudgetNs = qint64(1000) * 1000 * 1000;

// Tidy's work is bounded. On a page with many tags left open (an old page
// full of unclosed <font> tags) Tidy reopens every one of them in every
// following paragraph and takes minutes; browsers stop at three. Every block
// Tidy allocates goes through this allocator, which keeps them in a list:
// when the run has used up its processor time (or memory), the allocator
// jumps straight back out of Tidy, and whatever the document held is freed
// at once. Only Tidy's own C frames lie between the jump and its landing
// place, so nothing of ours is skipped.
class BoundedAllocator
{
public:
    explicit BoundedAllocator(qint64 deadlineNs) : m_deadline(deadlineNs) { m_base.vtbl = &kVtbl; }
    ~BoundedAllocator() { releaseAll(); }
    BoundedAllocator(const BoundedAllocator &) = delete;
    BoundedAllocator &operator=(const BoundedAllocator &) = delete;

    TidyAllocator *tidy() { return &m_base; }
    std::jmp_buf &landing() { return m_landing; }
    // While a message is being collected nothing may jump: that code is ours.
    void hold(bool on) { m_held = on; }
    bool exhausted() const { return m_exhausted; }

private:
    struct alignas(std::max_align_t) Header
    {
        Header *prev;
        Header *next;
        size_t size;
    };

    static constexpr size_t kMemoryBudget = size_t(512) * 1024 * 1024;

    static BoundedAllocator *self(TidyAllocator *base) { return reinterpret_cast<BoundedAllocator *>(base); }

    [[noreturn]] void giveUp()
    {
        m_exhausted = true;
        std::longjmp(m_landing, 1);
    }

    void checkBudget(size_t more)
    {
        if (m_held)
            return;
        if (++m_calls % 1024 == 0 && threadCpuNs() > m_deadline)
            giveUp();
        if (m_bytes + more > kMemoryBudget)
            giveUp();
    }

    void link(Header *h, size_t size)
    {
        h->size = size;
        h->prev = nullptr;
        h->next = m_first;
        if (m_first)
            m_first->prev = h;
        m_first = h;
        m_bytes += size;
    }

    void unlink(Header *h)
    {
        if (h->prev)
            h->prev->next = h->next;
        else
            m_first = h->next;
        if (h->next)
            h->next->prev = h->prev;
        m_bytes -= h->size;
    }

    void releaseAll()
    {
        for (Header *h = m_first; h;) {
            Header *next = h->next;
            std::free(h);
            h = next;
        }
        m_first = nullptr;
        m_bytes = 0;
    }

    static void *TIDY_CALL alloc(TidyAllocator *base, size_t size)
    {
        BoundedAllocator *a = self(base);
        a->checkBudget(size);
        auto *h = static_cast<Header *>(std::malloc(sizeof(Header) + size));
        if (!h)
            a->giveUp();
        a->link(h, size);
        return h + 1;
    }

    static void *TIDY_CALL reallocate(TidyAllocator *base, void *block, size_t size)
    {
        if (!block)
            return alloc(base, size);
        BoundedAllocator *a = self(base);
        Header *old = static_cast<Header *>(block) - 1;
        a->checkBudget(size > old->size ? size - old->size : 0);
        a->unlink(old);
        auto *h = static_cast<Header *>(std::realloc(old, sizeof(Header) + size));
        if (!h) {
            a->link(old, old->size);
            a->giveUp();
        }
        a->link(h, size);
        return h + 1;
    }

    static void TIDY_CALL release(TidyAllocator *base, void *block)
    {
        if (!block)
            return;
        Header *h = static_cast<Header *>(block) - 1;
        self(base)->unlink(h);
        std::free(h);
    }

    static void TIDY_CALL panic(TidyAllocator *base, ctmbstr)
    {
        self(base)->giveUp();
    }

    static constexpr TidyAllocatorVtbl kVtbl = {alloc, reallocate, release, panic};

    TidyAllocator m_base; // first, so that Tidy's pointer is this object's
    std::jmp_buf m_landing;
    Header *m_first = nullptr;
    size_t m_bytes = 0;
    quint64 m_calls = 0;
    qint64 m_deadline;
    bool m_held = false;
    bool m_exhausted = false;
};

void holdAllocator(BoundedAllocator *allocator, bool on)
{
    if (allocator)
        allocator->hold(on);
}

struct TidyOutcome
{
    std::vector<TidyMessageRecord> messages;
    bool complete = true;
};

void configure(TidyDoc doc, TidyRun *run, TidyOutputSink *sink)
{
    tidySetAppData(doc, run);
    tidySetMessageCallback(doc, collectMessage);
    tidySetErrorSink(doc, sink);
    tidyOptSetBool(doc, TidyQuiet, yes);
    tidyOptSetBool(doc, TidyShowWarnings, yes);
    tidyOptSetBool(doc, TidyShowInfo, no);
    tidyOptSetInt(doc, TidyShowErrors, 1000000);
    tidyOptSetBool(doc, TidyForceOutput, no);
    tidyOptSetBool(doc, TidyMark, no);
    tidyOptSetInt(doc, TidyTabSize, 8);
    tidyOptSetValue(doc, TidyDoctype, "html5");
    tidySetInCharEncoding(doc, "utf8");
}

TidyOutcome runTidy(QByteArrayView source, qint64 deadlineNs)
{
    // A lone CR ends a line for the editor; Tidy's columns go astray after
    // one, so it reads a line feed in its place (same length, same lines).
    QByteArray copy;
    QByteArrayView input = source;
    if (source.contains('\r')) {
        copy = source.toByteArray();
        for (qsizetype i = 0; i < copy.size(); ++i) {
            if (copy[i] == '\r' && (i + 1 == copy.size() || copy[i + 1] != '\n'))
                copy[i] = '\n';
        }
        input = copy;
    }

    TidyRun run;
    BoundedAllocator allocator(deadlineNs);
    run.allocator = &allocator;
    TidyBuffer buffer;
    tidyBufInit(&buffer);
    tidyBufAttach(&buffer, reinterpret_cast<byte *>(const_cast<char *>(input.data())), uint(input.size()));
    TidyOutputSink sink;
    tidyInitSink(&sink, nullptr, discardByte);
    if (setjmp(allocator.landing()) == 0) {
        TidyDoc doc = tidyCreateWithAllocator(allocator.tidy());
        configure(doc, &run, &sink);
        // Parsing finds what the lexer and the parser see; the repair step
        // and the diagnostics add what Tidy knows of attributes. Nothing is
        // written out.
        if (tidyParseBuffer(doc, &buffer) >= 0) {
            tidyCleanAndRepair(doc);
            tidyRunDiagnostics(doc);
        }
        tidyRelease(doc);
    }
    // After a jump out of Tidy, the allocator frees what the document held.
    tidyBufDetach(&buffer);
    return TidyOutcome{std::move(run.messages), !allocator.exhausted()};
}

// Fills in the byte offsets of Tidy's messages. Tidy counts columns in
// characters, a tab taking it to the next multiple of eight.
void placeTidyMessages(QByteArrayView s, const LineIndex &lines, std::vector<TidyMessageRecord> &messages)
{
    std::vector<size_t> order(messages.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(messages[a].line, messages[a].column) < std::tie(messages[b].line, messages[b].column);
    });
    int line = -1;
    qsizetype at = 0;
    int column = 1;
    for (size_t k : order) {
        TidyMessageRecord &m = messages[k];
        const int wanted = std::min(m.line - 1, lines.count() - 1);
        if (wanted != line) {
            line = wanted;
            at = lines.start(line);
            column = 1;
        }
        const qsizetype end = lines.end(line);
        while (column < m.column && at < end) {
            column = s[at] == '\t' ? ((column - 1) / 8 + 1) * 8 + 1 : column + 1;
            ++at;
            while (at < end && isUtf8Continuation(s[at]))
                ++at;
        }
        m.offset = m.line - 1 > wanted ? s.size() : at;
    }
}

// ---------------------------------------------------------------------------

const Token *tagAt(const std::vector<Token> &tokens, qsizetype offset)
{
    auto it = std::lower_bound(tokens.begin(), tokens.end(), offset,
                               [](const Token &t, qsizetype o) { return t.offset < o; });
    if (it != tokens.end() && it->offset == offset && it->isTag())
        return &*it;
    return nullptr;
}

// Finds quickly whether one of our findings makes a Tidy message redundant.
// Most covers are one tag long; the few long ones (the whole page, a quote
// that swallowed the rest of it) are tried for every message.
class Covers
{
public:
    explicit Covers(std::vector<Cover> covers)
    {
        for (Cover &c : covers)
            (c.end - c.begin > kShort ? m_long : m_short).push_back(std::move(c));
        std::sort(m_short.begin(), m_short.end(), [](const Cover &a, const Cover &b) { return a.begin < b.begin; });
    }

    bool cover(const TidyMessageRecord &m) const
    {
        for (const Cover &c : m_long) {
            if (applies(c, m))
                return true;
        }
        auto it = std::upper_bound(m_short.begin(), m_short.end(), m.offset,
                                   [](qsizetype o, const Cover &c) { return o < c.begin; });
        while (it != m_short.begin()) {
            --it;
            if (it->begin < m.offset - kShort)
                break;
            if (applies(*it, m))
                return true;
        }
        return false;
    }

private:
    static constexpr qsizetype kShort = 4096;

    static bool applies(const Cover &c, const TidyMessageRecord &m)
    {
        if (m.offset < c.begin || m.offset > c.end)
            return false;
        if (!c.codes.empty()
            && std::none_of(c.codes.begin(), c.codes.end(), [&](const char *code) { return m.hasCode(code); }))
            return false;
        return c.attribute.isEmpty() || m.namesArgument(c.attribute);
    }

    std::vector<Cover> m_short;
    std::vector<Cover> m_long;
};

Finding fromTidy(const std::vector<Token> &tokens, const TidyMessageRecord &m)
{
    Finding f;
    f.offset = m.offset;
    f.code = m.code;
    f.tidyCode = m.code;
    f.detail = QString::fromUtf8(m.text);
    if (const Token *tag = tagAt(tokens, m.offset)) {
        f.length = tag->length;
        // A message about an attribute points at the attribute.
        for (const Attribute &a : tag->attributes) {
            if (m.namesArgument(a.name)) {
                f.offset = a.nameOffset;
                f.length = a.end - a.nameOffset;
                if (m.hasCode("MISSING_QUOTEMARK_OPEN")) {
                    f.fix = FixKind::QuoteAttribute;
                    f.fixOffset = a.nameOffset;
                }
                break;
            }
        }
        // The table builder's own wrapper tags are harmless.
        if (m.hasCode("UNKNOWN_ELEMENT") && oneOf(tag->name, {"left", "right"}))
            f.code = "alignment-wrapper-tag";
        // A value left empty between its quote marks is meant so (the page
        // properties window writes every field, filled in or not); only a
        // value missing after its "=" is broken.
        if (m.hasCode("MISSING_ATTR_VALUE")) {
            for (const Attribute &a : tag->attributes) {
                if (m.namesArgument(a.name) && a.quote && a.valueLength == 0)
                    f.code = "empty-value";
            }
        }
    }
    return f;
}

// What the table says of a code, converted once per check.
struct CodeWords
{
    QString code;
    Level level;
    QString plain;
};

} // namespace

int Result::count(Level level) const
{
    return int(std::count_if(problems.begin(), problems.end(), [level](const Problem &p) { return p.level == level; }));
}

QString levelText(Level level)
{
    return level == Level::Problem ? QStringLiteral("Problem") : QStringLiteral("Old style, still works");
}

Result check(QByteArrayView source)
{
    Result result;
    if (source.size() > kMaxCheckedBytes)
        return result;
    result.checked = true;
    if (source.trimmed().isEmpty())
        return result;
    // Our own checks take a time in proportion to the page; Tidy gets what
    // is left of the budget.
    const qint64 deadline = threadCpuNs() + kCheckBudgetNs;

    const std::vector<Token> tokens = PageScan::scan(source);
    OwnChecks own(source, tokens);
    own.run();

    const LineIndex lines(source);
    TidyOutcome tidy = runTidy(source, deadline);
    result.complete = tidy.complete;
    std::vector<TidyMessageRecord> &messages = tidy.messages;
    placeTidyMessages(source, lines, messages);

    std::vector<Finding> findings = std::move(own.findings);
    const Covers covers(std::move(own.covers));
    // Tidy repeats itself (the same message for each part of a wizard page
    // after </body>): one of each, by place, code and text.
    std::sort(messages.begin(), messages.end(), [](const TidyMessageRecord &a, const TidyMessageRecord &b) {
        return a.offset < b.offset;
    });
    for (size_t i = 0; i < messages.size(); ++i) {
        const TidyMessageRecord &m = messages[i];
        bool repeated = false;
        for (size_t k = i; k > 0 && messages[k - 1].offset == m.offset && !repeated; --k)
            repeated = messages[k - 1].hasCode(m.code) && messages[k - 1].text == m.text;
        if (repeated || covers.cover(m))
            continue;
        findings.push_back(fromTidy(tokens, m));
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding &a, const Finding &b) { return a.offset < b.offset; });

    // Lines and columns, in one pass through the source.
    QHash<QByteArray, CodeWords> codeWords;
    result.problems.reserve(qsizetype(findings.size()));
    int line = 0;
    qsizetype at = lines.start(0);
    int column = 1;
    for (const Finding &f : findings) {
        const qsizetype offset = std::clamp<qsizetype>(f.offset, 0, source.size());
        const int l = lines.lineOf(offset);
        if (l != line) {
            line = l;
            at = lines.start(l);
            column = 1;
        }
        if (offset < at) { // inside a byte order mark
            at = lines.start(l);
            column = 1;
        }
        while (at < offset) {
            ++at;
            while (at < offset && isUtf8Continuation(source[at]))
                ++at;
            ++column;
        }
        Problem p;
        p.line = line + 1;
        p.column = column;
        p.offset = offset;
        // The underline stays on the spot's own line.
        p.length = std::max<qsizetype>(0, std::min(offset + f.length, lines.end(l)) - offset);
        auto words = codeWords.constFind(f.code);
        if (words == codeWords.constEnd()) {
            words = codeWords.insert(f.code, CodeWords{QString::fromUtf8(f.code), PlainWords::level(f.code),
                                                       PlainWords::sentence(f.code)});
        }
        p.level = f.programsOwn ? Level::OldStyle : words->level;
        p.code = words->code;
        if (!f.tidyCode.isEmpty())
            p.tidyCode = f.tidyCode == f.code ? words->code : QString::fromUtf8(f.tidyCode);
        p.detail = f.detail;
        p.plain = words->plain.isEmpty() ? p.detail : words->plain;
        p.fix = f.fix;
        p.fixOffset = f.fixOffset;
        p.fixTag = f.fixTag;
        result.problems.append(std::move(p));
    }
    return result;
}

bool isTidyCode(QByteArrayView name)
{
    return tidyErrorCodeFromKey(name.toByteArray().constData()) != UINT_MAX;
}

// ---------------------------------------------------------------------------
// Fixes.

QByteArray Edit::appliedTo(QByteArrayView source) const
{
    QByteArray out = source.toByteArray();
    out.replace(offset, removed, inserted);
    return out;
}

namespace {
QByteArray escapedForAttribute(const QString &text)
{
    QByteArray out;
    for (char c : text.toUtf8()) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

QByteArray escapedForText(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

const Token *tagStartingAt(const std::vector<Token> &tokens, qsizetype offset)
{
    const Token *t = tagAt(tokens, offset);
    return t && t->kind == Token::StartTag ? t : nullptr;
}
} // namespace

std::optional<Edit> addAltText(QByteArrayView source, qsizetype tagOffset, const QString &text)
{
    const std::vector<Token> tokens = PageScan::scan(source);
    const Token *tag = tagStartingAt(tokens, tagOffset);
    if (!tag || tag->unterminated || !oneOf(tag->name, {"img", "image", "input"}) || PageScan::findAttribute(*tag, "alt"))
        return std::nullopt;
    // Before the closing ">" (or "/>"), after the last attribute.
    qsizetype at = tag->end() - 1;
    if (tag->selfClosing)
        --at;
    while (at > tag->offset && isBlank(source[at - 1]))
        --at;
    return Edit{at, 0, " alt=\"" + escapedForAttribute(text) + '"'};
}

std::optional<Edit> addTitle(QByteArrayView source, const QString &text)
{
    const std::vector<Token> tokens = PageScan::scan(source);
    const QByteArray escaped = escapedForText(text);
    const Token *head = nullptr;
    const Token *html = nullptr;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.kind != Token::StartTag)
            continue;
        if (t.name == "title" && !t.unterminated) {
            // An empty title gets the text, in place of its blanks; a title
            // with words in it needs nothing.
            const bool textFollows = i + 1 < tokens.size() && tokens[i + 1].kind == Token::Text;
            const qsizetype blanks = textFollows ? tokens[i + 1].length : 0;
            if (!PageScan::visibleText(source.sliced(t.end(), blanks)).isEmpty())
                return std::nullopt;
            return Edit{t.end(), blanks, escaped};
        }
        if (t.name == "head" && !head)
            head = &t;
        if (t.name == "html" && !html)
            html = &t;
    }
    const QByteArray title = "<title>" + escaped + "</title>";
    if (head)
        return Edit{head->end(), 0, title};
    if (html)
        return Edit{html->end(), 0, title};
    return Edit{startsWithBom(source) ? 3 : 0, 0, title};
}

std::optional<Edit> closeTag(QByteArrayView source, qsizetype at, QByteArrayView name)
{
    if (at < 0 || at > source.size() || name.isEmpty())
        return std::nullopt;
    return Edit{at, 0, "</" + name.toByteArray() + '>'};
}

std::optional<Edit> quoteAttributeValue(QByteArrayView source, qsizetype attributeOffset)
{
    const std::vector<Token> tokens = PageScan::scan(source);
    auto it = std::upper_bound(tokens.begin(), tokens.end(), attributeOffset,
                               [](qsizetype o, const Token &t) { return o < t.offset; });
    if (it == tokens.begin())
        return std::nullopt;
    const Token &tag = *std::prev(it);
    if (tag.kind != Token::StartTag)
        return std::nullopt;
    for (size_t k = 0; k < tag.attributes.size(); ++k) {
        const Attribute &a = tag.attributes[k];
        if (a.nameOffset != attributeOffset || !a.hasValue())
            continue;
        const QByteArrayView value = PageScan::valueOf(source, a);
        if (a.quote) {
            // The closing quote mark goes where the value visibly ends: at
            // the first ">", before any blanks.
            qsizetype end = value.indexOf('>');
            if (end < 0)
                return std::nullopt;
            while (end > 0 && isBlank(value[end - 1]))
                --end;
            return Edit{a.valueOffset + end, 0, QByteArray(1, a.quote)};
        }
        // An unquoted value: with a stray quote mark at its end only the
        // opening one is missing; a value cut short by a blank takes in the
        // words that follow it, up to the next attribute.
        const char last = value.isEmpty() ? 0 : value.back();
        if (last == '\'' || last == '"')
            return Edit{a.valueOffset, 0, QByteArray(1, last)};
        qsizetype end = a.valueOffset + a.valueLength;
        for (size_t n = k + 1; n < tag.attributes.size(); ++n) {
            const Attribute &next = tag.attributes[n];
            if (next.hasValue() || PageScan::isKnownAttribute(next.name))
                break;
            end = next.end;
        }
        QByteArray whole = source.sliced(a.valueOffset, end - a.valueOffset).toByteArray();
        const char quote = whole.contains('"') ? '\'' : '"';
        return Edit{a.valueOffset, end - a.valueOffset, quote + whole + quote};
    }
    return std::nullopt;
}

std::optional<Edit> fix(QByteArrayView source, const Problem &problem, const QString &text)
{
    switch (problem.fix) {
    case FixKind::None:
        return std::nullopt;
    case FixKind::AddAltText:
        // The problem points at the tag itself.
        return addAltText(source, problem.offset, text);
    case FixKind::AddTitle:
        return addTitle(source, text);
    case FixKind::CloseTag: {
        // Only while the tag is still where the check found it.
        const QByteArrayView opened = source.sliced(std::min(problem.offset, source.size()));
        if (opened.size() <= problem.fixTag.size() || !opened.startsWith('<')
            || opened.sliced(1, problem.fixTag.size()).compare(problem.fixTag, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return closeTag(source, problem.fixOffset, problem.fixTag);
    }
    case FixKind::QuoteAttribute:
        return quoteAttributeValue(source, problem.fixOffset);
    }
    return std::nullopt;
}

} // namespace PageCheck
