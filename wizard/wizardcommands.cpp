// The command that starts the Home Page Wizard, by the name of its menu
// entry; the toolbar key "Wizard" runs the same entry.
#include "shell/commandmap.h"
#include "wizard/homepage.h"

void CommandMap::addWizardCommands(Handlers &h)
{
    h.insert(QStringLiteral("mnucreatehomepage"), [](MainWindow &w) { Wizard::startHomePage(w); });
}
