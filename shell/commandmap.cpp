/*
 * Holds the program's menus and toolbar as static tables of captions, names, shortcuts and
 * remembered options, builds the menu bar and toolbar from them, and runs commands by name. A name
 * goes to a shell handler first, then to the installed features in their order. install must come
 * before build: build asks hasCommand whether a submenu's opening is a command. serve must give a
 * window its parts and page host before any of its commands can run; run finds them through the
 * Served child object. Remembered entries are checkable, and their state is kept in UserSettings.
 */
#include "shell/commandmap.h"

#include "shell/kit/menunames.h"
#include "shell/kit/pagehost.h"
#include "shell/files/recentpages.h"
#include "shell/files/usersettings.h"
#include "shell/kit/windowkit.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace CommandMap {

namespace {
QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

// The entries of Recent Pages, "mnurecent1" onwards; they get their captions
// from the list of pages.
std::vector<MenuEntry> recentEntries()
{
    std::vector<MenuEntry> entries;
    // Index i gives the name mnurecent plus i+1, with an empty caption that the list of pages
    // fills in.
    for (int i = 0; i < RecentPages::kMaxPages; ++i)
        entries.push_back({QString(), recentPageEntry(i), {}, {}});
    return entries;
}
} // namespace

QString recentPageEntry(int index)
{
    return QLatin1String(MenuName::mnurecent) + QString::number(index + 1);
}

const std::vector<MenuEntry> &menus()
{
    // Built once on the first call and kept for the program's life, so references into it stay
    // valid. Each entry holds caption, name, shortcut and submenu, then optionally a separator
    // before it and a Remembered setting key with its default.
    static const std::vector<MenuEntry> table = {
        {"&File", MenuName::mnuFile, {}, {
            {"&New", MenuName::mnuNew, ctrl(Qt::Key_N), {}},
            {"&Open", MenuName::mnuopen, ctrl(Qt::Key_O), {}},
            {"Open From &Web Page", MenuName::mnuopenweb, ctrl(Qt::Key_W), {}},
            {"&Save As", MenuName::mnuSave, ctrl(Qt::Key_S), {}},
            {"Print Cod&e", MenuName::mnuprintcode, ctrl(Qt::Key_R), {}},
            {"Maximize Browser", MenuName::mnumax, {}, {}},
            {"&Set Properties", MenuName::mnuSetProperties, ctrl(Qt::Key_P), {}},
            {"E&xit", MenuName::mnuExit, {}, {}},
            {"&Recent Pages", MenuName::mnurecent, {}, recentEntries()},
            {"Check Site…", MenuName::mnuchecksite, {}, {}},
            {"Publish Site…", MenuName::mnupublishsite, {}, {}},
        }},
        {"E&dit", MenuName::mnuedit, {}, {
            {"Cut", MenuName::mnucut, ctrl(Qt::Key_X), {}},
            {"Copy", MenuName::mnucopy, ctrl(Qt::Key_C), {}},
            {"Paste", MenuName::mnupaste, ctrl(Qt::Key_V), {}},
            {"&Undo", MenuName::mnuundo, ctrl(Qt::Key_Z), {}},
            {"&Redo", MenuName::mnuredo, ctrl(Qt::Key_Y), {}},
            {"Select &All", MenuName::mnuselectall, ctrl(Qt::Key_A), {}},
            {"&Find and Replace", MenuName::mnufind, ctrl(Qt::Key_F), {}},
            {"&Wrap Long Lines", MenuName::mnuwrap, {}, {}, false, Remembered{"Wrap Long Lines", true}},
            {"&Check Page As You Type", MenuName::mnupagecheck, {}, {}, false, Remembered{"Check Page As You Type", true}},
            {"Check &Spelling As You Type", MenuName::mnuspelling, {}, {}, false,
             Remembered{"Check Spelling As You Type", true}},
            {"Update Preview As &You Type", MenuName::mnulivepreview, {}, {}, true,
             Remembered{"Update Preview As You Type", false}},
            // The widths the preview shows the page at: one group, one
            // chosen, remembered by PreviewWidths.
            {"Desktop", MenuName::mnuwidthdesktop, {}, {}, true},
            {"Tablet (768 px)", MenuName::mnuwidthtablet, {}, {}},
            {"Phone (375 px)", MenuName::mnuwidthphone, {}, {}},
            // The page's widths come in above: this entry stays the last.
            {"Edit Text In The Preview", MenuName::mnupreviewedit, {}, {}, true,
             Remembered{"Edit Text In The Preview", false}},
        }},
        {"&Things To Insert Into Your Page", MenuName::mnuInput, {}, {
            {"Add Te&xt", MenuName::mnuaddtext, {}, {}},
            {"Implement &Meta Tag", MenuName::mnumeta, {}, {}},
            {"Add Horizontal L&ine", MenuName::mnuaddHline, {}, {}},
            {"Insert A Brea&k", MenuName::mnubreak, {}, {
                {"Normal Break ", MenuName::mnunb, {}, {}},
                {"Clear Left Margin", MenuName::mnuclm, {}, {}},
                {"Clear Right Margin", MenuName::mnucrm, {}, {}},
                {"Clear Both Margins", MenuName::mnucbm, {}, {}},
            }},
            {"Add &Image", MenuName::mnuaddimage, {}, {}},
            {"A&dd Text From File", MenuName::mnuaddtextfromfile, {}, {}},
            {"In&sert Numerical List", MenuName::mnubullet, {}, {}},
            {"Im&plement Bullet List", MenuName::mnuimplement, {}, {}},
            {"Add Image Lin&k", MenuName::mnuimagelink, {}, {}},
            {"Add Fo&rm Elements", MenuName::mnuAddFormElements, {}, {
                {"One line text box", MenuName::mnutxtbox, {}, {}},
                {"One line password text box", MenuName::mnupasstext, {}, {}},
                {"Multiple line (scrolling) text box", MenuName::mnutxtmultiple, {}, {}},
                {"Check box", MenuName::mnuchkbox, {}, {}},
                {"Radio button", MenuName::mnuradiobutton, {}, {}},
                {"Combo box", MenuName::mnucombo, {}, {}},
                {"Push button", MenuName::mnupush, {}, {}},
                {"Image", MenuName::mnuimage, {}, {}},
            }},
            {"&Insert Script", MenuName::mnuInsertScript, {}, {}},
            {"Implement &Java Applet", MenuName::mnujava, {}, {}},
            {"Add &Hyperlink", MenuName::mnuaddlink, {}, {}},
            {"Add &Marquee", MenuName::mnuaddmarquee, {}, {}},
            {"Create &Table", MenuName::mnucreatetable, {}, {}},
            {"&Create E-mail Link", MenuName::mnucreateemail, {}, {}},
            {"Add &Fraction", MenuName::mnufraction, {}, {}},
            {"Close Paragrap&h Tag", MenuName::mnuparaclose, {}, {}},
            {"Close Form &Tag", MenuName::mnucloseformtag, {}, {}},
            {"Close HTML Ta&g", MenuName::mnuclosehtmltag, {}, {}},
        }},
        {"Abo&ut", MenuName::mnuabout, {}, {
            {"About This Program", MenuName::mnuaboutprogram, {}, {}},
            {"Agreement", MenuName::mnulicenseagreement, {}, {}},
            {"Tip Of Day", MenuName::mnutip, {}, {}},
            {"Reference", MenuName::mnuref, {}, {}},
        }},
        {"&Wizard", MenuName::mnuWizard, {}, {
            {"Create Home Page", MenuName::mnucreatehomepage, {}, {}},
        }},
    };
    return table;
}

