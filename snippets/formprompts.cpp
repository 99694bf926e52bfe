#include "snippets/formprompts.h"

#include "shell/kit/menunames.h"
#include "shell/kit/pagehost.h"
#include "shell/kit/prompts.h"
#include "markup/formmarkup.h"

namespace FormPrompts {

namespace {
// Lives as long as the page's window; an open form ends with the page.
class FormState : public QObject
{
    Q_OBJECT
public:
    explicit FormState(PageEvents *events) : QObject(events)
    {
        connect(events, &PageEvents::started, this, [this] { opened = false; });
        connect(events, &PageEvents::newPage, this, [this] { opened = false; });
    }
    bool opened = false;
};
} // namespace

bool formOpened(PageHost &host)
{
    return host.events().state<FormState>().opened;
}

void setFormOpened(PageHost &host, bool opened)
{
    host.events().state<FormState>().opened = opened;
}

void openForm(PageHost &host)
{
    if (formOpened(host))
        return;
    QWidget *parent = host.dialogParent();
    const QString name =
        PromptText(parent, QStringLiteral("Please enter the name of this form."), QStringLiteral("Form name - Step 1"));
    const QString script = PromptText(parent, QStringLiteral("Please enter the location of the CGI script you wish to use."),
                                      QStringLiteral("Location - Step 2"));
    // Written even when both questions were cancelled: the form is open now.
    host.InsertAtCaret(FormMarkup::openingTag(name, script));
    setFormOpened(host, true);
}

namespace {
void askChain(PageHost &host, const FormMarkup::PromptChain &chain)
{
    // Every question is asked, even after a cancel, before any is judged.
    QStringList answers;
    for (const FormMarkup::Question &question : chain.questions)
        answers << PromptText(host.dialogParent(), QString::fromLatin1(question.prompt),
                              QString::fromLatin1(question.title));
    if (!FormMarkup::passes(chain, answers))
        return;
    host.InsertAtCaret(chain.field(answers));
    // The copy is written once more of its own, then once more and refreshed
    // as the refresh button does.
    host.WritePreviewCopy();
    host.WritePreviewCopy();
    host.RefreshPreview();
}

struct ChainEntry
{
    const char *entry;
    FormMarkup::PromptedField field;
};
constexpr ChainEntry kChainEntries[] = {
    {MenuName::mnutxtbox, FormMarkup::PromptedField::TextBox},
    {MenuName::mnupasstext, FormMarkup::PromptedField::PasswordBox},
    {MenuName::mnutxtmultiple, FormMarkup::PromptedField::ScrollingBox},
    {MenuName::mnuchkbox, FormMarkup::PromptedField::CheckBox},
    {MenuName::mnuradiobutton, FormMarkup::PromptedField::RadioButton},
};
} // namespace

void addCommands(CommandMap::Handlers &handlers)
{
    handlers.insert(MenuName::mnuAddFormElements, openForm);
    for (const ChainEntry &e : kChainEntries) {
        const FormMarkup::PromptChain &chain = FormMarkup::promptChain(e.field);
        handlers.insert(QLatin1String(e.entry), [&chain](PageHost &host) { askChain(host, chain); });
    }
}

} // namespace FormPrompts

#include "formprompts.moc"
