/*
 * Maps the Publish Site menu entry's name to a command that opens the publish window for the page
 * host.
 */
#include "publish/commands.h"

#include "publish/publishwindow.h"
#include "shell/kit/menunames.h"

namespace Publish {

CommandMap::Feature feature()
{
    using namespace MenuName;
    return {{
        {mnupublishsite, [](PageHost &p) { PublishWindow::open(p); }},
    }};
}

} // namespace Publish
