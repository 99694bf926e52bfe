#pragma once

#include "shell/kit/feature.h"

// Site Check's menu entry, handed to the shell.
namespace SiteCheckFeature {

CommandMap::Feature feature();

} // namespace SiteCheckFeature
