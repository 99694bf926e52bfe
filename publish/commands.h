#pragma once

#include "shell/kit/feature.h"

// The command that opens Publish Site, by the name of its menu entry.
namespace Publish {
CommandMap::Feature feature();
}
