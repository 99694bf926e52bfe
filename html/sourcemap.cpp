#include "html/sourcemap.h"

#include "html/htmlvocabulary.h"

#include <gumbo.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <limits>

namespace {

bool isElement(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool startsWithNoCase(const char *at, const char *end, QByteArrayView word)
{
    if (end - at < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char c = at[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

bool endsTagName(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '/' || c == '>';
}

// The parse, owned.
struct Parse
{
    GumboOutput *output = nullptr;
    explicit Parse(QByteArrayView bytes)
        : output(gumbo_parse_with_options(&kGumboDefaultOptions, bytes.data(), size_t(bytes.size())))
    {
    }
    ~Parse() { gumbo_destroy_output(&kGumboDefaultOptions, output); }
    Parse(const Parse &) = delete;
    Parse &operator=(const Parse &) = delete;
};

// Where the parser's tree would differ from the browser's, the source is
// changed, byte for byte in place so that every offset stays, and parsed
// again; see RewriteFinder.
struct Rewrites
{
    QByteArray bytes; // a copy of the page once something changes
    qsizetype skip = 0; // where the page begins in the source
    QHash<qsizetype, QString> names; // start tag offset -> the name as written
    QList<std::pair<qsizetype, qsizetype>> blanked;
    unsigned aliasesUsed = 0; // bit per alias whose end tags follow

    bool inBlanked(qsizetype at) const
    {
        return std::any_of(blanked.begin(), blanked.end(),
                           [at](const auto &r) { return at >= r.first && at < r.second; });
    }
    // The byte at a source offset, in the copy.
    char &at(QByteArrayView page, qsizetype offset)
    {
        if (bytes.isNull())
            bytes = page.toByteArray();
        return bytes[offset - skip];
    }
    void write(QByteArrayView page, qsizetype offset, QByteArrayView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            at(page, offset + i) = text[i];
    }
};

// Names the parser and the browser treat apart, and a name of the same
// length that the parser treats as the browser treats the first.
// - <isindex> and <menuitem> were dropped from the language: the parser still
//   makes a small form of the one and closes the other at once; the browser
//   makes elements like any unknown ones.
// - <command> the parser takes for an unknown element, the browser for an
//   empty one, as <bgsound>.
// - <dialog> the parser does not know; the browser closes an open paragraph
//   for it, as for <header>.
struct Alias
{
    const char *name;
    const char *parsedAs;
    bool endTags; // end tags are renamed too
};
constexpr Alias kAliases[] = {
    {"isindex", "isinde_", true},
    {"menuitem", "menuite_", true},
    {"command", "bgsound", false},
    {"dialog", "header", true},
};

bool isTextLike(const GumboNode *node)
{
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_COMMENT
        || node->type == GUMBO_NODE_CDATA;
}

// What the table of elements says of an HTML element the parser knows.
bool is(GumboTag tag, unsigned trait)
{
    return tag != GUMBO_TAG_UNKNOWN && HtmlVocabulary::is(gumbo_normalized_tagname(tag), trait);
}

// Elements whose content the parser reads as text; <noscript> too, for
// the parser reads a page as scripts-on browsers do.
bool holdsRawText(GumboTag tag)
{
    return tag == GUMBO_TAG_NOSCRIPT || is(tag, HtmlVocabulary::Trait::RawText);
}

// The elements an end tag without an open element of its name does not
// reach past.
bool isSpecial(const GumboNode *node)
{
    const GumboElement &e = node->v.element;
    if (e.tag_namespace == GUMBO_NAMESPACE_MATHML)
        return e.tag == GUMBO_TAG_MI || e.tag == GUMBO_TAG_MO || e.tag == GUMBO_TAG_MN || e.tag == GUMBO_TAG_MS
            || e.tag == GUMBO_TAG_MTEXT || e.tag == GUMBO_TAG_ANNOTATION_XML;
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG)
        return e.tag == GUMBO_TAG_FOREIGNOBJECT || e.tag == GUMBO_TAG_DESC || e.tag == GUMBO_TAG_TITLE;
    return is(e.tag, HtmlVocabulary::Trait::Special);
}

// The name in a start or end tag as written; empty for anything else (the
// parser's tag pieces are not always tags).
QByteArrayView writtenName(GumboStringPiece tag)
{
    const char *at = tag.data;
    const char *end = at + tag.length;
    if (tag.length < 2 || *at != '<')
        return {};
    ++at;
    if (*at == '/')
        ++at;
    const char *name = at;
    while (at < end && !endsTagName(*at))
        ++at;
    return QByteArrayView(name, at - name);
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && startsWithNoCase(a.data(), a.data() + a.size(), b.toByteArray().toLower());
}

// The element further out that an end tag of an unknown element closes in
// the browser: the nearest open element of the end tag's name, unless a
// special element comes first. Null when the browser ignores the tag.
const GumboNode *elementClosedBy(const GumboNode *node, QByteArrayView closing)
{
    for (const GumboNode *up = node->parent; up && isElement(up); up = up->parent) {
        const GumboElement &u = up->v.element;
        if (u.tag == GUMBO_TAG_UNKNOWN ? u.original_tag.length > 0 && sameName(closing, writtenName(u.original_tag))
                                       : sameName(closing, gumbo_normalized_tagname(u.tag)))
            return up;
        if (isSpecial(up))
            return nullptr;
    }
    return nullptr;
}

// Finds the places where the parser's tree would part from the browser's
// in one parse of the page and changes the page there; changed() is false
// when there are none. base: where offset 0 of the source lies.
// - A page that runs scripts reads what stands in <noscript> as plain text
//   up to the next "</noscript"; the parser reads it as markup, and a tag in
//   it may even end the head. That text becomes blanks.
// - The names of kAliases.
// - The parser closes the innermost unknown element at any unknown end tag,
//   whatever its name; the browser closes the open element of that name, and
//   ignores the tag when a special element comes first. Such a tag that the
//   browser ignores becomes a comment ("<?...>").
class RewriteFinder
{
public:
    RewriteFinder(const char *base, QByteArrayView page, Rewrites *rw)
        : m_base(base), m_page(page), m_end(page.data() + page.size()), m_rw(rw)
    {
    }

    bool find(const GumboNode *document)
    {
        std::vector<const GumboNode *> todo;
        for (unsigned i = 0; i < document->v.document.children.length; ++i)
            todo.push_back(static_cast<const GumboNode *>(document->v.document.children.data[i]));
        while (!todo.empty()) {
            const GumboNode *node = todo.back();
            todo.pop_back();
            visit(node);
            if (!isElement(node))
                continue;
            const GumboElement &e = node->v.element;
            for (unsigned i = 0; i < e.children.length; ++i)
                todo.push_back(static_cast<const GumboNode *>(e.children.data[i]));
        }
        if (m_rw->aliasesUsed)
            renameAliasEndTags();
        return m_changed;
    }

private:
    void visit(const GumboNode *node)
    {
        // Text in markup may run over tags the parser dropped; text in raw
        // text elements is all text, and comments are all comment.
        if (node->type == GUMBO_NODE_COMMENT || node->type == GUMBO_NODE_CDATA
            || (isTextLike(node) && node->parent && isElement(node->parent) && holdsRawText(node->parent->v.element.tag)))
            cover(node->v.text.original_text);
        if (!isElement(node))
            return;
        const GumboElement &e = node->v.element;
        const bool own = e.original_tag.length > 0 && !(node->parse_flags & GUMBO_INSERTION_BY_PARSER);
        const qsizetype at = own ? e.original_tag.data - m_base : -1;
        if (own) {
            cover(e.original_tag);
            if (e.tag_namespace == GUMBO_NAMESPACE_HTML)
                alias(at, writtenName(e.original_tag).size());
        }
        if (node->parse_flags & GUMBO_INSERTION_FROM_ISINDEX)
            alias(e.start_pos.offset + m_rw->skip, 7);
        if (!own)
            return;
        if (e.tag == GUMBO_TAG_BGSOUND)
            commandAfterHead(node, at);
        if (e.tag == GUMBO_TAG_NOSCRIPT)
            blankNoscript(node, at);
        if (e.tag == GUMBO_TAG_UNKNOWN && e.original_end_tag.length > 2
            && !(node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG))
            ignoredEndTag(node);
    }

    // What the parser read as comments, raw text and start tags: an end tag
    // there is none.
    void cover(const GumboStringPiece &piece)
    {
        if (piece.length > 0)
            m_covered.emplace_back(piece.data - m_base, piece.data - m_base + qsizetype(piece.length));
    }

    // The start tag at `at` renamed when its name is one of kAliases.
    void alias(qsizetype at, qsizetype nameLength)
    {
        for (size_t a = 0; a < std::size(kAliases); ++a) {
            const QByteArrayView name(kAliases[a].name);
            if (name.size() != nameLength || !startsWithNoCase(m_base + at + 1, m_end, name) || m_rw->names.contains(at))
                continue;
            m_rw->write(m_page, at + 1, kAliases[a].parsedAs);
            m_rw->names.insert(at, QString::fromLatin1(kAliases[a].name));
            if (kAliases[a].endTags)
                m_rw->aliasesUsed |= 1u << a;
            m_changed = true;
        }
    }

    // Between the head and the body the browser begins the body for a
    // <command>: there it is read as "keygen", another empty element,
    // which is not taken into the head.
    void commandAfterHead(const GumboNode *node, qsizetype at)
    {
        const GumboNode *parent = node->parent;
        if (parent && parent->type == GUMBO_NODE_ELEMENT && parent->v.element.tag == GUMBO_TAG_HEAD
            && node->v.element.start_pos.offset > parent->v.element.end_pos.offset
            && m_rw->names.value(at) == QLatin1String("command")) {
            m_rw->write(m_page, at + 1, "keygen ");
            m_changed = true;
        }
    }

    void blankNoscript(const GumboNode *node, qsizetype at)
    {
        const GumboElement &e = node->v.element;
        const char *from = e.original_tag.data + e.original_tag.length;
        const char *to = from;
        while (to < m_end && !(startsWithNoCase(to, m_end, "</noscript") && (to + 10 == m_end || endsTagName(to[10]))))
            ++to;
        const bool marked = std::any_of(from, to, [](char c) {
            return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f');
        });
        if (marked && !m_rw->inBlanked(at)) {
            for (const char *c = from; c < to; ++c)
                m_rw->at(m_page, c - m_base) = ' ';
            m_rw->blanked.append({from - m_base, to - m_base});
            m_changed = true;
        }
    }

    // An unknown element's end tag of another name that the browser ignores
    // becomes a comment. Where the browser closes an element further out,
    // the tree is mended as it is built (closedEarly()).
    void ignoredEndTag(const GumboNode *node)
    {
        const GumboElement &e = node->v.element;
        const QByteArrayView closing = writtenName(e.original_end_tag);
        if (sameName(closing, writtenName(e.original_tag)) || elementClosedBy(node, closing))
            return;
        const qsizetype from = e.original_end_tag.data - m_base;
        const qsizetype length = qsizetype(e.original_end_tag.length);
        m_rw->write(m_page, from, "<?");
        for (qsizetype i = 2; i + 1 < length; ++i)
            m_rw->at(m_page, from + i) = '-';
        m_rw->at(m_page, from + length - 1) = '>';
        m_changed = true;
    }

    // The end tags of the aliases renamed, those outside comments, raw text
    // and tags.
    void renameAliasEndTags()
    {
        std::sort(m_covered.begin(), m_covered.end());
        // Each interval's end becomes the furthest end so far.
        for (size_t i = 1; i < m_covered.size(); ++i)
            m_covered[i].second = std::max(m_covered[i].second, m_covered[i - 1].second);
        const QByteArrayView current = m_rw->bytes.isNull() ? m_page : QByteArrayView(m_rw->bytes);
        const char *from = current.data();
        const char *stop = from + current.size();
        for (const char *c = from; (c = std::find(c, stop, '<')) != stop; ++c) {
            if (c + 1 == stop || c[1] != '/')
                continue;
            for (size_t a = 0; a < std::size(kAliases); ++a) {
                const QByteArrayView name(kAliases[a].name);
                if (!(m_rw->aliasesUsed & (1u << a)) || !startsWithNoCase(c + 2, stop, name)
                    || (c + 2 + name.size() < stop && !endsTagName(c[2 + name.size()])))
                    continue;
                const qsizetype at = c - from + m_rw->skip;
                if (isCovered(at))
                    continue;
                m_rw->write(m_page, at + 2, kAliases[a].parsedAs);
                m_changed = true;
            }
        }
    }

    // Whether the offset lies in what cover() took in (sorted and with
    // growing ends by then).
    bool isCovered(qsizetype at) const
    {
        auto after = std::upper_bound(m_covered.begin(), m_covered.end(),
                                      std::make_pair(at, std::numeric_limits<qsizetype>::max()));
        return after != m_covered.begin() && std::prev(after)->second > at;
    }

    const char *m_base;
    QByteArrayView m_page;
    const char *m_end;
    Rewrites *m_rw;
    std::vector<std::pair<qsizetype, qsizetype>> m_covered;
    bool m_changed = false;
};

QString tagName(const GumboNode *node)
{
    const GumboElement &e = node->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(e.tag));
    // The parser and the browser both fold ASCII letters only.
    return QString::fromUtf8(writtenName(e.original_tag).toByteArray().toLower());
}

// The parser made these elements on its own: no start tag in the source is
// theirs, even where the parser copied one into them.
constexpr unsigned kMadeByParser = GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLIED
    | GUMBO_INSERTION_CONVERTED_FROM_END_TAG | GUMBO_INSERTION_FROM_ISINDEX
    | GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;

} // namespace

SourceMap::SourceMap(QByteArrayView utf8)
    : m_size(utf8.size())
{
    // The browser takes a byte order mark as the charset's sign, never as
    // text; the parser would take it as text and open the body before it.
    const QByteArrayView bom("\xEF\xBB\xBF");
    const qsizetype skip = utf8.startsWith(bom) ? bom.size() : 0;
    const QByteArrayView page = utf8.sliced(skip);

    Rewrites rw;
    rw.skip = skip;
    // Each round changes only what the last one found, and every change
    // takes markup away; a few rounds settle it.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        const QByteArrayView current = rw.bytes.isNull() ? page : QByteArrayView(rw.bytes);
        Parse parse(current);
        if (round + 1 < kRounds && RewriteFinder(current.data() - skip, current, &rw).find(parse.output->document))
            continue;
        build(current.data() - skip, skip, parse.output->root);
        mapTexts(current.data() - skip, utf8.data(), parse.output->root);
        break;
    }
    for (Element &e : m_elements) {
        const auto renamed = rw.names.constFind(e.startTag.start);
        if (e.startTag.isValid() && renamed != rw.names.constEnd())
            e.name = nameId(*renamed);
    }
}

int SourceMap::nameId(const QString &name)
{
    const qsizetype at = m_names.indexOf(name);
    if (at >= 0)
        return int(at);
    m_names.append(name);
    return int(m_names.size() - 1);
}

namespace {

// Where the element's span in the source ends: after its own end tag, or
// where the parser closed it. An element that the misnested-tags rule closed
// has no such place on record (an end position of 0): its content is what
// it holds.
qsizetype spanEnd(const GumboNode *node, const char *base, qsizetype shift)
{
    qsizetype fallback = 0;
    for (;;) {
        if (!isElement(node)) {
            const GumboStringPiece &text = node->v.text.original_text;
            return text.length > 0 ? text.data - base + qsizetype(text.length) : fallback;
        }
        const GumboElement &e = node->v.element;
        const qsizetype start = e.start_pos.offset + shift;
        if (!(node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) && e.original_end_tag.length > 0)
            return e.original_end_tag.data - base + qsizetype(e.original_end_tag.length);
        const qsizetype closed = e.end_pos.offset + shift;
        const qsizetype tagEnd = e.original_tag.length > 0 ? e.original_tag.data - base + qsizetype(e.original_tag.length) : start;
        if (closed >= tagEnd && !(closed == shift && start > shift))
            return closed;
        if (e.children.length == 0 || node->type == GUMBO_NODE_TEMPLATE)
            return tagEnd;
        fallback = tagEnd;
        node = static_cast<const GumboNode *>(e.children.data[e.children.length - 1]);
    }
}

// An element that the browser closes earlier than the parser: at an unknown
// end tag, the parser closes the innermost unknown element, whatever its
// name; the browser closes the element of that name further out, and every
// element in between. What the parser put in those elements after that end
// tag the browser puts after the element it closed.
struct EarlyEnd
{
    const GumboNode *outer; // the element the browser closed
    qsizetype at;           // where the end tag begins
    qsizetype end;          // and ends
};

QHash<const GumboNode *, EarlyEnd> closedEarly(const GumboNode *root, const char *base)
{
    QHash<const GumboNode *, EarlyEnd> closed;
    std::vector<const GumboNode *> todo{root};
    while (!todo.empty()) {
        const GumboNode *node = todo.back();
        todo.pop_back();
        const GumboElement &e = node->v.element;
        for (unsigned i = 0; i < e.children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
            if (isElement(child))
                todo.push_back(child);
        }
        if (e.tag != GUMBO_TAG_UNKNOWN || e.original_tag.length == 0 || e.original_end_tag.length < 3
            || (node->parse_flags & (GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLICIT_END_TAG)))
            continue;
        const QByteArrayView closing = writtenName(e.original_end_tag);
        if (sameName(closing, writtenName(e.original_tag)))
            continue;
        const GumboNode *outer = elementClosedBy(node, closing);
        if (!outer)
            continue;
        const EarlyEnd early{outer, e.original_end_tag.data - base,
                             e.original_end_tag.data - base + qsizetype(e.original_end_tag.length)};
        for (const GumboNode *up = node->parent;; up = up->parent) {
            if (!closed.contains(up))
                closed.insert(up, early);
            if (up == outer)
                break;
        }
    }
    return closed;
}

// Where in the source a node was put in the tree: its own tag or text, or
// for an element the parser made, what it holds first (a copy of an element
// carries the original's positions); -1 when nothing tells.
qsizetype placeOf(const GumboNode *node, const char *base)
{
    std::vector<const GumboNode *> walk{node};
    while (!walk.empty()) {
        const GumboNode *n = walk.back();
        walk.pop_back();
        if (isTextLike(n) && n->v.text.original_text.length > 0)
            return n->v.text.original_text.data - base;
        if (!isElement(n))
            continue;
        if (!(n->parse_flags & kMadeByParser) && n->v.element.original_tag.length > 0)
            return n->v.element.original_tag.data - base;
        for (unsigned i = n->v.element.children.length; i-- > 0;)
            walk.push_back(static_cast<const GumboNode *>(n->v.element.children.data[i]));
    }
    return -1;
}

// The element's start tag and span in the source: from its own start tag,
// or for an implied element from where the parser put it; cut short where
// the browser closes it early.
template <typename Element>
void placeInSource(Element &el, const GumboNode *node, const char *base, qsizetype shift, const EarlyEnd *closed)
{
    const GumboElement &e = node->v.element;
    const bool own = !(node->parse_flags & kMadeByParser) && e.original_tag.length > 1
        && e.original_tag.data[0] == '<' && e.original_tag.data[1] != '/';
    if (own) {
        const qsizetype start = e.original_tag.data - base;
        el.startTag = {start, start + qsizetype(e.original_tag.length)};
        el.span = {el.startTag.start, std::max(el.startTag.end, spanEnd(node, base, shift))};
    } else if (node->parse_flags & GUMBO_INSERTION_IMPLIED) {
        const qsizetype start = e.start_pos.offset + shift;
        el.span = {start, std::max(start, spanEnd(node, base, shift))};
    }
    if (closed && el.span.isValid())
        el.span.end = std::min(el.span.end, closed->end);
}

// The first of the element's children that the parser put in after the
// early end that closed it: from there on they go after the element closed
// there. The number of children when none does.
unsigned firstChildAfter(const GumboNode *node, const EarlyEnd &closed, const char *base)
{
    const GumboElement &e = node->v.element;
    for (unsigned i = 0; i < e.children.length; ++i) {
        if (placeOf(static_cast<const GumboNode *>(e.children.data[i]), base) >= closed.end)
            return i;
    }
    return e.children.length;
}

// Each element's children, in order, side by side in `children`.
template <typename Element>
void linkChildren(std::vector<Element> &elements, std::vector<int> &children)
{
    for (Element &e : elements)
        e.childCount = 0;
    for (const Element &e : elements) {
        if (e.parent >= 0)
            ++elements[size_t(e.parent)].childCount;
    }
    int slot = 0;
    for (Element &e : elements) {
        e.firstChild = slot;
        slot += e.childCount;
        e.childCount = 0;
    }
    children.resize(size_t(slot));
    for (size_t id = 0; id < elements.size(); ++id) {
        const int parent = elements[id].parent;
        if (parent < 0)
            continue;
        Element &p = elements[size_t(parent)];
        elements[id].indexInParent = p.childCount;
        children[size_t(p.firstChild + p.childCount++)] = int(id);
    }
}

} // namespace

// base: where offset 0 lies; shift: how far after it the parser's input
// begins (the positions it gives count from there).
void SourceMap::build(const char *base, qsizetype shift, const void *rootNode)
{
    m_elements.clear();
    m_children.clear();
    QHash<int, int> knownNames; // GumboTag -> name id
    QHash<QString, int> otherNames;
    const auto nameOf = [&](const GumboNode *node) {
        const GumboTag tag = node->v.element.tag;
        if (tag != GUMBO_TAG_UNKNOWN) {
            auto known = knownNames.constFind(tag);
            if (known == knownNames.constEnd())
                known = knownNames.insert(tag, nameId(tagName(node)));
            return *known;
        }
        const QString name = tagName(node);
        auto other = otherNames.constFind(name);
        if (other == otherNames.constEnd())
            other = otherNames.insert(name, nameId(name));
        return *other;
    };

    // Depth first, in the order of the source; each element's parent is
    // numbered before it.
    struct Todo
    {
        const GumboNode *node;
        int parent;     // in the browser's tree
        int treeParent; // in the parser's tree
    };
    std::vector<Todo> todo{{static_cast<const GumboNode *>(rootNode), -1, -1}};
    std::vector<int> parserDepth;
    const QHash<const GumboNode *, EarlyEnd> early = closedEarly(static_cast<const GumboNode *>(rootNode), base);
    QSet<const GumboNode *> outers;
    for (const EarlyEnd &x : early)
        outers.insert(x.outer);
    QHash<const GumboNode *, int> outerIds;
    while (!todo.empty()) {
        const Todo next = todo.back();
        todo.pop_back();
        const GumboNode *node = next.node;
        const int id = int(m_elements.size());
        Element el;
        el.parent = next.parent;
        if (el.parent >= 0)
            el.depth = m_elements[size_t(el.parent)].depth + 1;
        el.name = nameOf(node);
        const auto closed = early.constFind(node);
        placeInSource(el, node, base, shift, closed != early.constEnd() ? &*closed : nullptr);
        m_elements.push_back(el);
        parserDepth.push_back(next.treeParent < 0 ? 0 : parserDepth[size_t(next.treeParent)] + 1);
        if (outers.contains(node))
            outerIds.insert(node, id);
        // The content of a template is no part of the document's tree.
        if (node->type == GUMBO_NODE_TEMPLATE)
            continue;
        // The browser stops going deeper at some depth of its stack of open
        // elements: what would go in an element there goes in that
        // element's parent instead.
        const int parent = parserDepth.back() + 1 > kBrowserMaxDepth && el.parent >= 0 ? el.parent : id;
        const GumboElement &e = node->v.element;
        const int outer = closed != early.constEnd() ? outerIds.value(closed->outer, -1) : -1;
        const unsigned movedFrom = outer > 0 ? firstChildAfter(node, *closed, base) : e.children.length;
        for (unsigned i = e.children.length; i-- > 0;) {
            const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
            if (isElement(child))
                todo.push_back({child, i >= movedFrom ? m_elements[size_t(outer)].parent : parent, id});
        }
    }
    linkChildren(m_elements, m_children);
}

int SourceMap::nearestWithTag(int element) const
{
    while (element >= 0 && !m_elements[size_t(element)].startTag.isValid())
        element = m_elements[size_t(element)].parent;
    return element;
}

SourceMap::Range SourceMap::startTagOf(const Path &path, int *matchedSteps) const
{
    if (matchedSteps)
        *matchedSteps = 0;
    if (m_elements.empty())
        return {};
    int at = 0;
    int matched = 0;
    for (const Step &step : path) {
        const Element &e = m_elements[size_t(at)];
        if (step.index < 0 || step.index >= e.childCount)
            break;
        const int child = m_children[size_t(e.firstChild + step.index)];
        if (!step.name.isEmpty()
            && m_names[m_elements[size_t(child)].name].compare(step.name, Qt::CaseInsensitive) != 0)
            break;
        at = child;
        ++matched;
    }
    if (matchedSteps)
        *matchedSteps = matched;
    const int found = nearestWithTag(at);
    return found < 0 ? Range() : m_elements[size_t(found)].startTag;
}

SourceMap::Path SourceMap::pathAt(qsizetype offset) const
{
    if (m_elements.empty())
        return {};
    // The caret after the last byte stands in what the last byte is in.
    offset = std::clamp<qsizetype>(offset, 0, std::max<qsizetype>(m_size - 1, 0));
    // Spans need not nest (a misnested end tag closes an element in the
    // middle of another), so the one opened last wins, and of those opened
    // at the same byte (an implied tbody and its row) the deepest.
    int best = -1;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element &e = m_elements[i];
        if (!e.span.isValid() || offset < e.span.start || offset >= e.span.end)
            continue;
        if (best < 0) {
            best = int(i);
            continue;
        }
        const Element &b = m_elements[size_t(best)];
        if (e.span.start > b.span.start || (e.span.start == b.span.start && e.depth > b.depth))
            best = int(i);
    }
    Path path;
    for (int at = best; at > 0; at = m_elements[size_t(at)].parent) {
        const Element &e = m_elements[size_t(at)];
        path.prepend({e.indexInParent, m_names[e.name]});
    }
    return path;
}

