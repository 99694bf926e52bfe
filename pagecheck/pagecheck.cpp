#include "pagecheck/pagecheck.h"

#include "pagecheck/findings.h"
#include "pagecheck/opentags.h"
#include "pagecheck/otherchecks.h"
#include "pagecheck/plainwords.h"
#include "pagecheck/tidyrun.h"

#include <tidy/tidy.h>

#include <QHash>
#include <algorithm>
#include <climits>
#include <numeric>

namespace PageCheck {

namespace {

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
    std::vector<Finding> findings;
    std::vector<Cover> ownCovers;
    findTagsLeftOpen(source, tokens, findings, ownCovers);
    findOtherFaults(source, tokens, findings, ownCovers);

    const LineIndex lines(source);
    TidyOutcome tidy = runTidy(source, deadline);
    result.complete = tidy.complete;
    std::vector<TidyMessageRecord> &messages = tidy.messages;
    placeTidyMessages(source, lines, messages);

    const Covers covers(std::move(ownCovers));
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
    // In the order of the page; a finding is large, so its place is sorted,
    // not the finding itself.
    std::vector<quint32> order(findings.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&findings](quint32 a, quint32 b) { return findings[a].offset < findings[b].offset; });

    // Lines and columns, in one pass through the source.
    QHash<QByteArray, CodeWords> codeWords;
    result.problems.reserve(qsizetype(findings.size()));
    int line = 0;
    qsizetype at = lines.start(0);
    int column = 1;
    for (const quint32 index : order) {
        const Finding &f = findings[index];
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

} // namespace PageCheck
