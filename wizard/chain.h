#pragma once

#include "snippets/snippetwindow.h"

#include <QString>
#include <functional>
#include <vector>

class PageHost;

// The wizard is a chain of pages. Each page is a window of its own that
// does its work and then shows the next page, or shows the page before on
// "<< Back"; where each button leads is written in the chain, not in the
// windows.
namespace Wizard {

// The first page starts the wizard, the last one ends it; in between,
// explanation pages only talk and builder pages write part of the page.
enum class PageKind { Start, Explanation, Builder, End };

// A button of a page: its objectName and caption.
struct Button
{
    QString name;
    QString caption;
};

// One row of the chain.
struct Page
{
    QString window;  // objectName of the page's window
    QString caption; // its window caption
    QString heading; // the large title across its top; empty where it has none
    PageKind kind;
    Button forward;        // the button that moves on
    QString forwardTarget; // window shown by it; empty on the last page
    Button back;           // "<< Back" (on the first page, the button that leaves)
    QString backTarget;    // window shown by it; empty where it only closes
    // Shows the page's window with these links, or brings the open one
    // forward with its fields as they are.
    std::function<QWidget *(PageHost &, SnippetWindow::Links)> open{};
};

using Chain = std::vector<Page>;

// The row of the chain whose window is named.
const Page &pageOf(const Chain &chain, const QString &window);

// Shows the page of the chain whose window is named, linked to its forward
// and back targets. The chain must outlive its pages' windows.
QWidget *showPage(PageHost &host, const Chain &chain, const QString &window);

} // namespace Wizard
