#pragma once

// Conventions shared by every window of the program, each in a part of its
// own: sizes given in twips and the common centring rule, modeless windows
// that exist once at most, the base of the small tool windows, names for
// assistive tools, and work deferred to a moment in a window's life.
#include "shell/kit/accessiblenames.h"
#include "shell/kit/deferredsteps.h"
#include "shell/kit/toolwindow.h"
#include "shell/kit/twips.h"
#include "shell/kit/windowregistry.h"
