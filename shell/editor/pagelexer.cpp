#include "shell/editor/pagelexer.h"

#include "html/htmlvocabulary.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QSet>

namespace {
// The editor component's own list of HTML names followed by the names of
// the vocabulary's elements and attributes, blank-separated and lower case,
// as the component compares them.
QByteArray htmlNames(const char *own)
{
    QByteArray names(own);
    QSet<QByteArray> known;
    for (const QByteArray &name : names.split(' '))
        known.insert(name);
    const auto add = [&](std::string_view name) {
        const QByteArray bytes(name.data(), qsizetype(name.size()));
        if (!known.contains(bytes)) {
            known.insert(bytes);
            names += ' ' + bytes;
        }
    };
    for (const HtmlVocabulary::Element &element : HtmlVocabulary::elements())
        add(element.name);
    for (const HtmlVocabulary::Attribute &attribute : HtmlVocabulary::attributes())
        add(attribute.name);
    return names;
}
} // namespace

PageLexer::PageLexer(QObject *parent) : QsciLexerHTML(parent)
{
    // The component's own fonts differ by style, and some (the scripts')
    // name faces that are missing here, so that a serif face stood in.
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setDefaultFont(font);
    setFont(font, -1);
}

const char *PageLexer::keywords(int set) const
{
    // Set 1 holds the HTML names; the others are the embedded languages'.
    if (set != 1)
        return QsciLexerHTML::keywords(set);
    static const QByteArray names = htmlNames(QsciLexerHTML::keywords(1));
    return names.constData();
}
