// The preview shows the page as a browser on the web would: what the page
// links to on other sites can be followed, submitted to and shown.
#include "shell/preview/preview.h"
#include "tests/support/controls.h"
#include "tests/support/pageserver.h"
#include "tests/support/scriptdialogs.h"

#include <QApplication>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

using namespace TestSupport;

namespace {
// Types a key into the main window as the window system delivers it: a
// window held by a modal one never gets it.
bool mainWindowTakesAKey(MainWindow *window)
{
    SourceEditor *editor = window->editor();
    const qsizetype before = editor->text().count(QLatin1Char('k'));
    editor->setFocus();
    QTest::keyClick(window->windowHandle(), 'k');
    return editor->text().count(QLatin1Char('k')) == before + 1;
}
} // namespace

class PreviewTest : public EditorTestCase
{
    Q_OBJECT
    PageServer m_server;

    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }

private slots:
    void initTestCase()
    {
        const auto page = PageServer::reply("200 OK", "Content-Type: text/html\r\n", "<html><p>elsewhere</p></html>");
        m_server.add(QStringLiteral("/linked.html"), page);
        m_server.add(QStringLiteral("/survey?liked=yes"), page);
        // A 1x1 GIF.
        m_server.add(QStringLiteral("/dot.gif"),
                     PageServer::reply("200 OK", "Content-Type: image/gif\r\n",
                                       QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==")));
    }

    void pageReachesOtherSites_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("action"); // script run in the shown page, or none
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("leavesThePreviewCopy");
        QTest::newRow("a link followed")
            << "<html><a id = 'go' href = '%1/linked.html'>Go</a></html>"
            << "document.getElementById('go').click()" << "/linked.html" << true;
        QTest::newRow("a form submitted")
            << "<html><form action = '%1/survey' method = 'get'><input type = 'hidden' name = 'liked' "
               "value = 'yes'><input type = 'submit' id = 'send'></form></html>"
            << "document.getElementById('send').click()" << "/survey?liked=yes" << true;
        QTest::newRow("a picture shown")
            << "<html><img src = '%1/dot.gif'></html>" << "" << "/dot.gif" << false;
    }
    void pageReachesOtherSites()
    {
        QFETCH(QString, page);
        QFETCH(QString, action);
        QFETCH(QString, requested);
        QFETCH(bool, leavesThePreviewCopy);

        setSource(page.arg(site()), 0);
        QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
        m_preview->RefreshPreview();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.last().value(0).toBool(), true);
        if (!action.isEmpty())
            m_preview->page()->runJavaScript(action);

        QTRY_COMPARE_WITH_TIMEOUT(m_server.hits(requested), 1, 20000);
        if (leavesThePreviewCopy) {
            QTRY_COMPARE_WITH_TIMEOUT(m_preview->url(), QUrl(site() + requested), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 2, 20000);
            QCOMPARE(loaded.last().value(0).toBool(), true);
        }
    }

    void scriptDialogsNeverHoldTheProgram_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("maximised"); // in the maximised browser rather than the preview
        QTest::newRow("alerts in the preview") << "for (;;) alert('again')" << false;
        QTest::newRow("questions in the preview") << "for (;;) confirm('again')" << false;
        QTest::newRow("prompts in the preview") << "for (;;) prompt('again', 'x')" << false;
        QTest::newRow("alerts in the maximised browser") << "for (;;) alert('again')" << true;
    }
    void scriptDialogsNeverHoldTheProgram()
    {
        QFETCH(QString, script);
        QFETCH(bool, maximised);
        MainWindow *window = m_window.get();
        bool keyTaken[2] = {false, false};
        ScriptDialogAnswers answers({[&](QDialog *) {
                                         keyTaken[0] = mainWindowTakesAKey(window);
                                         return true;
                                     },
                                     [&](QDialog *dialog) {
                                         keyTaken[1] = mainWindowTakesAKey(window);
                                         if (auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("StopDialogs")))
                                             stop->setChecked(true);
                                         return true;
                                     }});
        setSource(QStringLiteral("<html><script>%1</script></html>").arg(script), 0);
        if (maximised)
            m_window->maximizeBrowser();
        else
            m_preview->RefreshPreview();
        QVERIFY(waitFor([&] { return answers.done(); }, 30000));
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[0].message, QStringLiteral("again"));
        QCOMPARE(answers.seen()[1].message, QStringLiteral("again"));
        // The second one in a row offers to stop them.
        QCOMPARE(answers.seen()[0].offersToStop, false);
        QCOMPARE(answers.seen()[1].offersToStop, true);
        // Meanwhile the main window was the user's.
        QVERIFY(keyTaken[0]);
        QVERIFY(keyTaken[1]);
        // Stopped: no more dialogs, and the program is the user's.
        QVERIFY(!waitFor([] { return scriptDialog(); }, 1500));
        QVERIFY(mainWindowTakesAKey(window));
        // The page's script may go round its loop for ever; the next page
        // still comes.
        setSource(QStringLiteral("<html><title>fine</title></html>"), 0);
        QWebEngineView *browser = m_preview;
        if (maximised) {
            openWindow(QStringLiteral("Form35"))->close();
            QVERIFY(waitFor([] { return !openWindow(QStringLiteral("Form35")); }));
            m_window->maximizeBrowser();
            browser = control<QWebEngineView>(openWindow(QStringLiteral("Form35")), QStringLiteral("WebBrowser1"));
        } else {
            m_preview->RefreshPreview();
        }
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("fine"), 20000);
    }

    // A script that never ends holds its page, not the preview: once it has
    // been loading for a while, the next refresh shows the page anew.
    void scriptThatNeverEnds()
    {
        setSource(QStringLiteral("<html><script>for (;;) {}</script></html>"), 0);
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        m_preview->RefreshPreview();
        QVERIFY(starts.wait(20000));
        QVERIFY(waitFor([&] { return m_preview->loadIsStuck(); }, Preview::kStuckLoadMs + 5000));
        setSource(QStringLiteral("<html><title>fine</title></html>"), 0);
        m_preview->RefreshPreview();
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->title(), QStringLiteral("fine"), 20000);
    }

    void windowClosedWhileItsPageAsks()
    {
        ScriptDialogAnswers answers({[](QDialog *dialog) {
            dialog->parentWidget()->window()->close();
            return false;
        }});
        setSource(QStringLiteral("<html><script>for (;;) alert('again')</script></html>"), 0);
        m_window->maximizeBrowser();
        QVERIFY(waitFor([&] { return answers.done(); }, 30000));
        QVERIFY(waitFor([] { return !openWindow(QStringLiteral("Form35")); }));
        QVERIFY(mainWindowTakesAKey(m_window.get()));
        // Shown again, the page asks again.
        ScriptDialogAnswers again({[](QDialog *dialog) {
            dialog->parentWidget()->window()->close();
            return false;
        }});
        m_window->maximizeBrowser();
        QVERIFY(waitFor([&] { return again.done(); }, 30000));
    }

    // A page whose dialogs were stopped and whose script goes on asking for
    // them, many a second, is put to rest, and the status bar says so until
    // the page is shown anew; a page that asks a few times more is left be.
    void stoppedPageThatGoesOnAsking_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("putToRest");
        QTest::newRow("a loop of dialogs") << "for (;;) alert('again')" << true;
        QTest::newRow("dialogs from a timer") << "setInterval(function () { alert('again'); }, 0)" << true;
        QTest::newRow("a few dialogs more")
            << "alert('again'); alert('again'); for (var i = 0; i < 5; ++i) alert('more'); document.title = 'done'"
            << false;
    }
    void stoppedPageThatGoesOnAsking()
    {
        QFETCH(QString, script);
        QFETCH(bool, putToRest);
        const auto stop = [](QDialog *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("StopDialogs"))->setChecked(true);
            return true;
        };
        ScriptDialogAnswers answers({[](QDialog *) { return true; }, stop});
        setSource(QStringLiteral("<html><p>asking</p><script>%1</script></html>").arg(script), 0);
        m_preview->RefreshPreview();
        QVERIFY(waitFor([&] { return answers.done(); }, 30000));
        const QPointer<QWebEnginePage> page = m_preview->page();
        const auto notice = [this] {
            auto *label = m_window->findChild<QLabel *>(QStringLiteral("Notice:paused"));
            return label ? label->text() : QString();
        };
        if (!putToRest) {
            QTRY_COMPARE_WITH_TIMEOUT(m_preview->title(), QStringLiteral("done"), 20000);
            QVERIFY(!waitFor([&] { return page->lifecycleState() != QWebEnginePage::LifecycleState::Active; }, 2000));
            QCOMPARE(notice(), QString());
            return;
        }
        QVERIFY(waitFor([&] { return page->lifecycleState() != QWebEnginePage::LifecycleState::Active; }, 20000));
        QCOMPARE(notice(), Preview::frozenNotice());
        // At rest it stays: no timer or loop of its runs.
        const QWebEnginePage::LifecycleState atRest = page->lifecycleState();
        QVERIFY(!waitFor([&] { return page->lifecycleState() != atRest && page->lifecycleState() !=
                                          QWebEnginePage::LifecycleState::Discarded; }, 2000));
        QCOMPARE(m_preview->page(), page.data());

        // Refreshed, the page runs again, its dialogs with it, and the notice
        // is gone.
        QString noticeWhileAsking = QStringLiteral("<not asked>");
        ScriptDialogAnswers again({[&](QDialog *) {
                                       noticeWhileAsking = notice();
                                       return true;
                                   },
                                   stop});
        click(m_window.get(), QStringLiteral("cmdrefresh"));
        QVERIFY(waitFor([&] { return again.done(); }, 30000));
        QCOMPARE(again.seen().first().message, QStringLiteral("again"));
        QCOMPARE(noticeWhileAsking, QString());
    }

    void pageLoadedAnewMayShowDialogsAgain()
    {
        const auto ok = [](QDialog *) { return true; };
        const auto stop = [](QDialog *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("StopDialogs"))->setChecked(true);
            return true;
        };
        // Loaded anew while a dialog is open: the dialog goes with the page.
        Preview *preview = m_preview;
        const auto reload = [preview](QDialog *) {
            preview->RefreshPreview();
            return false;
        };
        ScriptDialogAnswers answers({ok, stop, reload, ok, stop});
        setSource(QStringLiteral("<html><script>alert('one'); alert('two'); alert('three')</script></html>"), 0);
        m_preview->RefreshPreview();
        QVERIFY(waitFor([&] { return answers.seen().size() == 2 && !scriptDialog(); }, 30000));
        QVERIFY(!waitFor([] { return scriptDialog(); }, 1000));
        // A new row: its first dialog comes without the offer.
        m_preview->RefreshPreview();
        QVERIFY(waitFor([&] { return answers.done(); }, 30000));
        QStringList messages;
        QList<bool> offers;
        for (const Seen &seen : answers.seen()) {
            messages << seen.message;
            offers << seen.offersToStop;
        }
        QCOMPARE(messages, (QStringList{"one", "two", "one", "one", "two"}));
        QCOMPARE(offers, (QList<bool>{false, true, false, false, true}));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_test.moc"
