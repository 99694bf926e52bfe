// Every window, as a scaled screen shows it: it fits the screen, every
// label's text fits its label, and no two controls overlap. The program runs
// as one test of the suite as it is, and again on a 1920 x 1080 screen with
// QT_SCALE_FACTOR 1.5 and 2 (see tests/CMakeLists.txt).
#include "shell/window/splash.h"
#include "tests/support/controls.h"
#include "tests/wizard/wizardrun.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QWebEngineView>

using namespace TestSupport;

namespace {
// Controls whose inner widgets (a list's viewport, a browser's page, a
// toolbar's buttons) are their own business, not controls of the window.
bool closedControl(const QWidget *w)
{
    // Returns true for scroll areas, combo boxes, line edits, spin boxes, web views, buttons and
    // labels; shownControls drops everything beneath these, so a spin box's own line edit is never
    // weighed against the spin box.
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QWebEngineView *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QLabel *>(w);
}
// Controls that hold others, and overlap only what they hold.
bool container(const QWidget *w)
{
    // Group boxes, toolbars, status bars and menu bars are kept as controls, but everythingFits
    // skips each pair where one holds the other.
    return qobject_cast<const QGroupBox *>(w) || qobject_cast<const QToolBar *>(w)
        || qobject_cast<const QStatusBar *>(w) || qobject_cast<const QMenuBar *>(w);
}

// The window's controls that the user sees.
QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> controls;
    // findChildren searches recursively, so every descendant is seen, not only direct children.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Drops widgets hidden within the window, widgets that are windows of their own such as
        // child dialogs, and widgets of any kind not listed above, such as plain holders of
        // layouts.
        if (!w->isVisibleTo(window) || w->isWindow() || !(closedControl(w) || container(w)))
            continue;
        bool inside = false;
        // A widget is kept only if nothing between it and the window is a closed control or
        // hidden; a label in a group box stays, but a button in a list's viewport goes.
        for (QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget())
            inside = inside || closedControl(up) || !up->isVisibleTo(window);
        if (!inside)
            controls << w;
    }
    return controls;
}

QString describe(const QWidget *w)
{
    // Used in failure messages as class name, then object name, e.g. "QLabel lblPageCheck".
    return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

struct Opener
{
    // Either a name handed to trigger, or one of main, splash, wizard or "table " plus a button
    // name, which open handles itself.
    const char *entry; // menu entry, or a way of our own below
    const char *window;
};

// Each entry becomes one row of everythingFits; window is both the row's name and the object name
// the opened window must carry.
const Opener kWindows[] = {
    {"main", "Form1"},
    {"splash", "frmSplash"},
    {"mnuaddtext", "Form2"},
    {"mnubullet", "Form33"},
    {"mnuimplement", "Form34"},
    {"mnufraction", "Form41"},
    {"mnuInsertScript", "Form7"},
    {"mnujava", "Form38"},
    {"mnucombo", "Form5"},
    {"mnupush", "Form6"},
    {"mnuimage", "Form10"},
    {"mnuSetProperties", "Form3"},
    {"mnuaddimage", "Form4"},
    {"mnuaddlink", "Form8"},
    {"mnucreateemail", "Form9"},
    {"mnuimagelink", "Form36"},
    {"mnucreatetable", "Form37"},
    {"table cmdaddimage", "Form39"},
    {"table Command5", "Form40"},
    {"mnumax", "Form35"},
    {"mnufind", "frmFind"},
    {"mnuref", "frmReference"},
    {"mnuaboutprogram", "frmAbout"},
    {"mnulicenseagreement", "Form32"},
    {"mnutip", "frmTip"},
};
} // namespace

class ScaledWindowsTest : public EditorTestCase
{
    Q_OBJECT