namespace {
// The local name as a path step holds it: ASCII lower case (SVG's camel-case
// names included).
const char kLowerName[] = "function (el) { return el.localName.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); }); }";
} // namespace

QString SourceMap::pathScript(const QString &elementExpression)
{
    return QStringLiteral(R"JS((function () {
  var lower = %1;
  var node;
  try { node = (%2); } catch (e) { return null; }
  if (node && node.nodeType !== 1)
    node = node.parentElement;
  if (!node || node.ownerDocument !== document || !node.isConnected)
    return null;
  var steps = [];
  for (var el = node; el !== document.documentElement; el = el.parentElement) {
    var parent = el.parentElement;
    if (!parent)
      return null;
    steps.push([Array.prototype.indexOf.call(parent.children, el), lower(el)]);
  }
  return steps.reverse();
})())JS")
        .arg(QLatin1StringView(kLowerName), elementExpression);
}

QString SourceMap::pathScriptAt(QPointF viewportPoint)
{
    return pathScript(QStringLiteral("document.elementFromPoint(%1, %2)").arg(viewportPoint.x()).arg(viewportPoint.y()));
}

bool SourceMap::pathFromScript(const QVariant &value, Path *path)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    Path read;
    for (const QVariant &entry : value.toList()) {
        const QVariantList step = entry.toList();
        bool ok = false;
        const double index = step.value(0).toDouble(&ok);
        if (step.size() != 2 || !ok || index < 0 || index != int(index) || step[1].typeId() != QMetaType::QString)
            return false;
        read.append({int(index), step[1].toString()});
    }
    *path = read;
    return true;
}

