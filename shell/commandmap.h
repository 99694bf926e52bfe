#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class MainWindow;
class QMenu;

// The main window's menus and toolbar, built from tables so that every
// caption, name and shortcut stands in one place.
namespace CommandMap {

using Command = std::function<void(MainWindow &)>;

struct MenuEntry
{
    QString caption;
    QString name;
    QKeySequence shortcut;
    Command run;                      // empty: the entry exists but runs nothing yet
    std::vector<MenuEntry> submenu;   // a submenu's entries
    Command onOpen;                   // runs when the submenu opens
};

struct ToolbarButton
{
    QString key;
    QString toolTip;
    QString picture; // key of the picture in the image list
    Command run;
};

// The menu bar, top-level menus first.
const std::vector<MenuEntry> &menus();
const std::vector<ToolbarButton> &toolbarButtons();

// Builds the menu bar and `Toolbar1` of the window.
void build(MainWindow *window);

// Runs the toolbar button with exactly this key; any other key does nothing.
void runToolbarKey(MainWindow &window, const QString &key);

} // namespace CommandMap
