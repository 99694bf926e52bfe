#include "shell/commandmap.h"

#include "shell/mainwindow.h"
#include "shell/windowkit.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace CommandMap {

namespace {
QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}
} // namespace

const std::vector<MenuEntry> &menus()
{
    static const std::vector<MenuEntry> table = {
        {"&File", "mnuFile", {}, {
            {"&New", "mnuNew", ctrl(Qt::Key_N), {}},
            {"&Open", "mnuopen", ctrl(Qt::Key_O), {}},
            {"Open From &Web Page", "mnuopenweb", ctrl(Qt::Key_W), {}},
            {"&Save As", "mnuSave", ctrl(Qt::Key_S), {}},
            {"Print Cod&e", "mnuprintcode", ctrl(Qt::Key_R), {}},
            {"Maximize Browser", "mnumax", {}, {}},
            {"&Set Properties", "mnuSetProperties", ctrl(Qt::Key_P), {}},
            {"E&xit", "mnuExit", {}, {}},
            // Its entries get their captions from the list of pages.
            {"&Recent Pages", "mnurecent", {}, {
                {"", "mnurecent1", {}, {}},
                {"", "mnurecent2", {}, {}},
                {"", "mnurecent3", {}, {}},
                {"", "mnurecent4", {}, {}},
                {"", "mnurecent5", {}, {}},
                {"", "mnurecent6", {}, {}},
                {"", "mnurecent7", {}, {}},
                {"", "mnurecent8", {}, {}},
            }},
        }},
        {"E&dit", "mnuedit", {}, {
            {"Cut", "mnucut", ctrl(Qt::Key_X), {}},
            {"Copy", "mnucopy", ctrl(Qt::Key_C), {}},
            {"Paste", "mnupaste", ctrl(Qt::Key_V), {}},
            {"&Undo", "mnuundo", ctrl(Qt::Key_Z), {}},
            {"&Redo", "mnuredo", ctrl(Qt::Key_Y), {}},
            {"Select &All", "mnuselectall", ctrl(Qt::Key_A), {}},
            {"&Find and Replace", "mnufind", ctrl(Qt::Key_F), {}},
        }},
        {"&Things To Insert Into Your Page", "mnuInput", {}, {
            {"Add Te&xt", "mnuaddtext", {}, {}},
            {"Implement &Meta Tag", "mnumeta", {}, {}},
            {"Add Horizontal L&ine", "mnuaddHline", {}, {}},
            {"Insert A Brea&k", "mnubreak", {}, {
                {"Normal Break ", "mnunb", {}, {}},
                {"Clear Left Margin", "mnuclm", {}, {}},
                {"Clear Right Margin", "mnucrm", {}, {}},
                {"Clear Both Margins", "mnucbm", {}, {}},
            }},
            {"Add &Image", "mnuaddimage", {}, {}},
            {"A&dd Text From File", "mnuaddtextfromfile", {}, {}},
            {"In&sert Numerical List", "mnubullet", {}, {}},
            {"Im&plement Bullet List", "mnuimplement", {}, {}},
            {"Add Image Lin&k", "mnuimagelink", {}, {}},
            {"Add Fo&rm Elements", "mnuAddFormElements", {}, {
                {"One line text box", "mnutxtbox", {}, {}},
                {"One line password text box", "mnupasstext", {}, {}},
                {"Multiple line (scrolling) text box", "mnutxtmultiple", {}, {}},
                {"Check box", "mnuchkbox", {}, {}},
                {"Radio button", "mnuradiobutton", {}, {}},
                {"Combo box", "mnucombo", {}, {}},
                {"Push button", "mnupush", {}, {}},
                {"Image", "mnuimage", {}, {}},
            }},
            {"&Insert Script", "mnuInsertScript", {}, {}},
            {"Implement &Java Applet", "mnujava", {}, {}},
            {"Add &Hyperlink", "mnuaddlink", {}, {}},
            {"Add &Marquee", "mnuaddmarquee", {}, {}},
            {"Create &Table", "mnucreatetable", {}, {}},
            {"&Create E-mail Link", "mnucreateemail", {}, {}},
            {"Add &Fraction", "mnufraction", {}, {}},
            {"Close Paragrap&h Tag", "mnuparaclose", {}, {}},
            {"Close Form &Tag", "mnucloseformtag", {}, {}},
            {"Close HTML Ta&g", "mnuclosehtmltag", {}, {}},
        }},
        {"Abo&ut", "mnuabout", {}, {
            {"About This Program", "mnuaboutprogram", {}, {}},
            {"Agreement", "mnulicenseagreement", {}, {}},
            {"Tip Of Day", "mnutip", {}, {}},
            {"Reference", "mnuref", {}, {}},
        }},
        {"&Wizard", "mnuWizard", {}, {
            {"Create Home Page", "mnucreatehomepage", {}, {}},
        }},
    };
    return table;
}