const std::vector<ToolbarButton> &toolbarButtons()
{
    // The fourth field of each button is the name of the menu entry whose command the button runs.
    static const std::vector<ToolbarButton> table = {
        {"New", "New", "New", MenuName::mnuNew},
        {"Open", "Open", "Open", MenuName::mnuopen},
        {"Save", "Save", "Save", MenuName::mnuSave},
        {"Print", "Print", "Print", MenuName::mnuprintcode},
        {"Addtext", "Addtext", "AddText", MenuName::mnuaddtext},
        {"Addscript", "Addscript", "Addscript", MenuName::mnuInsertScript},
        {"Insertimage", "InsertImage", "Insertimage", MenuName::mnuaddimage},
        {"AddHyperLink", "HyperLink", "Addlink", MenuName::mnuaddlink},
        {"Wizard", "Wizard", "Wizard", MenuName::mnucreatehomepage},
        {"Table", "Table", "Table", MenuName::mnucreatetable},
    };
    return table;
}

namespace {
// Depth first and in table order, submenus included; the first entry with the name wins, and
// nullptr means none has it.
const MenuEntry *findEntry(const std::vector<MenuEntry> &entries, const QString &name)
{
    for (const MenuEntry &entry : entries) {
        if (entry.name == name)
            return &entry;
        if (const MenuEntry *found = findEntry(entry.submenu, name))
            return found;
    }
    return nullptr;
}

std::function<void(const QString &)> &runWatcher()
{
    // Empty until setRunWatcher, and shared by every window.
    static std::function<void(const QString &)> watcher;
    return watcher;
}

// What a window's commands work on, kept with the window.
class Served : public QObject
{
    Q_OBJECT
public:
    // Parented to the window, so it is deleted with it. The parts are copied, while the page host
    // is held by reference and has to outlive the window.
    Served(QWidget *window, const ShellParts &parts, PageHost &host) : QObject(window), parts(parts), host(host) {}