    QWidget *open(const QString &entry, const QString &window)
    {
        if (entry == QLatin1String("main"))
            return m_window.get();
        if (entry == QLatin1String("splash")) {
            // The splash is built directly, parented to the main window, rather than opened from a
            // menu.
            auto *splash = new SplashWindow(m_window.get());
            splash->show();
            return splash;
        }
        if (entry == QLatin1String("wizard")) {
            // The wizard is marked started before one of its pages is shown.
            Wizard::markStarted(*m_window);
            return Wizard::showPage(*m_window, Wizard::homePage(), window);
        }
        // "table cmdaddimage" opens Form37 from its menu entry, clicks its cmdaddimage button
        // (mid(6) strips "table "), then looks up the window named in the row, here Form39.
        if (entry.startsWith(QLatin1String("table "))) {
            trigger(QStringLiteral("mnucreatetable"));
            click(openWindow(QStringLiteral("Form37")), entry.mid(6));
            return openWindow(window);
        }
        // Any other entry is triggered, and the window is then looked up by its object name.
        trigger(entry);
        return openWindow(window);
    }

private slots:
    void initTestCase()
    {
        // Logs the size and pixel ratio, so each run's output shows which scale it ran at.
        const QScreen *screen = QGuiApplication::primaryScreen();
        qInfo("Screen of %dx%d, scaled by %g", screen->geometry().width(), screen->geometry().height(),
              screen->devicePixelRatio());
    }

    // The main window as it opens, maximised, with the problem count in the
    // status bar and the Page Check panel open: it needs no more room than
    // the screen has, and the refresh button, the count and the panel's
    // controls are on the screen whole. It runs on a 1600 x 1000 screen
    // scaled by 1.5 and 2 too (see tests/CMakeLists.txt).
    void mainWindowFits()
    {
        // The available area leaves out panels the desktop keeps for itself, so the window must
        // fit in what is left.
        const QRect screen = m_window->screen()->availableGeometry();
        auto *count = m_window->statusBar()->findChild<QLabel *>(QStringLiteral("lblPageCheck"));
        QVERIFY(count);
        setSource(QStringLiteral("<html><head><title>t</title></head><body><p>A picture:</p>"
                                 "<p><img src = 'a.png' width = '10' height = '10'></p></body></html>"),
                  0);
        // The count label fills in some time after the source is set, so this polls for up to 20 s
        // until it shows text.
        QVERIFY(waitFor([&] { return count->isVisible() && !count->text().isEmpty(); }, 20000));
        QTest::mouseClick(count, Qt::LeftButton);
        auto *panel = m_window->findChild<QDockWidget *>(QStringLiteral("PageCheck"));
        // The click on the count must have opened the PageCheck dock.
        QVERIFY(panel && panel->isVisible());
        m_window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // Takes the larger of the layout's minimum hint and any set minimum in each dimension: a
        // hint of 1200x700 with a minimum of 1300x600 gives 1300x700.
        const QSize least = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
        QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
                 qPrintable(QStringLiteral("the main window needs %1x%2 on a screen of %3x%4")
                                .arg(least.width())
                                .arg(least.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        // Maximising completes later, so this polls up to 10 s for the frame, title bar and
        // borders included, to lie within the free area.
        QVERIFY(waitFor([&] { return screen.contains(m_window->frameGeometry()); }, 10000));

        // The count label plus three named controls; any name that is not found fails the test at
        // once.
        QList<QWidget *> needed{count};
        for (const char *name : {"cmdrefresh", "cmdFix", "chkOldStyle"}) {
            auto *w = m_window->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(w, name);
            needed << w;
        }
        for (QWidget *w : std::as_const(needed)) {
            QVERIFY2(w->isVisible(), qPrintable(describe(w)));
            // Maps the top-left corner to global coordinates so the control can be compared with
            // the screen's free area.
            const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
            QVERIFY2(screen.contains(onScreen),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, off the screen")
                                    .arg(describe(w))
                                    .arg(onScreen.x())
                                    .arg(onScreen.y())
                                    .arg(onScreen.width())
                                    .arg(onScreen.height())));
            // The whole caption shows.
            const QString text = w->property("text").toString().remove(QLatin1Char('&'));
            // Every checked control must carry a text property; the '&' mnemonic markers are
            // removed before measuring.
            QVERIFY(!text.isEmpty());
            // A label is measured by the advance of its text inside its contents rect; any other
            // control by whether its size hint width fits its actual width.
            const int room = qobject_cast<QLabel *>(w) ? w->contentsRect().width() : w->width();
            const int wanted = qobject_cast<QLabel *>(w) ? w->fontMetrics().horizontalAdvance(text)
                                                          : w->sizeHint().width();
            QVERIFY2(wanted <= room, qPrintable(QStringLiteral("%1: needs %2, has %3: \"%4\"")
                                                    .arg(describe(w))
                                                    .arg(wanted)
                                                    .arg(room)
                                                    .arg(text)));
        }
    }

    void everythingFits_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        for (const Opener &o : kWindows)
            QTest::newRow(o.window) << QString::fromLatin1(o.entry) << QString::fromLatin1(o.window);
        // Every wizard page gets a row of its own, opened through the "wizard" entry.
        for (const QString &page : allWizardPages())
            QTest::newRow(qPrintable(page)) << QStringLiteral("wizard") << page;
    }
    void everythingFits()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QWidget *w = open(entry, window);
        QVERIFY2(w, qPrintable(window));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The object name confirms that open found the window this row expects.
        QCOMPARE(w->objectName(), window);