QString SourceMap::revealScript(const Path &path)
{
    QString steps;
    for (const Step &s : path) {
        if (!steps.isEmpty())
            steps += QLatin1Char(',');
        QString name;
        for (QChar c : s.name) {
            const char16_t u = c.unicode();
            if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
                name += c;
            else
                name += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        }
        steps += QStringLiteral("[%1,\"%2\"]").arg(s.index).arg(name);
    }
    return QStringLiteral(R"JS((function (steps) {
  var lower = %1;
  var shown = window.__tagsmithOutline;
  if (shown) {
    clearTimeout(shown.timer);
    shown.restore();
    window.__tagsmithOutline = null;
  }
  var el = document.documentElement;
  var matched = 0;
  for (; el && matched < steps.length; ++matched) {
    var next = el.children[steps[matched][0]];
    if (!next || (steps[matched][1] && lower(next) !== steps[matched][1]))
      break;
    el = next;
  }
  if (!el || (el.closest && el.closest('head')))
    return null;
  // What takes no room is shown by what holds it.
  while (el && !(el.style && el.getClientRects().length > 0))
    el = el.parentElement;
  if (!el)
    return null;
  // A marquee is brought into view as a whole: scrolling to what moves in
  // it would shift its content for good.
  var target = el;
  for (var m = el.parentElement; m; m = m.parentElement) {
    if (m.localName === 'marquee')
      target = m;
  }
  var r = target.getBoundingClientRect();
  if (r.top < 0 || r.left < 0 || r.bottom > window.innerHeight || r.right > window.innerWidth)
    target.scrollIntoView({block: 'center', inline: 'nearest'});
  // The page's own outline, if it has one in the element's style, comes
  // back afterwards; so does a style attribute that was not there.
  var style = el.getAttribute('style');
  var own = ['outline', 'outline-offset'].map(function (p) {
    return [p, el.style.getPropertyValue(p), el.style.getPropertyPriority(p)];
  });
  el.style.setProperty('outline', '3px solid #f08c00', 'important');
  el.style.setProperty('outline-offset', '1px', 'important');
  var state = {element: el};
  state.restore = function () {
    own.forEach(function (p) {
      el.style.removeProperty(p[0]);
      if (p[1])
        el.style.setProperty(p[0], p[1], p[2]);
    });
    // Reading the attribute brings it up to date with the style first.
    if (style === null && el.getAttribute('style') === '')
      el.removeAttribute('style');
  };
  state.timer = setTimeout(function () {
    state.restore();
    if (window.__tagsmithOutline === state)
      window.__tagsmithOutline = null;
  }, %2);
  window.__tagsmithOutline = state;
  return matched;
})([%3]))JS")
        .arg(QLatin1StringView(kLowerName))
        .arg(kOutlineMs)
        .arg(steps);
}

