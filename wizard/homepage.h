#pragma once

#include "wizard/chain.h"

class PageHost;
class QWidget;

// The Home Page Wizard: twenty-one pages that write a whole page, from its
// attributes to the copyright line, at the end of the source.
namespace Wizard {

// The pages in the order of their forward buttons.
const Chain &homePage();

// The position of a page in homePage(), counted from 1.
int stepOf(const QString &window);

// Set the first time the wizard starts in the run of the page's window, and
// never cleared: only that first start offers to save and begins a new page.
bool hasStarted(PageHost &host);
void markStarted(PageHost &host);

// Shows the first page, "Wizard - Step 1".
QWidget *startHomePage(PageHost &host);

} // namespace Wizard
