/*
 * Ties the site-check menu entry to opening the site-check window on the page host.
 */
#include "sitecheck/commands.h"

#include "shell/kit/menunames.h"
#include "sitecheck/sitecheckwindow.h"

namespace SiteCheckFeature {

CommandMap::Feature feature()
{
    return {{
        {MenuName::mnuchecksite, [](PageHost &p) { SiteCheckWindow::open(p); }},
    }};
}

} // namespace SiteCheckFeature
