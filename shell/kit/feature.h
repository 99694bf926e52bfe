#pragma once

#include <QHash>
#include <QString>
#include <functional>

class PageHost;

// What a feature folder hands the main window: the commands under the names
// of their menu entries. The feature folders build on this alone, not on the
// main window's command map.
namespace CommandMap {

// A command of a feature folder (the snippet windows, the wizard, the
// information windows), which reaches the page through its host only.
using Command = std::function<void(PageHost &)>;
// Commands by the objectName of their menu entry (MenuName); a submenu's name
// registered here runs when the submenu opens.
using Handlers = QHash<QString, Command>;

// What a feature folder brings to the program: its commands, and what it
// does when a main window is made (to follow that window's page events).
struct Feature
{
    Handlers commands;
    std::function<void(PageHost &)> follow{};
};

} // namespace CommandMap
