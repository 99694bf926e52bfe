#pragma once

#include "shell/kit/feature.h"

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DocumentCommands;
class LivePreview;
class PageChecker;
class PreviewEdit;
class PreviewWidths;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
class SourceEditor;
class SourceView;
class SpellingMarks;
class StatusNotices;

// The main window's menus and toolbar, built from tables so that every
// caption, name and shortcut stands in one place.
namespace CommandMap {

// The feature folders' tables, joined by the program before its first main
// window is made. Every name must be a menu entry, and no two features may
// name the same one: the program stops at once otherwise.
void install(const std::vector<Feature> &features);
const std::vector<Feature> &features();

// What the main window's own commands work on: the window (Exit closes it;
// the windows the commands show belong to it) and its parts.
struct ShellParts
{
    QWidget *window = nullptr;
    SourceEditor *editor = nullptr;
    DocumentCommands *documents = nullptr;
    SourceView *sourceView = nullptr;
    PageChecker *pageChecker = nullptr;
    SpellingMarks *spelling = nullptr;
    LivePreview *livePreview = nullptr;
    PreviewWidths *previewWidths = nullptr;
    PreviewEdit *previewEdit = nullptr;
    StatusNotices *notices = nullptr;
};

// The main window's own commands.
using ShellCommand = std::function<void(const ShellParts &)>;
using ShellHandlers = QHash<QString, ShellCommand>;
const ShellHandlers &shellHandlers(); // shell/shellcommands.cpp

// The objectName of the entry of Recent Pages for the page at index (0 is
// the most recent): "mnurecent1" onwards.
QString recentPageEntry(int index);

// Whether a command of the shell or of a feature runs under the name.
bool hasCommand(const QString &name);
// The names of every command, the shell's and the features'.
QStringList commandNames();

// A checkable entry that the user's settings remember (UserSettings::option):
// its key there and its state before the user first chooses.
struct Remembered
{
    QString key;
    bool byDefault = false;
};

struct MenuEntry
{
    QString caption;
    QString name;
    QKeySequence shortcut;
    std::vector<MenuEntry> submenu; // a submenu's entries
    bool separatorBefore = false;
    // A checkable entry when it has a key. Its command runs after each
    // change, with the new state already stored.
    Remembered remembered{};
};

// Whether the checkable entry of that name is on, as the settings remember
// it; false for an entry that is not checkable.
bool isOn(const QString &name);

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

// Fills the window's menu bar and makes its `Toolbar1`, for the window to
// place. Their entries run nothing until the window serves them.
QToolBar *build(QWidget *window, QMenuBar *bar);
// Gives the window's entries what their commands work on: the parts, for
// the shell's own commands, and the page's host, for the features'. Some
// parts need the menus first (the document commands follow the File menu),
// so this comes after build().
void serve(QWidget *window, const ShellParts &parts, PageHost &host);

// Runs the command of a menu entry of the window, by its name; nothing when
// it has none.
void run(QWidget &window, const QString &name);
// Has every feature follow the page events of a new main window.
void followPage(PageHost &host);

// Told the name of every menu entry run, before its command runs, so that a
// test can see which entry a button or key reached. One watcher at a time;
// an empty function stops watching.
void setRunWatcher(std::function<void(const QString &name)> watcher);

// Runs the toolbar button with exactly this key; any other key does nothing.
void runToolbarKey(QWidget &window, const QString &key);

} // namespace CommandMap
