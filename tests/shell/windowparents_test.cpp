// Every window the program opens belongs to the main window: a window
// manager keeps it above the main window and minimises it with it. Each one
// stays modeless and exists once at most.
#include "shell/commandmap.h"
#include "tests/support/controls.h"
#include "tests/wizard/wizardrun.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>

using namespace TestSupport;

namespace {
// The kinds of window for which the X platform writes WM_TRANSIENT_FOR, as
// xprop showed on Xvfb: a plain Qt::Window with a parent gets none there,
// although offscreen its QWindow names the parent as transient parent.
bool transientOnX(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

// The menu entries whose commands open no window of their own: they write
// at once, or ask through modal boxes and file dialogs, which belong to the
// window that asks.
const QSet<QString> &entriesWithoutWindow()
{
    static const QSet<QString> names = [] {
        QSet<QString> s{"mnuNew",        "mnuopen",          "mnuopenweb",      "mnuSave",         "mnuprintcode",
                        "mnuExit",       "mnucut",           "mnucopy",         "mnupaste",        "mnuundo",
                        "mnuredo",       "mnuselectall",     "mnuwrap",         "mnuaddtextfromfile",
                        "mnumeta",       "mnuaddHline",      "mnunb",           "mnuclm",          "mnucrm",
                        "mnucbm",        "mnuaddmarquee",    "mnuparaclose",    "mnucloseformtag", "mnuclosehtmltag",
                        "mnuAddFormElements", "mnutxtbox",   "mnupasstext",     "mnutxtmultiple",  "mnuchkbox",
                        "mnuradiobutton",
                        // The Edit menu's switches.
                        "mnulivepreview", "mnupagecheck", "mnuspelling",
                        // The preview's widths.
                        "mnuwidthdesktop", "mnuwidthtablet", "mnuwidthphone", "mnupreviewedit",
                        // Publish Site answers this test's page, never saved,
                        // with a box; its window, for a saved page, is
                        // checked with the publishing.
                        "mnupublishsite"};
        for (int i = 1; i <= 8; ++i)
            s << QStringLiteral("mnurecent%1").arg(i);
        return s;
    }();
    return names;
}

struct Opener
{
    const char *entry;
    const char *window;
};

const Opener kMenuWindows[] = {
    {"mnuaddtext", "Form2"},      {"mnubullet", "Form33"},      {"mnuimplement", "Form34"},
    {"mnufraction", "Form41"},    {"mnuInsertScript", "Form7"}, {"mnujava", "Form38"},
    {"mnucombo", "Form5"},        {"mnupush", "Form6"},         {"mnuimage", "Form10"},
    {"mnuSetProperties", "Form3"}, {"mnuaddimage", "Form4"},    {"mnuaddlink", "Form8"},
    {"mnucreateemail", "Form9"},  {"mnuimagelink", "Form36"},   {"mnucreatetable", "Form37"},
    {"mnumax", "Form35"},         {"mnufind", "frmFind"},       {"mnuref", "frmReference"},
    {"mnuaboutprogram", "frmAbout"}, {"mnulicenseagreement", "Form32"}, {"mnutip", "frmTip"},
    {"mnucreatehomepage", "Form11"},
};

// Entries whose window opens only for a page that has a file (a page never
// saved is told so in a message box instead).
const Opener kSavedPageWindows[] = {
    {"mnuchecksite", "frmSiteCheck"},
};

QList<QWidget *> openToolWindows(const QWidget *mainWindow)
{
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != mainWindow && w->isVisible() && !qobject_cast<QMenu *>(w))
            open << w;
    }
    return open;
}
} // namespace

class WindowParentsTest : public EditorTestCase
{
    Q_OBJECT

    // The window, and every other one open with it, belongs to the main
    // window and leaves it usable.
    void checkBelongs(const QWidget *window) const
    {
        QVERIFY(window);
        const QString name = window->objectName();
        QVERIFY2(window->isWindow(), qPrintable(name));
        QVERIFY2(window->parentWidget() == m_window.get(), qPrintable(name));
        QVERIFY2(transientOnX(window), qPrintable(name + QStringLiteral(": no transient kind of window")));
        QVERIFY2(!window->isModal() && window->windowModality() == Qt::NonModal, qPrintable(name));
    }
    void checkEveryOpenWindow() const
    {
        for (QWidget *w : openToolWindows(m_window.get())) {
            checkBelongs(w);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Opening again brings the same window forward; no second one opens.
    void checkSingle(const QString &name, QWidget *first, const std::function<void()> &openAgain) const
    {
        openAgain();
        QCOMPARE(openWindow(name), first);
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += w->objectName() == name && w->isVisible();
        QCOMPARE(shown, 1);
    }

private slots:
    void everyCommandIsListed()
    {
        QSet<QString> listed = entriesWithoutWindow();
        for (const Opener &o : kMenuWindows)
            listed << QString::fromLatin1(o.entry);
        for (const Opener &o : kSavedPageWindows)
            listed << QString::fromLatin1(o.entry);
        for (const QString &name : CommandMap::commandNames())
            QVERIFY2(listed.contains(name), qPrintable(name + QStringLiteral(" opens a window not checked here")));
    }

    void fromTheMenus_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        for (const Opener &o : kMenuWindows)
            QTest::newRow(o.entry) << QString::fromLatin1(o.entry) << QString::fromLatin1(o.window);
    }
    void fromTheMenus()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        trigger(entry);
        QWidget *w = openWindow(window);
        QVERIFY2(w && w->isVisible(), qPrintable(window));
        checkBelongs(w);
        if (QTest::currentTestFailed())
            return;
        checkEveryOpenWindow();
        checkSingle(window, w, [&] { trigger(entry); });
    }