// Texts

void SourceMap::mapTexts(const char *base, const char *source, const void *rootNode)
{
    m_texts.clear();
    const auto *root = static_cast<const GumboNode *>(rootNode);
    const QHash<const GumboNode *, EarlyEnd> early = closedEarly(root, base);
    // What the parser made of its own holds no text from one place of the
    // source; an implied html or body does, for the text in it is where
    // it was written.
    constexpr unsigned kNotWritten = GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT
        | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED | GUMBO_INSERTION_CONVERTED_FROM_END_TAG
        | GUMBO_INSERTION_FROM_ISINDEX;
    // The elements in the order build() numbered them.
    struct Todo
    {
        const GumboNode *node;
        int depth;
    };
    std::vector<Todo> todo{{root, 0}};
    int id = 0;
    while (!todo.empty()) {
        const Todo next = todo.back();
        todo.pop_back();
        const GumboNode *node = next.node;
        const int element = id++;
        if (node->type == GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement &e = node->v.element;
        // Past the browser's depth, or closed early, the element's text
        // goes elsewhere in the browser's tree.
        const bool moved = next.depth + 1 > kBrowserMaxDepth || early.contains(node);
        const bool written = !moved && !(node->parse_flags & kNotWritten);
        int index = 0;
        bool joinNext = false;
        for (unsigned i = 0; i < e.children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
            if (child->type == GUMBO_NODE_COMMENT) {
                // An end tag the browser ignores was made a comment for the
                // parser (findRewrites()); the browser's text runs on over
                // it, and no single range holds it.
                const GumboStringPiece &c = child->v.text.original_text;
                const bool rewritten = c.length > 0 && std::memcmp(c.data, source + (c.data - base), c.length) != 0;
                joinNext = rewritten && i > 0 && !m_texts.empty() && m_texts.back().element == element
                    && static_cast<const GumboNode *>(e.children.data[i - 1])->type != GUMBO_NODE_COMMENT;
                if (joinNext)
                    m_texts.back().text.source = {};
                continue;
            }
            if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE && child->type != GUMBO_NODE_CDATA) {
                joinNext = false;
                continue;
            }
            if (std::exchange(joinNext, false)) {
                m_texts.back().text.text += QString::fromUtf8(child->v.text.text);
                continue;
            }
            TextNode t;
            t.element = element;
            t.text.text = QString::fromUtf8(child->v.text.text);
            if (t.text.text.isEmpty())
                continue;
            t.index = index++;
            t.text.parentName = m_names.value(m_elements[size_t(element)].name);
            const GumboStringPiece &original = child->v.text.original_text;
            // Text fostered out of a table stands before the table in the
            // tree, and inside it in the source.
            bool fostered = child->parse_flags & GUMBO_INSERTION_FOSTER_PARENTED;
            for (unsigned j = i + 1; j < e.children.length && !fostered; ++j) {
                const auto *after = static_cast<const GumboNode *>(e.children.data[j]);
                if (!isElement(after))
                    continue;
                const GumboStringPiece &tag = after->v.element.original_tag;
                fostered = tag.length > 0 && !(after->parse_flags & kMadeByParser) && tag.data < original.data;
                break;
            }
            // What the parser dropped between two runs of text (a stray end
            // tag) would be taken for text; content that is not markup (a
            // script, a style, a title) and CDATA are not read as text is.
            bool plain = child->type != GUMBO_NODE_CDATA && !holdsRawText(e.tag);
            for (const char *c = original.data, *stop = c + original.length; plain && c < stop; ++c)
                plain = !(*c == '<' && c + 1 < stop && (std::isalpha(static_cast<unsigned char>(c[1])) || c[1] == '/' || c[1] == '!' || c[1] == '?'));
            if (written && plain && !fostered && original.length > 0)
                t.text.source = {original.data - base, original.data - base + qsizetype(original.length)};
            m_texts.push_back(t);
        }
        for (unsigned i = e.children.length; i-- > 0;) {
            const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
            if (isElement(child))
                todo.push_back({child, next.depth + 1});
        }
    }
}

