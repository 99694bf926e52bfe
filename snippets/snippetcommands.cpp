// The commands that open the snippet windows, by the names of their menu
// entries.
#include "shell/commandmap.h"
#include "shell/mainwindow.h"
#include "snippets/codewindows.h"
#include "snippets/directinserts.h"
#include "snippets/formprompts.h"
#include "snippets/formwindows.h"
#include "snippets/imagewindows.h"
#include "snippets/linkwindows.h"
#include "snippets/listwindows.h"
#include "snippets/pagepropertieswindow.h"
#include "snippets/tablewindow.h"
#include "snippets/textblockwindow.h"

// Maps each menu entry's object name to a handler that opens its window, with the main window
// serving as the page host. The handlers capture nothing and ignore the window that open returns,
// so choosing an entry again brings up the same registered window. The two calls at the end add
// the direct inserts and the form prompts to the same map.
void CommandMap::addSnippetCommands(Handlers &h)
{
    h.insert(QStringLiteral("mnuaddtext"),
             [](MainWindow &w) { TextBlockWindow::open(w, TextBlockWindow::Kind::AddText); });
    h.insert(QStringLiteral("mnubullet"), [](MainWindow &w) { ListWindow::open(w, ListMarkup::Kind::Numbered); });
    h.insert(QStringLiteral("mnuimplement"), [](MainWindow &w) { ListWindow::open(w, ListMarkup::Kind::Bullet); });
    h.insert(QStringLiteral("mnufraction"), [](MainWindow &w) { FractionWindow::open(w); });
    h.insert(QStringLiteral("mnuInsertScript"), [](MainWindow &w) { ScriptWindow::open(w); });
    h.insert(QStringLiteral("mnujava"), [](MainWindow &w) { AppletWindow::open(w); });
    h.insert(QStringLiteral("mnucombo"), [](MainWindow &w) { ComboBoxWindow::open(w); });
    h.insert(QStringLiteral("mnupush"), [](MainWindow &w) { PushButtonWindow::open(w); });
    h.insert(QStringLiteral("mnuimage"), [](MainWindow &w) { ImageButtonWindow::open(w); });
    // From the menu only the SetProperties kind is opened, and with no links, so its finish and
    // back links do nothing here.
    h.insert(QStringLiteral("mnuSetProperties"),
             [](MainWindow &w) { PagePropertiesWindow::open(w, PagePropertiesWindow::Kind::SetProperties); });
    // The image and link windows take a kind, so one window class serves several menu entries,
    // each with its own registered window.
    h.insert(QStringLiteral("mnuaddimage"), [](MainWindow &w) { ImageWindow::open(w, ImageWindow::Kind::AddImage); });
    h.insert(QStringLiteral("mnuaddlink"), [](MainWindow &w) { LinkWindow::open(w, LinkWindow::Kind::Hyperlink); });
    h.insert(QStringLiteral("mnucreateemail"),
             [](MainWindow &w) { LinkWindow::open(w, LinkWindow::Kind::EmailLink); });
    h.insert(QStringLiteral("mnuimagelink"), [](MainWindow &w) { ImageLinkWindow::open(w); });
    h.insert(QStringLiteral("mnucreatetable"), [](MainWindow &w) { TableWindow::open(w); });
    DirectInserts::addCommands(h);
    FormPrompts::addCommands(h);
}
