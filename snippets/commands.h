#pragma once

#include "shell/kit/feature.h"

// The snippet windows' commands by the names of their menu entries: the
// windows, the direct inserts and the form prompts; and what they follow of
// a main window's page (the open-block flag).
namespace Snippets {
CommandMap::Feature feature();
}
