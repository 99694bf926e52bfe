#include "pagecheck/pagecheck.h"

#include "pagecheck/findings.h"

#include <algorithm>

// The fixes Page Check offers, each one edit of the source.
namespace PageCheck {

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
