#include "pagecheck/opentags.h"

#include "html/htmlvocabulary.h"

#include <gumbo.h>

#include <QHash>
#include <algorithm>
#include <memory>

namespace PageCheck {

namespace {

// What each element is comes from the HTML core's table.
bool is(QByteArrayView name, unsigned trait)
{
    return HtmlVocabulary::is(std::string_view(name.data(), size_t(name.size())), trait);
}

// The elements whose effect runs on until they are closed ("<b>", "<a>"):
// when left open, a browser reopens them in every following paragraph.
bool isFormatting(QByteArrayView name)
{
    return is(name, HtmlVocabulary::Trait::Formatting);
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
    return is(t.name, HtmlVocabulary::Trait::ChangesContent);
}

bool isTablePart(QByteArrayView name)
{
    return is(name, HtmlVocabulary::Trait::TablePart);
}

bool isElement(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// The parse, owned.
// The parser's own list of errors is not read: it is not kept, which
// spares the parser much of its work on a tangled page.
struct Parse
{
    GumboOptions options = kGumboDefaultOptions;
    GumboOutput *output = nullptr;
    explicit Parse(QByteArrayView bytes)
    {
        options.max_errors = 0;
        output = gumbo_parse_with_options(&options, bytes.data(), size_t(bytes.size()));
    }
    ~Parse() { gumbo_destroy_output(&options, output); }
    Parse(const Parse &) = delete;
    Parse &operator=(const Parse &) = delete;
};

// The parser made these elements on its own: no start tag in the source is
// theirs, even where the parser copied one into them.
constexpr unsigned kMadeByParser = GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_IMPLIED
    | GUMBO_INSERTION_CONVERTED_FROM_END_TAG | GUMBO_INSERTION_FROM_ISINDEX
    | GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;

// The page is read as the browser builds it, by the HTML5 parser of the
// HTML core: an element whose end tag is missing in the source, and that
// the parser closed at the end of the page, has swallowed the rest of it;
// a formatting element that the parser closed early ("<b>" at the
// paragraph's "</p>") and reopened in what follows runs on as long as it is
// reopened. What the browser closes where it was meant to end (a list item
// at the next item, a paragraph at the next block, the bold text of a cell
// at the cell's end) is no finding.
class OpenTags
{
public:
    OpenTags(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
             std::vector<Cover> &covers)
        : m_s(source), m_t(tokens), m_findings(findings), m_covers(covers)
    {
    }

    void run()
    {
        findUnknownEndTags();
        // The browser takes a byte order mark as the charset's sign; the
        // parser would take it as text.
        m_skip = startsWithBom(m_s) ? 3 : 0;
        QByteArrayView page = boundedCopy();
        auto parse = std::make_unique<Parse>(page);
        if (!m_deep.empty() && depthOf(parse->output->root) < kDeepest / 2) {
            // The count was misled by tags that the browser closes on its
            // own: the page is not deep, and the parser reads it whole.
            m_deep.clear();
            page = m_s.sliced(m_skip);
            parse = std::make_unique<Parse>(page);
        }
        m_base = page.data() - m_skip;
        m_end = m_skip + page.size();
        collect(parse->output->root);
        report();
        reportTooDeep();
    }

private:
    // A misspelt closing tag closes nothing, so the tag it was meant for
    // stays open as well.
    void findUnknownEndTags()
    {
        for (const Token &t : m_t) {
            if (t.kind != Token::EndTag || PageScan::isKnownElement(t.name))
                continue;
            Finding f;
            f.offset = t.offset;
            f.length = t.length;
            f.code = "unknown-end-tag";
            f.detail = QStringLiteral("</%1> is not an HTML tag").arg(QString::fromUtf8(t.name));
            m_findings.push_back(f);
            m_covers.push_back(Cover{t.offset, t.end(), {"DISCARDING_UNEXPECTED", "UNEXPECTED_ENDTAG"}, {}});
        }
    }

    // Browsers build no tree deeper than a few hundred elements, and the
    // parser's work grows with the square of the depth: a page of tens of
    // thousands of tags inside one another would take it minutes. The tags
    // are counted as they open and close (a tag whose end may be left out,
    // "<p>" or "<li>", does not count: the next one closes it); what lies
    // deeper than kDeepest is hidden from the parser in its copy of the
    // page, byte for byte, so that every offset stays, and reported on its
    // own when its level never closes.
    static constexpr int kDeepest = 512;

    QByteArrayView boundedCopy()
    {
        int depth = 0;
        std::vector<int> depthAfter(m_t.size(), 0);
        // A link, a table, a drop-down list or a button is closed by the
        // next one (a table where no cell is open): those are counted once.
        QHash<QByteArray, int> replacing;
        for (size_t i = 0; i < m_t.size(); ++i) {
            const Token &t = m_t[i];
            const bool replaces = oneOf(t.name, {"a", "nobr", "table", "select", "button"});
            if (replaces && t.kind == Token::EndTag)
                replacing[t.name] = std::max(0, replacing.value(t.name) - 1);
            if (t.kind == Token::StartTag && !t.unterminated && !t.textRunsToEnd && counts(t.name)
                && !(replaces && replacing.value(t.name) > 0)) {
                if (replaces)
                    ++replacing[t.name];
                ++depth;
                if (depth > kDeepest) {
                    hide(t);
                    m_deep.push_back({int(i), depth});
                }
            } else if (t.kind == Token::EndTag && counts(t.name)) {
                if (depth > kDeepest)
                    hide(t);
                depth = std::max(0, depth - 1);
            }
            depthAfter[i] = depth;
        }
        if (!m_deep.empty()) {
            // A level is closed when the count falls below it later on.
            m_lowestAfter.assign(m_t.size() + 1, depth);
            for (size_t i = m_t.size(); i-- > 0;)
                m_lowestAfter[i] = std::min(m_lowestAfter[i + 1], depthAfter[i]);
        }
        const QByteArrayView page = m_copy.isNull() ? m_s : QByteArrayView(m_copy);
        return page.sliced(startsWithBom(m_s) ? 3 : 0);
    }

    // How deep the parser's tree goes.
    static int depthOf(const GumboNode *root)
    {
        int deepest = 0;
        std::vector<std::pair<const GumboNode *, int>> todo{{root, 1}};
        while (!todo.empty()) {
            const auto [node, depth] = todo.back();
            todo.pop_back();
            deepest = std::max(deepest, depth);
            const GumboVector &children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i) {
                const auto *child = static_cast<const GumboNode *>(children.data[i]);
                if (isElement(child))
                    todo.emplace_back(child, depth + 1);
            }
        }
        return deepest;
    }

    static bool counts(QByteArrayView name)
    {
        const HtmlVocabulary::Element *e = HtmlVocabulary::element(std::string_view(name.data(), size_t(name.size())));
        return e && e->endTag == HtmlVocabulary::EndTag::Required && !oneOf(name, {"html", "head", "body"})
               && !e->is(HtmlVocabulary::Trait::RawText);
    }

    // The tag becomes a comment to the parser ("<?--->").
    void hide(const Token &t)
    {
        if (m_copy.isNull())
            m_copy = m_s.toByteArray();
        m_copy[t.offset + 1] = '?';
        for (qsizetype i = t.offset + 2; i + 1 < t.end(); ++i)
            m_copy[i] = '-';
        m_copy[t.end() - 1] = '>';
    }

    struct Run
    {
        bool closed = false; // its own end tag came, for the original or a copy
        bool fenced = false; // a cell (or the like) closed it with itself
    };

    // Where the element was closed: its own end tag, or the tag or the end
    // of the page at which the parser closed it.
    qsizetype closedAt(const GumboElement &e) const { return e.end_pos.offset + m_skip; }
    static bool ownEnd(const GumboNode *node)
    {
        return !(node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) && node->v.element.original_end_tag.length > 0;
    }

    void collect(const GumboNode *root)
    {
        std::vector<const GumboNode *> todo{root};
        while (!todo.empty()) {
            const GumboNode *node = todo.back();
            todo.pop_back();
            const GumboElement &e = node->v.element;
            for (unsigned i = e.children.length; i-- > 0;) {
                const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
                if (isElement(child))
                    todo.push_back(child);
            }
            if (e.tag_namespace != GUMBO_NAMESPACE_HTML || e.original_tag.length < 2 || e.original_tag.data[0] != '<'
                || e.original_tag.data[1] == '/')
                continue;
            const qsizetype at = e.original_tag.data - m_base;
            if (!(node->parse_flags & kMadeByParser))
                m_own.push_back(node);
            // A formatting element and the copies the parser reopened of
            // it carry its start tag: one run.
            if (e.tag != GUMBO_TAG_UNKNOWN
                && HtmlVocabulary::is(gumbo_normalized_tagname(e.tag), HtmlVocabulary::Trait::Formatting)) {
                Run &run = m_runs[at];
                run.closed = run.closed || ownEnd(node);
                run.fenced = run.fenced || fenced(node);
            }
        }
    }

    // Closed together with the cell (or the marquee, the object) it stands
    // in, before the end of the page: the cell fenced it off.
    bool fenced(const GumboNode *node) const
    {
        if (!(node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) || closedAt(node->v.element) >= m_end)
            return false;
        for (const GumboNode *up = node->parent; up && isElement(up); up = up->parent) {
            const GumboElement &u = up->v.element;
            if (u.tag != GUMBO_TAG_UNKNOWN && HtmlVocabulary::is(gumbo_normalized_tagname(u.tag), HtmlVocabulary::Trait::Marker))
                return u.end_pos.offset == node->v.element.end_pos.offset;
        }
        return false;
    }

    void report()
    {
        for (const GumboNode *node : m_own) {
            const GumboElement &e = node->v.element;
            if (!(node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG))
                continue;
            const qsizetype at = e.original_tag.data - m_base;
            const Token *t = tagAt(m_t, at);
            if (!t || t->kind != Token::StartTag || oneOf(t->name, {"html", "head", "body"}))
                continue;
            const int index = int(t - m_t.data());
            const bool toTheEnd = closedAt(e) >= m_end;
            if (t->textRunsToEnd) {
                // A script, style, title or text area without its end tag
                // takes the rest of the page as its text.
                leftOpen(index, rawTextBoundary(*t));
                continue;
            }
            if (!swallowsContent(*t))
                continue;
            const auto run = m_runs.constFind(at);
            if (run != m_runs.constEnd()) {
                if (run->closed || run->fenced)
                    continue;
                leftOpen(index, toTheEnd ? boundaryAfter(index) : pushedOutAt(index, closedAt(e)));
            } else if (toTheEnd) {
                leftOpen(index, boundaryAfter(index));
            }
        }
    }

    // Where a formatting element left open was first closed by the parser:
    // the tag that pushed it out of its paragraph, or, for a link ended by
    // the next link, the place just before that link.
    qsizetype pushedOutAt(int index, qsizetype at) const
    {
        const Token &opened = m_t[size_t(index)];
        if (at <= opened.offset) {
            // Closed by the misnested-tags rule, which leaves no place on
            // record: a link (or <nobr>) is closed so by the next one.
            for (size_t j = size_t(index) + 1; j < m_t.size(); ++j) {
                if (m_t[j].kind == Token::StartTag && m_t[j].name == opened.name)
                    return trimBack(m_t[j].offset, opened);
            }
            return boundaryAfter(index);
        }
        const Token *by = tagAt(m_t, at);
        if (by && by->kind == Token::StartTag && by->name == opened.name)
            return trimBack(at, opened);
        return at;
    }

    // What lies deeper than the parser was given, and whose level never
    // closes.
    void reportTooDeep()
    {
        for (const auto &[index, level] : m_deep) {
            if (m_lowestAfter[size_t(index) + 1] >= level && swallowsContent(m_t[size_t(index)]))
                leftOpen(index, boundaryAfter(index));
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
    // Tags opened and closed within that stretch are passed over.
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
        m_findings.push_back(f);
        m_covers.push_back(Cover{t.offset, t.end(), {"MISSING_ENDTAG_FOR", "MISSING_ENDTAG_BEFORE"}, {}});
    }

    QByteArrayView m_s;
    const std::vector<Token> &m_t;
    std::vector<Finding> &m_findings;
    std::vector<Cover> &m_covers;
    QByteArray m_copy; // the page as the parser reads it, once a tag is hidden
    qsizetype m_skip = 0;
    const char *m_base = nullptr; // where offset 0 lies in what the parser read
    qsizetype m_end = 0;
    std::vector<const GumboNode *> m_own; // elements of a start tag in the source, in the order of the tree
    QHash<qsizetype, Run> m_runs;         // by the offset of the start tag
    std::vector<std::pair<int, int>> m_deep; // tags hidden from the parser: token index, level
    std::vector<int> m_lowestAfter;          // by token index: the lowest count from there on
};

} // namespace

void findTagsLeftOpen(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
                      std::vector<Cover> &covers)
{
    OpenTags(source, tokens, findings, covers).run();
}

} // namespace PageCheck
