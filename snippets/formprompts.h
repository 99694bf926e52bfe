#pragma once

#include "shell/kit/feature.h"

class PageHost;

// The parts of an HTML form that are written from prompts alone: the form's
// opening tag, asked for when the submenu "Add Fo&rm Elements" opens, and the
// five simple fields of that submenu.
namespace FormPrompts {

// Registers them under the names of their menu entries, the opening tag
// under the submenu's own name.
void addCommands(CommandMap::Handlers &handlers);

// Asks for the form's name and script and inserts the opening tag, once per
// page: nothing while the form-opened flag is set.
void openForm(PageHost &host);

// The form-opened flag: set once the opening tag is written, cleared when
// the page begins anew (the run's start, New).
bool formOpened(PageHost &host);
void setFormOpened(PageHost &host, bool opened);

} // namespace FormPrompts
