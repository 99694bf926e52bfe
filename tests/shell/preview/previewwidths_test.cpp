// The page at another width: the entries at the end of the Edit menu lay the
// page out at the width of a tablet, a phone or one its style sheets ask
// about, centred and shown smaller where the preview is narrower, so that
// the page sees exactly that width; Desktop leaves the preview as it always
// was. The choice outlives the window, and the preview's commands work at
// every width.
#include "shell/preview/maxbrowser.h"
#include "shell/preview/previewframe.h"
#include "shell/preview/previewplace.h"
#include "shell/preview/previewwidths.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>

using namespace TestSupport;

namespace {
// A page whose paragraph is blue, and red where the page is at most 600 px
// wide.
const char kNarrowStyled[] =
    "<html><head><style>p { color: rgb(0, 0, 255); }\r\n"
    "@media (max-width: 600px) { p { color: rgb(255, 0, 0); } }</style></head>"
    "<body><p id='p'>styled</p></body></html>";
const char kBlue[] = "rgb(0, 0, 255)";
const char kRed[] = "rgb(255, 0, 0)";
} // namespace

class PreviewWidthsTest : public EditorTestCase
{
    Q_OBJECT

    PreviewFrame *frame() const { return m_window->findChild<PreviewFrame *>(QStringLiteral("fraPreview")); }
    QMenu *editMenu() const { return m_window->findChild<QMenu *>(QStringLiteral("mnuedit")); }
    QAction *entry(const QString &name) const { return editMenu() ? editMenu()->findChild<QAction *>(name) : nullptr; }

