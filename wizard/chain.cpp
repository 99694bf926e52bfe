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
std::function<void(MainWindow &)> linkTo(const Chain &chain, const QString &target)
{
    if (target.isEmpty())
        return {};
    return [&chain, target](MainWindow &main) { showPage(main, chain, target); };
}
} // namespace

QWidget *showPage(MainWindow &main, const Chain &chain, const QString &window)
{
    const Page &page = pageOf(chain, window);
    return page.open(main, SnippetWindow::Links{linkTo(chain, page.forwardTarget), linkTo(chain, page.backTarget)});
}

} // namespace Wizard