        // On the screen's free area, whatever the scale; the main window
        // opens maximised.
        if (w != m_window.get()) {
            // Skipped for the main window, which opens maximised and is checked by mainWindowFits.
            const QSize room = w->screen()->availableGeometry().size();
            QVERIFY2(w->frameGeometry().width() <= room.width() && w->frameGeometry().height() <= room.height(),
                     qPrintable(QStringLiteral("%1x%2 on a screen of %3x%4")
                                    .arg(w->frameGeometry().width())
                                    .arg(w->frameGeometry().height())
                                    .arg(room.width())
                                    .arg(room.height())));
        }

        const QList<QWidget *> controls = shownControls(w);
        // Every window must have at least one control to check.
        QVERIFY(!controls.isEmpty());
        for (QWidget *c : controls) {
            auto *label = qobject_cast<QLabel *>(c);
            // Only labels with text are measured; picture labels are skipped.
            if (!label || label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            // Room is the contents rect less the label's margin on each side: a 100x20 contents
            // rect with a margin of 2 leaves 96x16.
            const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                                              label->margin(), label->margin()));
            QSize needed;
            // Auto text counts as rich whenever Qt::mightBeRichText judges it so, which is how the
            // label itself decides.
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (rich) {
                QTextDocument document;
                document.setDefaultFont(label->font());
                document.setDocumentMargin(0);
                document.setHtml(label->text());
                // With wrapping, the layout uses the room's width and only the height can fail; a
                // width of -1 lays the text out unwrapped, so width is the widest line.
                document.setTextWidth(label->wordWrap() ? room.width() : -1);
                needed = document.size().toSize();
            } else {
                // Uses the label's own alignment and wrapping, and TextShowMnemonic so an '&' is
                // not measured as a character.
                const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)
                                | Qt::TextShowMnemonic;
                needed = label->fontMetrics().boundingRect(room, flags, label->text()).size();
            }
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                     qPrintable(QStringLiteral("%1: text needs %2x%3, has %4x%5: \"%6\"")
                                    .arg(describe(label))
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room.width())
                                    .arg(room.height())
                                    .arg(label->text().left(60))));
        }
        for (int i = 0; i < controls.size(); ++i) {
            // Starting j at i + 1 checks each unordered pair once.
            for (int j = i + 1; j < controls.size(); ++j) {
                QWidget *a = controls[i];
                QWidget *b = controls[j];
                // A container always overlaps what it holds, so such pairs are skipped.
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                // Both rectangles are mapped into the window's coordinates, so controls under
                // different parents can be compared.
                const QRect ra(a->mapTo(w, QPoint(0, 0)), a->size());
                const QRect rb(b->mapTo(w, QPoint(0, 0)), b->size());
                QVERIFY2(!ra.intersects(rb),
                         qPrintable(QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b))));
            }
        }
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    ScaledWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scaledwindows_test.moc"
