// The commands that open the snippet windows, by the names of their menu
// entries.
#include "shell/commandmap.h"
#include "shell/mainwindow.h"
#include "snippets/textblockwindow.h"

void CommandMap::addSnippetCommands(Handlers &h)
{
    h.insert(QStringLiteral("mnuaddtext"),
             [](MainWindow &w) { TextBlockWindow::open(w, TextBlockWindow::Kind::AddText); });
}
