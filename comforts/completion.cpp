/*
 * Decides what the editor may offer at the caret in HTML source. at() lexes the last kWindow bytes
 * before the caret and looks only at the final token: an unclosed start tag goes to
 * insideStartTag, and a start tag whose `>` is the last byte goes to endTagAfter. insideStartTag
 * reads the tag's attributes with TagReader and then chooses element names, attribute names or an
 * attribute's fixed words. The name builders filter the vocabulary tables by a case-insensitive
 * prefix and skip entries whose support is ProgramOnly or Known. offer() turns an empty list into
 * the None offer.
 */
#include "comforts/completion.h"

#include "html/htmlvocabulary.h"

#include <algorithm>

namespace Completion {

namespace {

using HtmlScan::isAsciiLetter;
using HtmlScan::isHtmlSpace;

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

bool startsWithNoCase(std::string_view text, QByteArrayView prefix)
{
    return text.size() >= size_t(prefix.size())
        && HtmlVocabulary::sameName(text.substr(0, prefix.size()), view(prefix));
}

bool isNameByte(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}

bool isName(QByteArrayView bytes)
{
    // An empty view counts as a name, because all_of holds when there are no bytes.
    return std::all_of(bytes.begin(), bytes.end(), isNameByte);
}

// Upper case when what was typed has letters and all of them are capitals.
bool typedInCapitals(QByteArrayView typed)
{
    // `<p` gives false, `<P` and `<H1` give true. `<1` has no letter, so it gives false and names
    // keep the table's spelling.
    bool letters = false;
    for (char c : typed) {
        if (c >= 'a' && c <= 'z')
            return false;
        letters = letters || (c >= 'A' && c <= 'Z');
    }
    return letters;
}

QString name(std::string_view n, bool capitals)
{
    const QString s = QString::fromLatin1(n.data(), qsizetype(n.size()));
    return capitals ? s.toUpper() : s;
}

Offer offer(Kind kind, QByteArrayView prefix, QStringList items)
{
    // An empty list makes the default Offer, so kind None never carries items and any other kind
    // always has some.
    if (items.isEmpty())
        return {};
    return {kind, prefix.toByteArray(), std::move(items)};
}

Offer elementNames(QByteArrayView prefix)
{
    QStringList items;
    for (const HtmlVocabulary::Element &e : HtmlVocabulary::elements()) {
        if (e.support != HtmlVocabulary::Support::ProgramOnly && e.support != HtmlVocabulary::Support::Known
            && startsWithNoCase(e.name, prefix))
            items << name(e.name, typedInCapitals(prefix));
    }
    items.sort();
    return offer(Kind::ElementName, prefix, items);
}

Offer attributeNames(QByteArrayView element, const std::vector<QByteArrayView> &present, QByteArrayView prefix)
{
    // Case follows what was typed of the attribute or, when nothing is typed yet, the element
    // name, so `<P ` offers upper-case attribute names.
    const bool capitals = typedInCapitals(prefix.isEmpty() ? element : prefix);
    QStringList items;
    for (const HtmlVocabulary::Attribute *a : HtmlVocabulary::attributesOf(view(element))) {
        if (a->support == HtmlVocabulary::Support::ProgramOnly || a->support == HtmlVocabulary::Support::Known
            || !startsWithNoCase(a->name, prefix))
            continue;
        // Attributes already written in the tag are left out, matched with sameName so case does
        // not matter.
        const bool there = std::any_of(present.begin(), present.end(), [a](QByteArrayView p) {
            return HtmlVocabulary::sameName(a->name, view(p));
        });
        if (!there)
            items << name(a->name, capitals);
    }
    items.sort();
    return offer(Kind::AttributeName, prefix, items);
}

Offer attributeValues(QByteArrayView element, QByteArrayView attributeName, QByteArrayView prefix)
{
    const HtmlVocabulary::Attribute *a = HtmlVocabulary::attribute(view(element), view(attributeName));
    // A pair of element and attribute with no table entry offers nothing. The words are not sorted
    // and keep the table's order.
    if (!a)
        return {};
    QStringList items;
    for (std::string_view word : HtmlVocabulary::valuesOf(*a)) {
        if (startsWithNoCase(word, prefix))
            items << QString::fromLatin1(word.data(), qsizetype(word.size()));
    }
    return offer(Kind::AttributeValue, prefix, items);
}

// The caret stands inside a start tag that began at lessThan.
Offer insideStartTag(QByteArrayView s, qsizetype lessThan)
{
    HtmlScan::TagReader tag(s, lessThan);
    const QByteArrayView element = tag.name();
    // The tag's name runs up to the caret, so the name itself is being typed.
    if (tag.nameEnd() == s.size())
        return isName(element) ? elementNames(element) : Offer();

    std::vector<QByteArrayView> present;
    HtmlScan::Attribute a;
    HtmlScan::Attribute last;
    bool any = false;
    // Every attribute name is collected into present, and the last attribute is kept because its
    // state decides the case below.
    while (tag.next(a)) {
        present.push_back(s.sliced(a.nameBegin, a.nameEnd - a.nameBegin));
        last = a;
        any = true;
    }
    const auto lastName = [&] { return s.sliced(last.nameBegin, last.nameEnd - last.nameBegin); };
    // An open quote puts the caret inside the value, and everything after the quote is the prefix.
    if (any && last.quote && !last.valueClosed)
        return attributeValues(element, lastName(), s.sliced(last.valueBegin));
    if (any && last.equals >= 0 && last.valueBegin < 0)
        return {}; // `align = ` before its quote
    // A trailing space starts a new attribute, offered with an empty prefix.
    if (isHtmlSpace(s.back()))
        return attributeNames(element, present, {});
    // A name with no `=` that reaches the caret after a space is being typed. It is dropped from
    // present so that it is not excluded from its own offer.
    if (any && last.equals < 0 && last.nameEnd == s.size() && isHtmlSpace(s[last.nameBegin - 1])) {
        present.pop_back();
        const QByteArrayView typed = lastName();
        return isName(typed) ? attributeNames(element, present, typed) : Offer();
    }
    return {};
}

Offer endTagAfter(QByteArrayView s, qsizetype lessThan)
{
    HtmlScan::TagReader tag(s, lessThan);
    HtmlScan::Attribute ignored;
    // All attributes are read before selfClosing() is asked.
    while (tag.next(ignored)) {
    }
    const QByteArrayView element = tag.name();
    if (tag.selfClosing() || !isName(element) || element.isEmpty())
        return {};
    const HtmlVocabulary::Element *known = HtmlVocabulary::element(view(element));
    // Custom elements (a name with a hyphen) always need their end tag.
    const bool hasEndTag = known ? known->endTag != HtmlVocabulary::EndTag::Void : element.contains('-');
    if (!hasEndTag)
        return {};
    // The prefix is empty, so accepting inserts without replacing typed bytes. The element name is
    // used as typed, so `<P>` offers `</P>`.
    return {Kind::EndTag, {}, {QStringLiteral("</") + QString::fromLatin1(element) + QLatin1Char('>')}};
}

} // namespace

Offer at(QByteArrayView beforeCaret)
{
    // Input longer than kWindow is cut from the front, so a tag opened before the cut is not seen.
    const QByteArrayView s = beforeCaret.size() > kWindow ? beforeCaret.last(kWindow) : beforeCaret;
    HtmlScan::Lexer lexer(s, 0);
    HtmlScan::Token token;
    HtmlScan::Token last;
    bool any = false;
    while (lexer.next(token)) {
        last = token;
        any = true;
    }
    // Only the last token counts: text, an end tag or anything else after the tag means no offer.
    if (!any || last.kind != HtmlScan::Kind::StartTag)
        return {};
    if (!last.closed)
        return insideStartTag(s, last.begin);
    // A closed start tag offers its end tag only when its `>` is the last byte before the caret.
    if (last.end == s.size())
        return endTagAfter(s, last.begin);
    return {};
}

} // namespace Completion
