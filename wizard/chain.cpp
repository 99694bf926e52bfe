#include "wizard/chain.h"

#include <QtGlobal>

namespace Wizard {

const Page &pageOf(const Chain &chain, const QString &window)
{
    for (const Page &page : chain) {
        if (page.window == window)
            return page;
    }
    // The chain is a table of the program; a target missing from it is a
    // fault in that table.
    qFatal("Wizard: no page \"%s\" in the chain", qPrintable(window));
}

namespace {
std::function<void(PageHost &)> linkTo(const Chain &chain, const QString &target)
{
    if (target.isEmpty())
        return {};
    return [&chain, target](PageHost &host) { showPage(host, chain, target); };
}
} // namespace

QWidget *showPage(PageHost &host, const Chain &chain, const QString &window)
{
    const Page &page = pageOf(chain, window);
    return page.open(host, SnippetWindow::Links{linkTo(chain, page.forwardTarget), linkTo(chain, page.backTarget), {}});
}

} // namespace Wizard
