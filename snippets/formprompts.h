#pragma once

#include "shell/commandmap.h"

class MainWindow;

// The parts of an HTML form that are written from prompts alone: the form's
// opening tag, asked for when the submenu "Add Fo&rm Elements" opens, and the
// five simple fields of that submenu.
namespace FormPrompts {

// Registers them under the names of their menu entries, the opening tag
// under the submenu's own name.
void addCommands(CommandMap::Handlers &handlers);

// Asks for the form's name and script and inserts the opening tag, once per
// document: nothing while the form-opened flag is set.
void OpenForm(MainWindow &window);

} // namespace FormPrompts
