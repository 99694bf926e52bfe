#pragma once

#include <QHash>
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

// The commands by the objectName of their menu entry. Each folder adds its
// own; a submenu's name registered here runs when the submenu opens.
using Handlers = QHash<QString, Command>;
void addShellCommands(Handlers &handlers);   // shell/shellcommands.cpp
void addSnippetCommands(Handlers &handlers); // snippets/snippetcommands.cpp
void addWizardCommands(Handlers &handlers);  // wizard/wizardcommands.cpp
void addInfoCommands(Handlers &handlers);    // info/infocommands.cpp
const Handlers &handlers();

struct MenuEntry
{
    QString caption;
    QString name;
    QKeySequence shortcut;
    std::vector<MenuEntry> submenu; // a submenu's entries
};

struct ToolbarButton
{
    QString key;
    QString toolTip;
    QString picture; // key of the picture in the image list
    QString command; // the menu entry whose command the button runs
};

// The menu bar, top-level menus first.
const std::vector<MenuEntry> &menus();
const std::vector<ToolbarButton> &toolbarButtons();

// Builds the menu bar and `Toolbar1` of the window.
void build(MainWindow *window);

// Runs the command of a menu entry, by its name; nothing when it has none.
void run(MainWindow &window, const QString &name);

// Told the name of every menu entry run, before its command runs, so that a
// test can see which entry a button or key reached. One watcher at a time;
// an empty function stops watching.
void setRunWatcher(std::function<void(const QString &name)> watcher);

// Runs the toolbar button with exactly this key; any other key does nothing.
void runToolbarKey(MainWindow &window, const QString &key);

} // namespace CommandMap
