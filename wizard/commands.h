#pragma once

#include "shell/kit/feature.h"

// The command that starts the Home Page Wizard, by the name of its menu
// entry; the toolbar key "Wizard" runs the same entry.
namespace Wizard {
CommandMap::Feature feature();
}
