// The commands that open the snippet windows, by the names of their menu
// entries.
#include "shell/commandmap.h"
#include "shell/mainwindow.h"

void CommandMap::addSnippetCommands(Handlers &)
{
}
