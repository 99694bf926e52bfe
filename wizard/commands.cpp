/*
 * Registers one command, under the menu name for creating a home page, that shows the wizard's
 * first page.
 */
#include "wizard/commands.h"

#include "shell/kit/menunames.h"
#include "wizard/homepage.h"

namespace Wizard {

CommandMap::Feature feature()
{
    return {{{MenuName::mnucreatehomepage, [](PageHost &p) { startHomePage(p); }}}};
}

} // namespace Wizard