const std::vector<ToolbarButton> &toolbarButtons()
{
    static const std::vector<ToolbarButton> table = {
        {"New", "New", "New", "mnuNew"},
        {"Open", "Open", "Open", "mnuopen"},
        {"Save", "Save", "Save", "mnuSave"},
        {"Print", "Print", "Print", "mnuprintcode"},
        {"Addtext", "Addtext", "AddText", "mnuaddtext"},
        {"Addscript", "Addscript", "Addscript", "mnuInsertScript"},
        {"Insertimage", "InsertImage", "Insertimage", "mnuaddimage"},
        {"AddHyperLink", "HyperLink", "Addlink", "mnuaddlink"},
        {"Wizard", "Wizard", "Wizard", "mnucreatehomepage"},
        {"Table", "Table", "Table", "mnucreatetable"},
    };
    return table;
}

namespace {
bool isMenuEntry(const std::vector<MenuEntry> &entries, const QString &name)
{
    for (const MenuEntry &entry : entries) {
        if (entry.name == name || isMenuEntry(entry.submenu, name))
            return true;
    }
    return false;
}

std::function<void(const QString &)> &runWatcher()
{
    static std::function<void(const QString &)> watcher;
    return watcher;
}
} // namespace

const Handlers &handlers()
{
    static const Handlers all = [] {
        Handlers h;
        addShellCommands(h);
        addSnippetCommands(h);
        addWizardCommands(h);
        addInfoCommands(h);
        // A command under a name that is no menu entry could never run: a
        // misspelt name is a fault of the program, found at the first start.
        for (auto it = h.cbegin(); it != h.cend(); ++it) {
            if (!isMenuEntry(menus(), it.key()))
                qFatal("Command map: \"%s\" is not the name of a menu entry", qPrintable(it.key()));
        }
        return h;
    }();
    return all;
}

void run(MainWindow &window, const QString &name)
{
    if (runWatcher())
        runWatcher()(name);
    const Command command = handlers().value(name);
    if (command)
        command(window);
}

void setRunWatcher(std::function<void(const QString &name)> watcher)
{
    runWatcher() = std::move(watcher);
}

namespace {
void addEntries(MainWindow *window, QMenu *menu, const std::vector<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        if (!entry.submenu.empty()) {
            QMenu *sub = menu->addMenu(entry.caption);
            sub->setObjectName(entry.name);
            sub->menuAction()->setObjectName(entry.name);
            addEntries(window, sub, entry.submenu);
            // Opening this submenu is itself a command when one is registered
            // under its name. It runs once the submenu is up: a command that
            // asks something opens a modal box, which closes the open menus,
            // and the menu that was still opening this one must not be in the
            // middle of that.
            if (handlers().contains(entry.name))
                QObject::connect(sub, &QMenu::aboutToShow, window, [window, name = entry.name] { run(*window, name); },
                                 Qt::QueuedConnection);
            continue;
        }
        QAction *action = menu->addAction(entry.caption);
        action->setObjectName(entry.name);
        if (!entry.shortcut.isEmpty()) {
            // The older clipboard keys (Shift+Del, Ctrl+Ins, Shift+Ins) run
            // the same commands; the menu shows the first key only.
            QList<QKeySequence> keys{entry.shortcut};
            if (entry.name == QLatin1String("mnucut"))
                keys << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
            else if (entry.name == QLatin1String("mnucopy"))
                keys << QKeySequence(Qt::CTRL | Qt::Key_Insert);
            else if (entry.name == QLatin1String("mnupaste"))
                keys << QKeySequence(Qt::SHIFT | Qt::Key_Insert);
            action->setShortcuts(keys);
            // Shortcuts work wherever the focus is inside the main window,
            // the source editor included.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        QObject::connect(action, &QAction::triggered, window, [window, name = entry.name] { run(*window, name); });
    }
}
} // namespace

void build(MainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    for (const MenuEntry &top : menus()) {
        QMenu *menu = bar->addMenu(top.caption);
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        addEntries(window, menu, top.submenu);
    }

    auto *toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setFixedHeight(WindowKit::twips(420));
    window->addToolBar(Qt::TopToolBarArea, toolbar);
    for (const ToolbarButton &button : toolbarButtons()) {
        QAction *action = toolbar->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(button.picture)), button.key);
        action->setObjectName(button.key);
        action->setToolTip(button.toolTip);
        action->setData(button.key);
        if (QWidget *widget = toolbar->widgetForAction(action))
            widget->setObjectName(button.key);
        QObject::connect(action, &QAction::triggered, window,
                         [window, key = button.key] { runToolbarKey(*window, key); });
    }
}

void runToolbarKey(MainWindow &window, const QString &key)
{
    for (const ToolbarButton &button : toolbarButtons()) {
        if (button.key == key) {
            run(window, button.command);
            return;
        }
    }
}

} // namespace CommandMap
