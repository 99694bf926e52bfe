#include "snippets/formprompts.h"

#include "shell/mainwindow.h"
#include "shell/prompts.h"
#include "shell/sourceeditor.h"
#include "snippets/formmarkup.h"

namespace FormPrompts {

void OpenForm(MainWindow &window)
{
    if (window.formOpened())
        return;
    const QString name = PromptText(&window, QStringLiteral("Please enter the name of this form."),
                                    QStringLiteral("Form name - Step 1"));
    const QString script = PromptText(&window, QStringLiteral("Please enter the location of the CGI script you wish to use."),
                                      QStringLiteral("Location - Step 2"));
    // Written even when both questions were cancelled: the form is open now.
    window.editor()->InsertAtCaret(FormMarkup::openingTag(name, script));
    window.setFormOpened(true);
}

namespace {
void askChain(MainWindow &window, const FormMarkup::PromptChain &chain)
{
    // Every question is asked, even after a cancel, before any is judged.
    QStringList answers;
    for (const FormMarkup::Question &question : chain.questions)
        answers << PromptText(&window, QString::fromLatin1(question.prompt), QString::fromLatin1(question.title));
    if (!FormMarkup::passes(chain, answers))
        return;
    window.editor()->InsertAtCaret(chain.field(answers));
    window.editor()->WritePreviewCopy();
    window.RefreshButton();
}
} // namespace

void addCommands(CommandMap::Handlers &handlers)
{
    handlers.insert(QStringLiteral("mnuAddFormElements"), OpenForm);
    for (const FormMarkup::PromptChain &chain : FormMarkup::promptChains())
        handlers.insert(QString::fromLatin1(chain.entry), [&chain](MainWindow &w) { askChain(w, chain); });
}

} // namespace FormPrompts
