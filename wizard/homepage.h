#pragma once

#include "wizard/chain.h"

class MainWindow;
class QWidget;

// The Home Page Wizard: twenty-one pages that write a whole page, from its
// attributes to the copyright line, at the end of the source.
namespace Wizard {

// The pages in the order of their forward buttons.
const Chain &homePage();

// The position of a page in homePage(), counted from 1.
int stepOf(const QString &window);

// Shows the first page, "Wizard - Step 1".
QWidget *startHomePage(MainWindow &main);

} // namespace Wizard
