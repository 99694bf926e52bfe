#include "snippets/directinserts.h"

#include "shell/mainwindow.h"
#include "shell/preview.h"
#include "shell/prompts.h"
#include "shell/sourceeditor.h"

namespace DirectInserts {

namespace {
// What a fixed insert does once its snippet is in. The insert has written
// the preview copy already; writing it again repeats the same content. A
// refresh shows the preview copy; a reload redraws whatever the preview shows,
// so a fetched web page stays on show.
enum class Afterwards { Nothing, WriteCopy, WriteCopyThenRefresh, WriteCopyThenReload };

struct FixedInsert
{
    const char *entry; // objectName of the menu entry
    const char *snippet;
    Afterwards afterwards;
};

constexpr FixedInsert kFixedInserts[] = {
    {"mnunb", "<br>", Afterwards::WriteCopyThenRefresh},
    {"mnuclm", "<br clear = 'left'>", Afterwards::WriteCopyThenRefresh},
    {"mnucrm", "<br clear = 'right'>", Afterwards::WriteCopyThenReload},
    {"mnucbm", "<br clear = 'both'>", Afterwards::WriteCopyThenRefresh},
    {"mnuaddHline", "<hr>", Afterwards::WriteCopyThenReload},
    {"mnuparaclose", "</p>", Afterwards::WriteCopy},
    {"mnucloseformtag", "</form>", Afterwards::Nothing},
    {"mnuclosehtmltag", "</html>", Afterwards::Nothing},
};

void insertFixed(MainWindow &window, const FixedInsert &insert)
{
    window.editor()->InsertAtCaret(QString::fromLatin1(insert.snippet));
    switch (insert.afterwards) {
    case Afterwards::Nothing:
        return;
    case Afterwards::WriteCopy:
        window.editor()->WritePreviewCopy();
        return;
    case Afterwards::WriteCopyThenRefresh:
        window.editor()->WritePreviewCopy();
        window.preview()->RefreshPreview();
        return;
    case Afterwards::WriteCopyThenReload:
        window.editor()->WritePreviewCopy();
        window.preview()->ReloadShownPage();
        return;
    }
}
} // namespace

QString metaTagsSnippet(const QString &description, const QString &keywords)
{
    return QStringLiteral("<meta name = 'description' content = '") + description +
           QStringLiteral("'><meta name = 'keywords' content = '") + keywords + QStringLiteral("'>");
}

QString marqueeSnippet(const QString &text)
{
    return QStringLiteral("<p><marquee>") + text + QStringLiteral("</marquee></p>");
}

void MetaTags(MainWindow &window)
{
    const QString description =
        PromptText(&window, QStringLiteral("Please enter in the description to appear on the search engine."),
                   QStringLiteral("Description - Part 1"));
    const QString keywords = PromptText(
        &window,
        QStringLiteral("Please enter in the keywords followed by a comma. For example: key, words, should, be, "
                       "followed, by, a, comma. (There should not be a period.)"),
        QStringLiteral("Keywords - Part 2"));
    window.editor()->InsertAtCaret(metaTagsSnippet(description, keywords));
    window.editor()->WritePreviewCopy();
}

void Marquee(MainWindow &window)
{
    const QString text = PromptText(&window, QStringLiteral("Type in the text you wish to be displayed on this marquee."),
                                    QStringLiteral("Text - Part 1"));
    window.editor()->InsertAtCaret(marqueeSnippet(text));
    window.preview()->RefreshPreview();
}

void addCommands(CommandMap::Handlers &handlers)
{
    for (const FixedInsert &insert : kFixedInserts)
        handlers.insert(QString::fromLatin1(insert.entry), [&insert](MainWindow &w) { insertFixed(w, insert); });
    handlers.insert(QStringLiteral("mnumeta"), MetaTags);
    handlers.insert(QStringLiteral("mnuaddmarquee"), Marquee);
}

} // namespace DirectInserts