    const ShellParts parts;
    PageHost &host;
};
} // namespace

namespace {
std::vector<Feature> &installedFeatures()
{
    // install replaces the whole list.
    static std::vector<Feature> features;
    return features;
}

// A command under a name that is no menu entry could never run, and one
// under a name taken twice would hide the other: either is a fault of the
// program, found at the first start.
void checkNames(const QStringList &names)
{
    // Shell handlers and features are listed together. A name registered by a shell handler and
    // again by a feature shows up twice here and stops the program through qFatal.
    QSet<QString> seen;
    for (const QString &name : names) {
        if (!findEntry(menus(), name))
            qFatal("Command map: \"%s\" is not the name of a menu entry", qPrintable(name));
        if (seen.contains(name))
            qFatal("Command map: \"%s\" is registered twice", qPrintable(name));
        seen.insert(name);
    }
}
} // namespace

void install(const std::vector<Feature> &features)
{
    // The check runs over the shell handlers plus the features just set.
    installedFeatures() = features;
    checkNames(commandNames());
}

const std::vector<Feature> &features()
{
    return installedFeatures();
}

QStringList commandNames()
{
    // Shell handlers first, then features in install order: the same order in which run looks.
    QStringList names = shellHandlers().keys();
    for (const Feature &feature : installedFeatures())
        names += feature.commands.keys();
    return names;
}

bool hasCommand(const QString &name)
{
    // addEntries uses this to decide whether opening a submenu runs something.
    if (shellHandlers().contains(name))
        return true;
    for (const Feature &feature : installedFeatures()) {
        if (feature.commands.contains(name))
            return true;
    }
    return false;
}

void serve(QWidget *window, const ShellParts &parts, PageHost &host)
{
    new Served(window, parts, host);
}

void run(QWidget &window, const QString &name)
{
    // Called before the Served lookup, so the watcher sees every name, even one that runs nothing.
    if (runWatcher())
        runWatcher()(name);
    // Direct children only: a window's own parts, not those of a window it holds.
    const Served *served = window.findChild<Served *>(QString(), Qt::FindDirectChildrenOnly);
    if (!served)
        return;
    // A shell handler is found before any feature. With duplicates refused by install, at most one
    // matches; an unknown name does nothing.
    if (const ShellCommand command = shellHandlers().value(name)) {
        command(served->parts);
        return;
    }
    for (const Feature &feature : installedFeatures()) {
        if (const Command command = feature.commands.value(name)) {
            command(served->host);
            return;
        }
    }
}

void followPage(PageHost &host)
{
    // In install order; features without a follow step are passed over.
    for (const Feature &feature : installedFeatures()) {
        if (feature.follow)
            feature.follow(host);
    }
}

void setRunWatcher(std::function<void(const QString &name)> watcher)
{
    runWatcher() = std::move(watcher);
}

bool isOn(const QString &name)
{
    // Only entries with a remembered key can be on. The setting is read with the same default the
    // checkable action was built with.
    const MenuEntry *entry = findEntry(menus(), name);
    if (!entry || entry->remembered.key.isEmpty())
        return false;
    return UserSettings::option(entry->remembered.key, entry->remembered.byDefault);
}