int SourceMap::elementOf(const Path &path) const
{
    if (m_elements.empty())
        return -1;
    int at = 0;
    for (const Step &step : path) {
        const Element &e = m_elements[size_t(at)];
        if (step.index < 0 || step.index >= e.childCount)
            return -1;
        const int child = m_children[size_t(e.firstChild + step.index)];
        if (m_names[m_elements[size_t(child)].name].compare(step.name, Qt::CaseInsensitive) != 0)
            return -1;
        at = child;
    }
    return at;
}

SourceMap::Range SourceMap::ownStartTagOf(const Path &path) const
{
    const int element = elementOf(path);
    return element < 0 ? Range() : m_elements[size_t(element)].startTag;
}

SourceMap::Range SourceMap::ownSpanOf(const Path &path) const
{
    const int element = elementOf(path);
    if (element < 0 || !m_elements[size_t(element)].startTag.isValid())
        return Range();
    return m_elements[size_t(element)].span;
}

std::optional<SourceMap::Text> SourceMap::textAt(const Path &path, int index) const
{
    const int element = elementOf(path);
    if (element < 0)
        return std::nullopt;
    const auto found = std::lower_bound(m_texts.begin(), m_texts.end(), std::make_pair(element, index),
                                        [](const TextNode &t, std::pair<int, int> key) {
                                            return std::make_pair(t.element, t.index) < key;
                                        });
    if (found == m_texts.end() || found->element != element || found->index != index)
        return std::nullopt;
    return found->text;
}

