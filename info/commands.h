#pragma once

#include "shell/kit/feature.h"

// The commands that open the tip window, the about box and the agreement
// window, by the names of their menu entries.
namespace Info {
CommandMap::Feature feature();
}
