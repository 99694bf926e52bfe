#pragma once

#include "shell/commandmap.h"

#include <vector>

// The program's feature folders, joined: the snippet windows, the Home Page
// Wizard, the information windows, Site Check and Publish Site. The shell knows none of them; this is
// where they meet it.
namespace App {

std::vector<CommandMap::Feature> features();

// Hands them to the command map; before the first main window is made.
void installFeatures();

} // namespace App