namespace {

// Whether a '<' at `at` begins markup (a tag, an end tag, a comment or a
// bogus comment) rather than standing for itself in text.
bool beginsMarkup(const char *at, const char *end)
{
    if (*at != '<' || at + 1 >= end)
        return false;
    const char c = at[1];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!' || c == '?';
}

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What a character reference and the letters after it read as in an
// element's content, by the parser's own reading: the run is read alone,
// which is how it reads anywhere in text, since the run takes every letter
// and digit that follows.
QString readReference(QByteArrayView run)
{
    const QByteArray page = "<body>" + run.toByteArray();
    Parse parse(page);
    const GumboNode *body = nullptr;
    const GumboVector &top = parse.output->root->v.element.children;
    for (unsigned i = 0; i < top.length && !body; ++i) {
        const auto *n = static_cast<const GumboNode *>(top.data[i]);
        if (n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == GUMBO_TAG_BODY)
            body = n;
    }
    if (!body || body->v.element.children.length != 1)
        return {};
    const auto *text = static_cast<const GumboNode *>(body->v.element.children.data[0]);
    return text->type == GUMBO_NODE_TEXT ? QString::fromUtf8(text->v.text.text) : QString();
}

} // namespace

QList<SourceMap::Piece> SourceMap::readText(QByteArrayView utf8, Range range, const QString &text)
{
    QList<Piece> pieces;
    if (!range.isValid() || range.end > utf8.size())
        return {};
    qsizetype s = range.start;
    qsizetype d = 0;
    const qsizetype end = range.end;
    while (s < end) {
        const char c = utf8[s];
        qsizetype length = 1;
        QString reads;
        if (c == '&') {
            // The run a reference may take: "&", "#" and "x" for a number,
            // letters and digits, and a ";".
            qsizetype t = s + 1;
            if (t < end && utf8[t] == '#') {
                ++t;
                if (t < end && (utf8[t] == 'x' || utf8[t] == 'X'))
                    ++t;
            }
            while (t < end && isAsciiAlnum(utf8[t]))
                ++t;
            if (t < end && utf8[t] == ';')
                ++t;
            const QByteArrayView run = utf8.sliced(s, t - s);
            const QString read = readReference(run);
            // The reference is the shortest start of the run whose reading
            // leaves the rest of the run as it is written: one character, or
            // two where the second (never a letter, digit or ';') combines.
            length = 0;
            for (qsizetype p = 1; p <= run.size() && length == 0; ++p) {
                const QString rest = QString::fromLatin1(run.sliced(p));
                if (!read.endsWith(rest))
                    continue;
                const QString head = read.chopped(rest.size());
                const QList<uint> points = head.toUcs4();
                if (points.size() == 1 || (points.size() == 2 && points[1] > 0x7F)) {
                    length = p;
                    reads = head;
                }
            }
            if (length == 0)
                return {};
        } else if (c == '\r') {
            length = s + 1 < end && utf8[s + 1] == '\n' ? 2 : 1;
            reads = QStringLiteral("\n");
        } else if (c == '\0' || beginsMarkup(utf8.data() + s, utf8.data() + end)) {
            return {};
        } else {
            const auto lead = static_cast<unsigned char>(c);
            length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (s + length > end)
                return {};
            reads = QString::fromUtf8(utf8.sliced(s, length));
        }
        if (QStringView(text).sliced(d).startsWith(reads) == false || reads.isEmpty())
            return {};
        pieces.append({{s, s + length}, d, d + reads.size()});
        s += length;
        d += reads.size();
    }
    if (d != text.size())
        return {};
    return pieces;
}