namespace {
// Runs a submenu's own command when the user opens the submenu on purpose:
// a click on its entry, Enter, Return or the right arrow on the entry, or its
// access key. A submenu that opens because the pointer rests on its
// entry on the way to another runs nothing.
//
// The command runs once control is back in the event loop: a command that
// asks something opens a modal box, which closes the open menus, and the menu
// that is opening the submenu must not be in the middle of that.
class SubmenuOpening : public QObject
{
public:
    // Owned by the submenu, so it goes when the submenu does. m_menu is the menu that holds the
    // submenu's entry.
    SubmenuOpening(QMenu *menu, QMenu *submenu, std::function<void()> command)
        : QObject(submenu), m_menu(menu), m_submenu(submenu), m_command(std::move(command))
    {
        menu->installEventFilter(this);
        // Only a key can be behind this (its access key); the pointer's
        // opening is told apart by the mouse moves before it.
        connect(submenu, &QMenu::aboutToShow, this, [this] {
            // exchange clears the flag, so one key press opens at most one run.
            if (std::exchange(m_keyPressed, false))
                runSoon();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the holding menu's events matter; the submenu's own are ignored.
        if (watched != m_menu)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            // A pointer move means a following aboutToShow comes from hovering, not from an access
            // key.
            m_keyPressed = false;
            break;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && m_menu->actionAt(mouse->position().toPoint()) == entry())
                runSoon();
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return, Enter or Right run the command only on the submenu's own entry. Any other
            // key might be its access key, so it sets the flag that aboutToShow then reads.
            const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right;
            if (opens && m_menu->activeAction() == entry())
                runSoon();
            else
                m_keyPressed = true;
            break;
        }
        default:
            break;
        }
        // Never consumed: the menu still handles every event itself.
        return false;
    }

private:
    QAction *entry() const { return m_submenu->menuAction(); }
    void runSoon()
    {
        // Two triggers before the event loop turns, such as a key and the opening it causes, run
        // the command once.
        if (m_pending)
            return;
        m_pending = true;
        // Queued with this object as context, so the call is dropped if the submenu is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                m_command();
            },
            Qt::QueuedConnection);
    }

    QMenu *m_menu;
    QMenu *m_submenu;
    std::function<void()> m_command;
    bool m_keyPressed = false;
    bool m_pending = false;
};

// A submenu entry gets no separator, shortcut or checkbox; it only recurses and may get a
// SubmenuOpening.
void addEntries(QWidget *window, QMenu *menu, const std::vector<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        if (!entry.submenu.empty()) {
            QMenu *sub = menu->addMenu(entry.caption);
            sub->setObjectName(entry.name);
            sub->menuAction()->setObjectName(entry.name);
            addEntries(window, sub, entry.submenu);
            // Opening this submenu is itself a command when one is registered
            // under its name.
            if (hasCommand(entry.name))
                new SubmenuOpening(menu, sub, [window, name = entry.name] { run(*window, name); });
            continue;
        }
        if (entry.separatorBefore)
            menu->addSeparator();
        QAction *action = menu->addAction(entry.caption);
        action->setObjectName(entry.name);
        // The checked state is set before toggled is connected, so building the menu neither
        // writes the setting nor runs the command. A toggle saves the new state first, so the
        // command reads it through isOn.
        if (!entry.remembered.key.isEmpty()) {
            action->setCheckable(true);
            action->setChecked(UserSettings::option(entry.remembered.key, entry.remembered.byDefault));
            QObject::connect(action, &QAction::toggled, window, [window, entry](bool on) {
                UserSettings::setOption(entry.remembered.key, on);
                run(*window, entry.name);
            });
            continue;
        }
        if (!entry.shortcut.isEmpty()) {
            // The older clipboard keys (Shift+Del, Ctrl+Ins, Shift+Ins) run
            // the same commands; the menu shows the first key only.
            QList<QKeySequence> keys{entry.shortcut};
            if (entry.name == QLatin1String(MenuName::mnucut))
                keys << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
            else if (entry.name == QLatin1String(MenuName::mnucopy))
                keys << QKeySequence(Qt::CTRL | Qt::Key_Insert);
            else if (entry.name == QLatin1String(MenuName::mnupaste))
                keys << QKeySequence(Qt::SHIFT | Qt::Key_Insert);
            action->setShortcuts(keys);
            // Shortcuts work wherever the focus is inside the main window,
            // the source editor included.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // With the window as context, the connection ends when the window is destroyed.
        QObject::connect(action, &QAction::triggered, window, [window, name = entry.name] { run(*window, name); });
    }
}
} // namespace

QToolBar *build(QWidget *window, QMenuBar *bar)
{
    // Top-level entries become menus on the bar; only their caption, name and submenu are used.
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
    for (const ToolbarButton &button : toolbarButtons()) {
        // The picture comes from the ":/icons" resources registered at start-up, and the button's
        // text is its key.
        QAction *action = toolbar->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(button.picture)), button.key);
        action->setObjectName(button.key);
        action->setToolTip(button.toolTip);
        action->setData(button.key);
        // The tool button itself is given the key too, so it can be found by name like the action.
        if (QWidget *widget = toolbar->widgetForAction(action))
            widget->setObjectName(button.key);
        QObject::connect(action, &QAction::triggered, window,
                         [window, key = button.key] { runToolbarKey(*window, key); });
    }
    return toolbar;
}

// The key is searched linearly, and an unknown key does nothing. A match goes through run, so the
// watcher and dispatch are the same as for the menu entry.
void runToolbarKey(QWidget &window, const QString &key)
{
    for (const ToolbarButton &button : toolbarButtons()) {
        if (button.key == key) {
            run(window, button.command);
            return;
        }
    }
}

} // namespace CommandMap

#include "commandmap.moc"
