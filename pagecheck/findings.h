#pragma once

#include "pagecheck/pagecheck.h"
#include "pagecheck/pagescan.h"

#include <QString>
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

// What the parts of Page Check share inside the engine: the lines of the
// source, a finding before it becomes a Problem, and what one of our findings
// makes redundant among Tidy's. Not for the engine's users: they see
// pagecheck.h.
namespace PageCheck {

using PageScan::Attribute;
using PageScan::Token;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline bool isUtf8Continuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

inline bool startsWithBom(QByteArrayView s)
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

inline QString tagText(QByteArrayView name)
{
    return QLatin1Char('<') + QString::fromUtf8(name) + QLatin1Char('>');
}

inline bool isHeading(QByteArrayView name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

inline bool oneOf(QByteArrayView name, std::initializer_list<std::string_view> names)
{
    const std::string_view key(name.data(), size_t(name.size()));
    return std::find(names.begin(), names.end(), key) != names.end();
}

// The tag that starts at the offset, or nullptr.
inline const Token *tagAt(const std::vector<Token> &tokens, qsizetype offset)
{
    auto it = std::lower_bound(tokens.begin(), tokens.end(), offset,
                               [](const Token &t, qsizetype o) { return t.offset < o; });
    if (it != tokens.end() && it->offset == offset && it->isTag())
        return &*it;
    return nullptr;
}

} // namespace PageCheck
