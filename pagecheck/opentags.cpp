#include "pagecheck/opentags.h"

#include "html/htmlvocabulary.h"

#include <QSet>
#include <algorithm>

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

// Elements that fence off the formatting opened inside them: a table cell's
// bold text never spills out of the cell.
bool isMarker(QByteArrayView name)
{
    return is(name, HtmlVocabulary::Trait::Marker);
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

// Elements that close an open paragraph when they start.
bool closesParagraph(QByteArrayView name)
{
    return is(name, HtmlVocabulary::Trait::ClosesParagraph);
}

// Elements that an end tag of an inline element does not reach past.
bool isSpecial(QByteArrayView name)
{
    return is(name, HtmlVocabulary::Trait::Special | HtmlVocabulary::Trait::ClosesParagraph);
}

bool isScopeBoundary(QByteArrayView name)
{
    return is(name, HtmlVocabulary::Trait::ScopeBoundary);
}

bool isTablePart(QByteArrayView name)
{
    return is(name, HtmlVocabulary::Trait::TablePart);
}

class OpenTags
{
public:
    OpenTags(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
             std::vector<Cover> &covers)
        : m_s(source), m_t(tokens), m_findings(findings), m_covers(covers)
    {
    }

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

    void run()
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

private:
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
            m_findings.push_back(f);
            m_covers.push_back(Cover{t.offset, t.end(), {"DISCARDING_UNEXPECTED", "UNEXPECTED_ENDTAG"}, {}});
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
        m_findings.push_back(f);
        m_covers.push_back(Cover{t.offset, t.end(), {"MISSING_ENDTAG_FOR", "MISSING_ENDTAG_BEFORE"}, {}});
    }

    QByteArrayView m_s;
    const std::vector<Token> &m_t;
    std::vector<Finding> &m_findings;
    std::vector<Cover> &m_covers;
    std::vector<int> m_stack;
    std::vector<Active> m_active;
    std::vector<bool> m_dropped; // by token: out of the list of three alike, but still open
};

} // namespace

void findTagsLeftOpen(QByteArrayView source, const std::vector<Token> &tokens, std::vector<Finding> &findings,
                      std::vector<Cover> &covers)
{
    OpenTags(source, tokens, findings, covers).run();
}

} // namespace PageCheck
