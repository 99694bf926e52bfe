/*
 * Writes fixed or prompted HTML straight at the caret for entries of the insert menu. One table
 * lists each fixed snippet with its follow-up, and addCommands registers one handler per row
 * through insertFixed. After inserting, insertFixed does the row's follow-up: nothing, a write of
 * the preview copy, or that write followed by a refresh or a reload. metaTags and marquee first
 * ask their questions, then insert a snippet built from the answers.
 */
#include "snippets/directinserts.h"

#include "shell/kit/menunames.h"
#include "shell/kit/pagehost.h"
#include "shell/kit/prompts.h"

namespace DirectInserts {

namespace {
// What a fixed insert does once its snippet is in. The insert has written
// the preview copy already; writing it again repeats the same content. A
// refresh shows the preview copy; a reload redraws whatever the preview shows,
// so a fetched web page stays on show.
enum class Afterwards { Nothing, WriteCopy, WriteCopyThenRefresh, WriteCopyThenReload };

struct FixedInsert
{
    // This name must match an entry in MenuName, which becomes the handler's key.
    const char *entry; // objectName of the menu entry
    const char *snippet;
    Afterwards afterwards;
};

// The table has static storage, so handlers can keep references to its rows for the whole run.
constexpr FixedInsert kFixedInserts[] = {
    {MenuName::mnunb, "<br>", Afterwards::WriteCopyThenRefresh},
    {MenuName::mnuclm, "<br clear = 'left'>", Afterwards::WriteCopyThenRefresh},
    {MenuName::mnucrm, "<br clear = 'right'>", Afterwards::WriteCopyThenReload},
    {MenuName::mnucbm, "<br clear = 'both'>", Afterwards::WriteCopyThenRefresh},
    {MenuName::mnuaddHline, "<hr>", Afterwards::WriteCopyThenReload},
    {MenuName::mnuparaclose, "</p>", Afterwards::WriteCopy},
    {MenuName::mnucloseformtag, "</form>", Afterwards::Nothing},
    {MenuName::mnuclosehtmltag, "</html>", Afterwards::Nothing},
};

void insertFixed(PageHost &host, const FixedInsert &insert)
{
    host.InsertAtCaret(QString::fromLatin1(insert.snippet));
    // Each enumerator has its own case. Every follow-up that shows something writes the preview
    // copy first.
    switch (insert.afterwards) {
    case Afterwards::Nothing:
        return;
    case Afterwards::WriteCopy:
        host.WritePreviewCopy();
        return;
    case Afterwards::WriteCopyThenRefresh:
        host.WritePreviewCopy();
        host.RefreshPreview();
        return;
    case Afterwards::WriteCopyThenReload:
        host.WritePreviewCopy();
        host.ReloadShownPage();
        return;
    }
}
} // namespace

void metaTags(PageHost &host)
{
    // The two prompts run one after the other, and their answers are used as returned, with no
    // check between them.
    const QString description =
        PromptText(host.dialogParent(), QStringLiteral("Please enter in the description to appear on the search engine."),
                   QStringLiteral("Description - Part 1"));
    const QString keywords = PromptText(
        host.dialogParent(),
        QStringLiteral("Please enter in the keywords followed by a comma. For example: key, words, should, be, "
                       "followed, by, a, comma. (There should not be a period.)"),
        QStringLiteral("Keywords - Part 2"));
    host.InsertAtCaret(metaTagsSnippet(description, keywords));
    // The preview copy is written, but the preview is not refreshed.
    host.WritePreviewCopy();
}

void marquee(PageHost &host)
{
    const QString text = PromptText(host.dialogParent(), QStringLiteral("Type in the text you wish to be displayed on this marquee."),
                                    QStringLiteral("Text - Part 1"));
    // The marquee refreshes the preview without writing the preview copy first.
    host.InsertAtCaret(marqueeSnippet(text));
    host.RefreshPreview();
}

void addCommands(CommandMap::Handlers &handlers)
{
    for (const FixedInsert &insert : kFixedInserts)
        handlers.insert(QLatin1String(insert.entry), [&insert](PageHost &w) { insertFixed(w, insert); });
    handlers.insert(MenuName::mnumeta, metaTags);
    handlers.insert(MenuName::mnuaddmarquee, marquee);
}

} // namespace DirectInserts
