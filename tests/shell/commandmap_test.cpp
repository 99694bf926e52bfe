/*
 * Checks that the main window's menu bar and toolbar match the fixed tables kMenus and kToolbar
 * row for row, and that buttons, shortcuts and menu entries reach the commands that CommandMap
 * registers. menuTree flattens both the live menu bar and the table into one line per entry
 * through describe, then compares the two lists. The command tests install a run watcher through
 * CommandMap::setRunWatcher to record which command name ran. They dismiss or answer any dialog
 * with ModalAnswers, and they look up open windows through WindowKit::Registry. Each test works on
 * the m_window that EditorTestCase supplies.
 */
#include "shell/commandmap.h"
#include "shell/mainwindow.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace TestSupport;

namespace {
// One row of the menu table; rows of a submenu come straight after the entry that opens it,
// because walk lists depth first.
struct Entry
{
    const char *parent; // objectName of the menu it sits in; "" for the bar
    // The visible text, with '&' before the mnemonic letter; empty for separators and for the
    // Recent Pages slots, whose actions carry no text here.
    const char *caption;
    // The action's objectName, which findChild looks up; empty for separators.
    const char *name;
    // The key sequence in QKeySequence::PortableText form, such as "Ctrl+N"; empty when the entry
    // has none.
    const char *shortcut;
};

// The whole menu bar, in order, each menu followed by its entries.
const Entry kMenus[] = {
    {"", "&File", "mnuFile", ""},
    {"mnuFile", "&New", "mnuNew", "Ctrl+N"},
    {"mnuFile", "&Open", "mnuopen", "Ctrl+O"},
    {"mnuFile", "Open From &Web Page", "mnuopenweb", "Ctrl+W"},
    {"mnuFile", "&Save As", "mnuSave", "Ctrl+S"},
    {"mnuFile", "Print Cod&e", "mnuprintcode", "Ctrl+R"},
    {"mnuFile", "Maximize Browser", "mnumax", ""},
    {"mnuFile", "&Set Properties", "mnuSetProperties", "Ctrl+P"},
    {"mnuFile", "E&xit", "mnuExit", ""},
    {"mnuFile", "&Recent Pages", "mnurecent", ""},
    {"mnurecent", "", "mnurecent1", ""},
    {"mnurecent", "", "mnurecent2", ""},
    {"mnurecent", "", "mnurecent3", ""},
    {"mnurecent", "", "mnurecent4", ""},
    {"mnurecent", "", "mnurecent5", ""},
    {"mnurecent", "", "mnurecent6", ""},
    {"mnurecent", "", "mnurecent7", ""},
    {"mnurecent", "", "mnurecent8", ""},
    {"mnuFile", "Check Site…", "mnuchecksite", ""},
    {"mnuFile", "Publish Site…", "mnupublishsite", ""},
    {"", "E&dit", "mnuedit", ""},
    {"mnuedit", "Cut", "mnucut", "Ctrl+X"},
    {"mnuedit", "Copy", "mnucopy", "Ctrl+C"},
    {"mnuedit", "Paste", "mnupaste", "Ctrl+V"},
    {"mnuedit", "&Undo", "mnuundo", "Ctrl+Z"},
    {"mnuedit", "&Redo", "mnuredo", "Ctrl+Y"},
    {"mnuedit", "Select &All", "mnuselectall", "Ctrl+A"},
    {"mnuedit", "&Find and Replace", "mnufind", "Ctrl+F"},
    {"mnuedit", "&Wrap Long Lines", "mnuwrap", ""},
    {"mnuedit", "&Check Page As You Type", "mnupagecheck", ""},
    {"mnuedit", "Check &Spelling As You Type", "mnuspelling", ""},
    {"mnuedit", "", "", ""}, // a separator
    {"mnuedit", "Update Preview As &You Type", "mnulivepreview", ""},
    {"mnuedit", "", "", ""}, // a separator
    {"mnuedit", "Desktop", "mnuwidthdesktop", ""},
    {"mnuedit", "Tablet (768 px)", "mnuwidthtablet", ""},
    {"mnuedit", "Phone (375 px)", "mnuwidthphone", ""},
    {"mnuedit", "", "", ""}, // a separator
    {"mnuedit", "Edit Text In The Preview", "mnupreviewedit", ""},
    {"", "&Things To Insert Into Your Page", "mnuInput", ""},
    {"mnuInput", "Add Te&xt", "mnuaddtext", ""},
    {"mnuInput", "Implement &Meta Tag", "mnumeta", ""},
    {"mnuInput", "Add Horizontal L&ine", "mnuaddHline", ""},
    {"mnuInput", "Insert A Brea&k", "mnubreak", ""},
    {"mnubreak", "Normal Break ", "mnunb", ""},
    {"mnubreak", "Clear Left Margin", "mnuclm", ""},
    {"mnubreak", "Clear Right Margin", "mnucrm", ""},
    {"mnubreak", "Clear Both Margins", "mnucbm", ""},
    {"mnuInput", "Add &Image", "mnuaddimage", ""},
    {"mnuInput", "A&dd Text From File", "mnuaddtextfromfile", ""},
    {"mnuInput", "In&sert Numerical List", "mnubullet", ""},
    {"mnuInput", "Im&plement Bullet List", "mnuimplement", ""},
    {"mnuInput", "Add Image Lin&k", "mnuimagelink", ""},
    {"mnuInput", "Add Fo&rm Elements", "mnuAddFormElements", ""},
    {"mnuAddFormElements", "One line text box", "mnutxtbox", ""},
    {"mnuAddFormElements", "One line password text box", "mnupasstext", ""},
    {"mnuAddFormElements", "Multiple line (scrolling) text box", "mnutxtmultiple", ""},
    {"mnuAddFormElements", "Check box", "mnuchkbox", ""},
    {"mnuAddFormElements", "Radio button", "mnuradiobutton", ""},
    {"mnuAddFormElements", "Combo box", "mnucombo", ""},
    {"mnuAddFormElements", "Push button", "mnupush", ""},
    {"mnuAddFormElements", "Image", "mnuimage", ""},
    {"mnuInput", "&Insert Script", "mnuInsertScript", ""},
    {"mnuInput", "Implement &Java Applet", "mnujava", ""},
    {"mnuInput", "Add &Hyperlink", "mnuaddlink", ""},
    {"mnuInput", "Add &Marquee", "mnuaddmarquee", ""},
    {"mnuInput", "Create &Table", "mnucreatetable", ""},
    {"mnuInput", "&Create E-mail Link", "mnucreateemail", ""},
    {"mnuInput", "Add &Fraction", "mnufraction", ""},
    {"mnuInput", "Close Paragrap&h Tag", "mnuparaclose", ""},
    {"mnuInput", "Close Form &Tag", "mnucloseformtag", ""},
    {"mnuInput", "Close HTML Ta&g", "mnuclosehtmltag", ""},
    {"", "Abo&ut", "mnuabout", ""},
    {"mnuabout", "About This Program", "mnuaboutprogram", ""},
    {"mnuabout", "Agreement", "mnulicenseagreement", ""},
    {"mnuabout", "Tip Of Day", "mnutip", ""},
    {"mnuabout", "Reference", "mnuref", ""},
    {"", "&Wizard", "mnuWizard", ""},
    {"mnuWizard", "Create Home Page", "mnucreatehomepage", ""},
};

// One toolbar action, listed in the order the toolbar holds them.
struct Button
{
    // The objectName of both the action and its tool button; runToolbarKey matches it exactly, so
    // "new" or "New " runs nothing.
    const char *key;
    // It can differ from the key: "Insertimage" has the tip "InsertImage" and "AddHyperLink" has
    // "HyperLink".
    const char *toolTip;
    const char *runs; // the menu entry whose command it runs
};

// Order matters: toolbar() compares the bar's actions with these rows index by index.
const Button kToolbar[] = {
    {"New", "New", "mnuNew"},
    {"Open", "Open", "mnuopen"},
    {"Save", "Save", "mnuSave"},
    {"Print", "Print", "mnuprintcode"},
    {"Addtext", "Addtext", "mnuaddtext"},
    {"Addscript", "Addscript", "mnuInsertScript"},
    {"Insertimage", "InsertImage", "mnuaddimage"},
    {"AddHyperLink", "HyperLink", "mnuaddlink"},
    {"Wizard", "Wizard", "mnucreatehomepage"},
    {"Table", "Table", "mnucreatetable"},
};

// One line per entry, so that a difference shows where it is.
QString describe(const QString &parent, const QString &caption, const QString &name, const QString &shortcut)
{
    // Joins the fields with " | "; describe("mnuFile", "&New", "mnuNew", "Ctrl+N") gives "mnuFile
    // | &New | mnuNew | Ctrl+N", and a separator in Edit gives "mnuedit |  |  | ".
    return parent + QLatin1String(" | ") + caption + QLatin1String(" | ") + name + QLatin1String(" | ") + shortcut;
}

// Appends each action of the menu and then, before its next sibling, everything under it. This
// gives the same order as kMenus.
void walk(QMenu *menu, QStringList *out)
{
    // The parent column is the menu's own objectName, so the table expects a submenu such as
    // Recent Pages to carry the same name as the action that opens it.
    for (QAction *action : menu->actions()) {
        *out << describe(menu->objectName(), action->text(), action->objectName(),
                         action->shortcut().toString(QKeySequence::PortableText));
        // Only actions with a submenu recurse, such as Insert A Break or Add Form Elements; plain
        // commands and separators stop here.
        if (action->menu())
            walk(action->menu(), out);
    }
}
} // namespace

class CommandMapTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    void menuTree()
    {
        // The table side is flattened the same way; names are ASCII and read as Latin-1.
        QStringList expected;
        // Captions may hold characters beyond ASCII (an ellipsis), written
        // in UTF-8 as the program's own table is.
        for (const Entry &e : kMenus)
            expected << describe(QString::fromLatin1(e.parent), QString::fromUtf8(e.caption),
                                 QString::fromLatin1(e.name), QString::fromLatin1(e.shortcut));
        // The live side: top-level menus get an empty parent, matching the "" rows of the table.
        QStringList actual;
        for (QAction *top : m_window->menuBar()->actions()) {
            actual << describe(QString(), top->text(), top->objectName(), top->shortcut().toString());
            walk(top->menu(), &actual);
        }
        // Rows are compared one by one over the shorter length first, so a failure names the first
        // row that differs instead of dumping two whole lists.
        for (qsizetype i = 0; i < qMin(expected.size(), actual.size()); ++i)
            QCOMPARE(actual[i], expected[i]);
        // The size check after the loop catches rows missing or added at the end, which the loop
        // cannot see.
        QCOMPARE(actual.size(), expected.size());
        // Every entry can be found by its name.
        for (const Entry &e : kMenus)
            QVERIFY2(m_window->findChild<QAction *>(QString::fromLatin1(e.name)), e.name);
    }

    void toolbar()
    {
        // The toolbar must sit in the top area and hold exactly the table's buttons in order.
        auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QVERIFY(bar);
        QCOMPARE(m_window->toolBarArea(bar), Qt::TopToolBarArea);
        const QList<QAction *> actions = bar->actions();
        QCOMPARE(actions.size(), qsizetype(std::size(kToolbar)));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const Button &b = kToolbar[i];
            QCOMPARE(actions[i]->objectName(), QString::fromLatin1(b.key));
            QCOMPARE(actions[i]->toolTip(), QString::fromLatin1(b.toolTip));
            QVERIFY(!actions[i]->icon().isNull());
            // The button widget carries the key as its objectName too; the click tests find the
            // QToolButton by that name.
            QCOMPARE(bar->widgetForAction(actions[i])->objectName(), QString::fromLatin1(b.key));
        }
    }

    // Each button, clicked, reaches the command of its menu entry, and that
    // entry runs the same command when chosen from the menu.
    void toolbarButtonsReachTheirMenuCommands()
    {
        // Each command that runs appends its name here through the watcher.
        QStringList reached;
        CommandMap::setRunWatcher([&reached](const QString &name) { reached << name; });
        auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        for (const Button &b : kToolbar) {
            auto *button = bar->findChild<QToolButton *>(QString::fromLatin1(b.key));
            QVERIFY2(button, b.key);
            QAction *entry = m_window->menuBar()->findChild<QAction *>(QString::fromLatin1(b.runs));
            // The entry must be a plain command, not one that opens a submenu, since triggering it
            // must run something.
            QVERIFY2(entry && !entry->menu(), b.runs);
            // Each pair is tried both ways: first a mouse click on the button, then trigger on the
            // menu entry.
            for (const bool fromMenu : {false, true}) {
                reached.clear();
                // Whatever the command asks or opens is dismissed.
                ModalAnswers dismiss({pressCancel(), pressCancel()});
                if (fromMenu)
                    entry->trigger();
                else
                    QTest::mouseClick(button, Qt::LeftButton);
                // Exactly one command, the entry's own, must run; a second name would mean the
                // click ran two commands.
                QCOMPARE(reached, QStringList{QString::fromLatin1(b.runs)});
            }
        }
        // The watcher captured the local list by reference, so it is cleared before that list goes
        // out of scope.
        CommandMap::setRunWatcher({});
    }

    // A command registered under a name that is no menu entry could never
    // run; every name the folders register is in the menu bar.
    void everyCommandIsAMenuEntry()
    {
        const QStringList names = CommandMap::commandNames();
        // More than 20 names: an empty or near-empty list would let the loop below pass without
        // checking anything.
        QVERIFY(names.size() > 20);
        for (const QString &name : names) {
            // findChildren searches recursively from the menu bar, so entries inside submenus
            // count.
            const QList<QAction *> found = m_window->menuBar()->findChildren<QAction *>(name);
            QVERIFY2(!found.isEmpty(), qPrintable(name));
        }
    }

    void toolbarKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("runsNew");
        QTest::newRow("exact key") << "New" << true;
        QTest::newRow("other case") << "new" << false;
        QTest::newRow("trailing blank") << "New " << false;
        // "AddText" differs from the button key "Addtext" in case alone, so it must run nothing.
        QTest::newRow("a picture key, not a button key") << "AddText" << false;
        QTest::newRow("a tool tip, not a key") << "HyperLink" << false;
        QTest::newRow("empty") << "" << false;
    }
    void toolbarKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, runsNew);
        // With text in the editor, New asks its Save question first; that question is how the test
        // sees whether New ran.
        m_window->editor()->SetSourceText(QStringLiteral("text"));
        // New asks its question first; nothing else should come up.
        ModalAnswers modals({pressButton(QStringLiteral("No")), pressCancel()});
        CommandMap::runToolbarKey(*m_window, key);
        // One answered dialog when the key is exactly "New", none otherwise.
        QCOMPARE(modals.answered(), runsNew ? 1 : 0);
        QCOMPARE(m_window->editor()->text(), runsNew ? QStringLiteral("<html>") : QStringLiteral("text"));
        // No key may fall through to the window that Maximize Browser opens (Form35 in
        // dialogCommandTwiceKeepsOneWindow_data).
        QVERIFY(!WindowKit::Registry::instance().find(QStringLiteral("Form35")));
    }

    void toolbarButtonRunsItsMenuCommand()
    {
        m_window->editor()->SetSourceText(QStringLiteral("text"));
        ModalAnswers modals({pressButton(QStringLiteral("No"))});
        auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QTest::mouseClick(bar->findChild<QToolButton *>(QStringLiteral("New")), Qt::LeftButton);
        // The click may reach the command only once events are processed, so the wait retries
        // until the Save question has been answered.
        QTRY_VERIFY(modals.allAnswered());
        QCOMPARE(modals.titles(), QStringList{QStringLiteral("Save")});
        QCOMPARE(m_window->editor()->text(), QStringLiteral("<html>"));
    }

    void shortcutsReachTheMenuFromTheEditor()
    {
        // Shortcuts reach the menu only while the main window is active.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->editor()->setFocus();
        ModalAnswers modals({pressCancel()});
        // Ctrl+S typed in the editor must reach the Save As entry rather than being taken by the
        // editor itself.
        QTest::keyClick(m_window->editor(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(modals.allAnswered());
        QCOMPARE(modals.titles().size(), 1); // the Save As dialog
    }

    void dialogCommandTwiceKeepsOneWindow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("Maximize Browser") << "mnumax" << "Form35";
        QTest::newRow("Reference") << "mnuref" << "frmReference";
        QTest::newRow("About This Program") << "mnuaboutprogram" << "frmAbout";
        QTest::newRow("Agreement") << "mnulicenseagreement" << "Form32";
        QTest::newRow("Tip Of Day") << "mnutip" << "frmTip";
    }
    void dialogCommandTwiceKeepsOneWindow()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        auto *action = m_window->findChild<QAction *>(entry);
        // First trigger: the command opens its window and registers it under the name from the
        // data row.
        action->trigger();
        QWidget *first = WindowKit::Registry::instance().find(window);
        QVERIFY(first && first->isVisible());
        // The main window is brought back to the front, so the second trigger has a window to
        // raise.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        action->trigger();
        // The registry must still hold the first instance, not a newly created one.
        QCOMPARE(WindowKit::Registry::instance().find(window), first);
        int open = 0;
        // Counts visible top-level widgets with the window's name; two would mean a second copy
        // was made.
        for (QWidget *w : QApplication::topLevelWidgets())
            open += w->objectName() == window && w->isVisible();
        QCOMPARE(open, 1);
        // The second trigger must make the existing window active again.
        QTRY_COMPARE(QApplication::activeWindow(), first);
    }
};

int main(int argc, char *argv[])
{
    // initMain runs before the QApplication is built.
    TestSupport::initMain();
    QApplication app(argc, argv);
    CommandMapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "commandmap_test.moc"
