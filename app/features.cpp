/*
 * Gathers the Snippets, Wizard, Info, SiteCheckFeature and Publish features into one list and
 * hands that whole list to the command map in a single call.
 */
#include "app/features.h"

#include "info/commands.h"
#include "sitecheck/commands.h"
#include "publish/commands.h"
#include "snippets/commands.h"
#include "wizard/commands.h"

namespace App {

std::vector<CommandMap::Feature> features()
{
    return {Snippets::feature(), Wizard::feature(), Info::feature(), SiteCheckFeature::feature(), Publish::feature()};
}

void installFeatures()
{
    CommandMap::install(features());
}

} // namespace App