    void fromTheMenusOnASavedPage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        for (const Opener &o : kSavedPageWindows)
            QTest::newRow(o.entry) << QString::fromLatin1(o.entry) << QString::fromLatin1(o.window);
    }
    void fromTheMenusOnASavedPage()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(QStringLiteral("index.html")), "<html><body>Saved</body></html>"));
        QVERIFY(m_window->documents()->openPage(folder.filePath(QStringLiteral("index.html"))));
        trigger(entry);
        QWidget *w = openWindow(window);
        QVERIFY2(w && w->isVisible(), qPrintable(window));
        checkBelongs(w);
        if (QTest::currentTestFailed())
            return;
        checkEveryOpenWindow();
        checkSingle(window, w, [&] { trigger(entry); });
    }

    void fromTheToolbar_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::newRow("Addtext") << "Addtext" << "Form2";
        QTest::newRow("Addscript") << "Addscript" << "Form7";
        QTest::newRow("Insertimage") << "Insertimage" << "Form4";
        QTest::newRow("AddHyperLink") << "AddHyperLink" << "Form8";
        QTest::newRow("Wizard") << "Wizard" << "Form11";
        QTest::newRow("Table") << "Table" << "Form37";
    }
    void fromTheToolbar()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        auto *button = m_window->findChild<QToolButton *>(key);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget *w = openWindow(window);
        QVERIFY2(w && w->isVisible(), qPrintable(window));
        checkBelongs(w);
        checkSingle(window, w, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    // The table builder's two cell windows.
    void fromTheTableBuilder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("Add Image") << "cmdaddimage" << "Form39";
        QTest::newRow("More Options") << "Command5" << "Form40";
    }
    void fromTheTableBuilder()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        trigger(QStringLiteral("mnucreatetable"));
        QWidget *table = openWindow(QStringLiteral("Form37"));
        click(table, button);
        QWidget *w = openWindow(window);
        QVERIFY2(w && w->isVisible(), qPrintable(window));
        checkBelongs(w);
        if (window == QLatin1String("Form39"))
            checkSingle(window, w, [&] { click(table, button); });
    }

    // Each page of the wizard, opened by the forward button of the one
    // before.
    void throughTheWizard()
    {
        trigger(QStringLiteral("mnucreatehomepage"));
        QStringList seen;
        QString window = QStringLiteral("Form11");
        while (!window.isEmpty()) {
            QWidget *page = openWindow(window);
            QVERIFY2(page && page->isVisible(), qPrintable(window));
            checkBelongs(page);
            checkEveryOpenWindow();
            if (QTest::currentTestFailed())
                return;
            seen << window;
            const Wizard::Page &row = Wizard::pageOf(Wizard::homePage(), window);
            click(page, row.forward.name);
            QVERIFY2(!openWindow(window), qPrintable(window + QStringLiteral(" stayed open")));
            window = row.forwardTarget;
        }
        QCOMPARE(seen, allWizardPages());
    }

    // The splash comes up over the main window at the start.
    void splashAtTheStart()
    {
        struct SplashWatch : QObject
        {
            QWidget *parent = nullptr;
            bool window = false;
            bool transient = false;
            int shown = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                auto *w = qobject_cast<QWidget *>(o);
                if (e->type() == QEvent::Show && w && w->objectName() == QLatin1String("frmSplash")) {
                    ++shown;
                    parent = w->parentWidget();
                    window = w->isWindow();
                    transient = transientOnX(w);
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        m_window->startUp();
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.shown, 1);
        QCOMPARE(watch.parent, m_window.get());
        QVERIFY(watch.window);
        QVERIFY(watch.transient);
        // The welcome window of a first run.
        QWidget *welcome = openWindow(QStringLiteral("frmReference"));
        QVERIFY(welcome && welcome->isVisible());
        checkBelongs(welcome);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    WindowParentsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windowparents_test.moc"
