#pragma once

#include "snippets/snippetwindow.h"

#include <QString>
#include <functional>
#include <vector>

class MainWindow;

// The wizard is a chain of pages. Each page is a window of its own that
// does its work and then shows the next page, or shows the page before on
// "<< Back"; where each button leads is written in the chain, not in the
// windows.
namespace Wizard {

enum class PageKind { Explanation, Builder };

// One row of the chain.
struct Page
{
    QString window;  // objectName of the page's window
    QString caption; // its window caption
    PageKind kind;
    QString forwardButton; // caption of the button that moves on
    QString forwardTarget; // window shown by it; empty on the last page
    QString backButton;    // caption of "<< Back", empty where there is none
    QString backTarget;    // window shown by it
    // Shows the page's window with these links, or brings the open one
    // forward with its fields as they are.
    std::function<QWidget *(MainWindow &, SnippetWindow::Links)> open;
};

using Chain = std::vector<Page>;

// Shows the page of the chain whose window is named, linked to its forward
// and back targets. The chain must outlive its pages' windows.
QWidget *showPage(MainWindow &main, const Chain &chain, const QString &window);

} // namespace Wizard