    // Opens the Edit menu as the user does and clicks the entry of that
    // name in it.
    void clickEntry(const QString &name)
    {
        QMenu *menu = editMenu();
        QVERIFY(menu);
        menu->popup(m_window->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAction *action = entry(name);
        QVERIFY2(action && action->isVisible(), qPrintable(name));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        QVERIFY(waitFor([&] { return !menu->isVisible(); }));
        QVERIFY2(action->isChecked(), qPrintable(name));
    }

    // The names of the entries the Edit menu offers when it opens.
    QStringList offered()
    {
        QMenu *menu = editMenu();
        menu->popup(m_window->mapToGlobal(QPoint(0, 0)));
        if (!QTest::qWaitForWindowExposed(menu))
            return {QStringLiteral("<menu not shown>")};
        QStringList names;
        for (const QAction *action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                names << action->objectName();
        }
        menu->hide();
        return names;
    }

    // Makes the window as wide as needed for a preview of that width.
    void setPreviewWidth(int width)
    {
        const int besides = m_window->width() - frame()->width();
        m_window->resize(width + besides, m_window->height());
        QVERIFY(waitFor([&] { return frame()->width() == width; }));
    }

    static QVariant answer(QWebEnginePage *page, const QString &script)
    {
        QVariant value = QStringLiteral("<no answer>");
        bool answered = false;
        page->runJavaScript(script, [&](const QVariant &v) {
            value = v;
            answered = true;
        });
        waitFor([&] { return answered; }, 20000);
        return value;
    }
    QVariant answer(const QString &script) const { return answer(m_preview->page(), script); }

    // Whether the page shown comes to see that width: the engine takes a new
    // size and zoom a frame or so after the browser got them.
    bool pageSeesWidth(int width)
    {
        return waitFor([&] { return answer(QStringLiteral("window.innerWidth")).toInt() == width; }, 20000);
    }

    // Shows the text in the preview as the refresh button does.
    void showSource(const QString &text)
    {
        setSource(text, 0);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(m_window.get(), QStringLiteral("cmdrefresh"));
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(waitFor([&] { return !m_preview->place()->isHolding(); }));
    }

    // The paragraph's text, once the page has one.
    QString paragraphText() const
    {
        return answer(QStringLiteral("document.getElementById('p') ? document.getElementById('p').textContent : ''"))
            .toString();
    }

    QString paragraphColour() const
    {
        return answer(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString();
    }

    // The place the main window's layout gives the preview, in the window.
    QRect placeOfPreview() const
    {
        QLayout *layout = m_window->centralWidget()->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *widget = layout->itemAt(i)->widget();
            if (widget && (widget == m_preview || widget->isAncestorOf(m_preview)))
                return layout->itemAt(i)->geometry().translated(m_window->centralWidget()->pos());
        }
        return {};
    }
    QRect previewInWindow() const { return QRect(m_preview->mapTo(m_window.get(), QPoint(0, 0)), m_preview->size()); }

private slots:
    void init()
    {
        EditorTestCase::init();
        m_window->resize(1200, 900);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The widths that the media rules of a page's style elements ask about.
    void mediaWidths_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("none") << "<html><p>text</p></html>" << QList<int>{};
        QTest::newRow("max-width") << "<style>@media (max-width: 600px) { p { color: red } }</style>"
                                   << QList<int>{600};
        QTest::newRow("min-width") << "<style>@media screen and (min-width:992px){ p { color: red } }</style>"
                                   << QList<int>{992};
        QTest::newRow("both, twice, in order")
            << "<STYLE type='text/css'>@MEDIA (MAX-WIDTH: 1200PX) and (min-width: 576px) {}\r\n"
               "@media (min-width: 576px) {}</STYLE><style>@media (max-width: 320px) {}</style>"
            << QList<int>{320, 576, 1200};
        // The widest width a max-width rule still applies at, the narrowest
        // for a min-width rule.
        QTest::newRow("fractions") << "<style>@media (max-width: 575.98px) {} @media (min-width: 767.2px) {}</style>"
                                   << QList<int>{575, 768};
        QTest::newRow("other units and features")
            << "<style>@media (max-width: 40em) {} @media (min-height: 500px) {} @media print {}</style>"
            << QList<int>{};
        QTest::newRow("no device's width") << "<style>@media (max-width: 20px) {} @media (min-width: 9000px) {}</style>"
                                           << QList<int>{};
        QTest::newRow("in a comment") << "<style>/* @media (max-width: 600px) {} */ @media (min-width: 700px) {}</style>"
                                      << QList<int>{700};
        QTest::newRow("a rule's own width is no media width")
            << "<style>@media screen { p { max-width: 300px } } div { min-width: 500px }</style>" << QList<int>{};
        QTest::newRow("text, not a style sheet")
            << "<p>@media (max-width: 600px)</p><script>var s = '@media (max-width: 500px)';</script>"
               "<!-- <style>@media (max-width: 400px) {}</style> -->"
            << QList<int>{};
    }
    void mediaWidths()
    {
        QFETCH(QString, source);
        QFETCH(QList<int>, widths);
        QCOMPARE(PreviewWidths::mediaWidths(source.toUtf8()), widths);
    }

    // At Phone and Tablet the page sees exactly that width, whether the
    // preview is wider or narrower; the page is centred in the preview.
    void pageSeesTheWidth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("preview");
        QTest::newRow("phone, preview wider") << "mnuwidthphone" << 375 << 900;
        QTest::newRow("phone, preview narrower") << "mnuwidthphone" << 375 << 300;
        QTest::newRow("tablet, preview wider") << "mnuwidthtablet" << 768 << 1000;
        QTest::newRow("tablet, preview narrower") << "mnuwidthtablet" << 768 << 500;
    }
    void pageSeesTheWidth()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, preview);
        setPreviewWidth(preview);
        showSource(QStringLiteral("<html><p id='p'>width</p></html>"));
        clickEntry(name);
        QVERIFY(pageSeesWidth(width));
        QCOMPARE(answer(QStringLiteral("document.documentElement.clientWidth > 0")).toBool(), true);
        // Centred, as wide as the page or as the preview, the whole height.
        const QRect shown = m_preview->geometry();
        QCOMPARE(shown.width(), std::min(width, preview));
        QVERIFY(std::abs(shown.left() - (frame()->width() - shown.right() - 1)) <= 1);
        QCOMPARE(shown.top(), 0);
        QCOMPARE(shown.height(), frame()->height());
        QCOMPARE(entry(QStringLiteral("mnuwidthdesktop"))->isChecked(), false);

        // The preview growing or shrinking past the width keeps it.
        setPreviewWidth(preview > width ? width - 50 : width + 50);
        QVERIFY(pageSeesWidth(width));
    }

    // A page's narrow style shows at Phone, not at Desktop; its own width
    // is offered and shows the page at that width.
    void pageOwnWidths()
    {
        setPreviewWidth(900);
        showSource(QString::fromLatin1(kNarrowStyled));
        QCOMPARE(paragraphColour(), QLatin1String(kBlue));
        QVERIFY(offered().contains(QStringLiteral("mnuwidth600")));
        clickEntry(QStringLiteral("mnuwidthphone"));
        QVERIFY(pageSeesWidth(375));
        QCOMPARE(paragraphColour(), QLatin1String(kRed));
        clickEntry(QStringLiteral("mnuwidthdesktop"));
        QVERIFY(pageSeesWidth(900));
        QCOMPARE(paragraphColour(), QLatin1String(kBlue));
        clickEntry(QStringLiteral("mnuwidth600"));
        QVERIFY(pageSeesWidth(600));
        QCOMPARE(paragraphColour(), QLatin1String(kRed));
        QCOMPARE(entry(QStringLiteral("mnuwidth600"))->text(), QStringLiteral("600 px"));

        // The entries stay one exclusive group, in order, after the fixed
        // entries; a width the page no longer asks about goes once it is no
        // longer chosen.
        setSource(QStringLiteral("<style>@media (min-width: 1000px) {} @media (max-width: 480px) {}</style>"), 0);
        QStringList names = offered();
        names = names.mid(names.indexOf(QStringLiteral("mnuwidthdesktop")));
        // Edit Text In The Preview stays the menu's last entry.
        QCOMPARE(names, (QStringList{"mnuwidthdesktop", "mnuwidthtablet", "mnuwidthphone", "mnuwidth480",
                                     "mnuwidth600", "mnuwidth1000", "mnupreviewedit"}));
        clickEntry(QStringLiteral("mnuwidth480"));
        QVERIFY(!entry(QStringLiteral("mnuwidth600")));
        names = offered();
        QCOMPARE(names.mid(names.indexOf(QStringLiteral("mnuwidthphone"))),
                 (QStringList{"mnuwidthphone", "mnuwidth480", "mnuwidth1000", "mnupreviewedit"}));
        int checked = 0;
        for (const QAction *action : editMenu()->actions())
            checked += action->objectName().startsWith(QLatin1String("mnuwidth")) && action->isChecked();
        QCOMPARE(checked, 1);
    }

    // The choice outlives the window: a new main window shows the page at
    // the width chosen in the last one.
    void choiceRemembered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width"); // 0: the preview's own
        QTest::newRow("phone") << "mnuwidthphone" << 375;
        QTest::newRow("tablet") << "mnuwidthtablet" << 768;
        QTest::newRow("the page's own") << "mnuwidth600" << 600;
        QTest::newRow("desktop after phone") << "mnuwidthdesktop" << 0;
    }
    void choiceRemembered()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        setSource(QString::fromLatin1(kNarrowStyled), 0);
        if (width == 0)
            clickEntry(QStringLiteral("mnuwidthphone"));
        clickEntry(name);

        reopenWindow();
        m_window->resize(1200, 900);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QAction *chosen = entry(name);
        QVERIFY2(chosen && chosen->isChecked(), qPrintable(name));
        QCOMPARE(offered().contains(name), true);
        showSource(QString::fromLatin1(kNarrowStyled));
        QVERIFY(pageSeesWidth(width == 0 ? m_preview->width() : width));
        QCOMPARE(paragraphColour(), QLatin1String(width != 0 && width <= 600 ? kRed : kBlue));
    }

    // Desktop, the first choice, is the preview as it always was: the
    // browser fills its place, the page at its own size, also after another
    // width was chosen and the window changed its size.
    void desktopFillsThePlace()
    {
        QVERIFY(entry(QStringLiteral("mnuwidthdesktop"))->isChecked());
        const QRect place = placeOfPreview();
        QVERIFY(place.isValid());
        QCOMPARE(previewInWindow(), place);
        showSource(QStringLiteral("<html><p id='p'>desktop</p></html>"));
        QCOMPARE(m_preview->zoomFactor(), 1.0);
        QVERIFY(pageSeesWidth(place.width()));

        clickEntry(QStringLiteral("mnuwidthphone"));
        QVERIFY(pageSeesWidth(375));
        m_window->resize(1000, 800);
        clickEntry(QStringLiteral("mnuwidthdesktop"));
        QVERIFY(waitFor([&] { return placeOfPreview().width() == m_window->centralWidget()->width(); }));
        QCOMPARE(previewInWindow(), placeOfPreview());
        QCOMPARE(m_preview->zoomFactor(), 1.0);
        QVERIFY(pageSeesWidth(placeOfPreview().width()));
        m_window->resize(1100, 850);
        QVERIFY(waitFor([&] { return previewInWindow() == placeOfPreview(); }));
    }

    // Refresh, the live preview, a link followed, Normal Break, the
    // maximised browser and the page's rights work at every width.
    void commandsAtEveryWidth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width"); // 0: the preview's own
        QTest::newRow("desktop") << "mnuwidthdesktop" << 0;
        QTest::newRow("tablet") << "mnuwidthtablet" << 768;
        QTest::newRow("phone") << "mnuwidthphone" << 375;
    }
    void commandsAtEveryWidth()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        setPreviewWidth(600);
        if (width == 0)
            width = 600;
        QTemporaryDir elsewhere;
        const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
        QVERIFY(writeFile(secret, "secret"));
        QVERIFY(writeFile(m_folder->file(QStringLiteral("next.html")), "<html><p id='p'>next page</p></html>"));
        const QString page =
            QStringLiteral("<html><body style='margin: 0'><p><a id='a' href='next.html' style='display: block; "
                           "height: 100px'>link</a></p><p id='p'>first</p>"
                           "<script>fetch('%1').then(function () { document.title = 'read'; },"
                           " function () { document.title = 'refused'; });</script></body></html>")
                .arg(QUrl::fromLocalFile(secret).toString());
        clickEntry(name);
        showSource(page);
        QVERIFY(pageSeesWidth(width));
        QVERIFY(waitFor([&] { return m_preview->title() == QLatin1String("refused"); }, 20000));

        // The live preview follows typing.
        trigger(QStringLiteral("mnulivepreview"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                static_cast<unsigned long>(m_editor->text().indexOf(QLatin1String("first</p>")) + 5));
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral(" typed"));
        QVERIFY(waitFor([&] { return paragraphText() == QLatin1String("first typed"); }, 20000));
        QVERIFY(pageSeesWidth(width));
        trigger(QStringLiteral("mnulivepreview"));

        // Normal Break writes the copy and shows the page anew.
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        trigger(QStringLiteral("mnunb"));
        QVERIFY(waitFor([&] { return !loads.isEmpty(); }, 20000));
        QVERIFY(m_editor->text().contains(QLatin1String("first typed<br></p>")));
        QVERIFY(pageSeesWidth(width));
        QVERIFY(waitFor([&] { return !m_preview->place()->isHolding(); }));

        // A click on the link, where the smaller page shows it, follows it.
        const double zoom = m_preview->zoomFactor();
        QCOMPARE(zoom, double(m_preview->width()) / width);
        QWidget *target = m_preview->focusProxy() ? m_preview->focusProxy() : m_preview;
        const QPoint onLink = target->mapFrom(m_preview, QPointF(10 * zoom, 50 * zoom).toPoint());
        const QUrl next = QUrl::fromLocalFile(m_folder->file(QStringLiteral("next.html")));
        for (int tries = 0; tries < 10 && m_preview->url() != next; ++tries) {
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, onLink);
            waitFor([&] { return m_preview->url() == next; }, 2000);
        }
        QCOMPARE(m_preview->url(), next);
        QVERIFY(waitFor([&] { return paragraphText() == QLatin1String("next page"); }, 20000));
        QVERIFY(pageSeesWidth(width));

        // The maximised browser shows the page at its own width.
        trigger(QStringLiteral("mnumax"));
        auto *maximised = qobject_cast<MaxBrowserWindow *>(openWindow(QLatin1String(MaxBrowserWindow::kName)));
        QVERIFY(maximised);
        auto *browser = maximised->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        QVERIFY(browser);
        QVERIFY(QTest::qWaitForWindowExposed(maximised));
        QVERIFY(waitFor([&] { return answer(browser->page(), QStringLiteral("window.innerWidth")).toInt()
                                     == browser->width(); }, 20000));
        QCOMPARE(browser->zoomFactor(), 1.0);
        maximised->close();
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PreviewWidthsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "previewwidths_test.moc"