QByteArray SourceMap::writeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QChar(0xA0))
            out += QLatin1String("&nbsp;");
        else
            out += c;
    }
    return out.toUtf8();
}

std::optional<SourceMap::Change> SourceMap::changeText(QByteArrayView utf8, Range range, const QString &before,
                                                       const QString &after)
{
    const QList<Piece> pieces = readText(utf8, range, before);
    if (pieces.isEmpty() && !before.isEmpty())
        return std::nullopt;
    qsizetype head = 0;
    const qsizetype shortest = std::min(before.size(), after.size());
    while (head < shortest && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shortest - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // Out to whole pieces: a reference or a surrogate pair is written anew
    // whole or not at all.
    qsizetype from = range.start;
    qsizetype fromText = 0;
    for (const Piece &p : pieces) {
        if (p.to > head)
            break;
        from = p.source.end;
        fromText = p.to;
    }
    qsizetype to = range.end;
    qsizetype toText = before.size();
    for (auto p = pieces.crbegin(); p != pieces.crend(); ++p) {
        if (p->from < before.size() - tail)
            break;
        to = p->source.start;
        toText = p->from;
    }
    const QString written = after.mid(fromText, after.size() - (before.size() - toText) - fromText);
    Change change{{from, to}, writeText(written)};
    // What is kept beside the change must read as before: "&no" kept
    // before a "t" typed would read as "¬". Where it would not, the whole
    // text is written anew.
    QByteArray changed = utf8.toByteArray();
    changed.replace(from, to - from, change.bytes);
    const Range now{range.start, range.end + change.bytes.size() - (to - from)};
    if (readText(changed, now, after).isEmpty() && !after.isEmpty())
        change = {range, writeText(after)};
    return change;
}
