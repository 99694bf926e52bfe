// The preview shows the page as a browser on the web would: what the page
// links to on other sites can be followed, submitted to and shown.
#include "shell/preview.h"
#include "tests/support/controls.h"
#include "tests/support/pageserver.h"

#include <QSignalSpy>
#include <QWebEnginePage>

using namespace TestSupport;

// The fixture owns one PageServer for the whole run, so its hit counts build up across rows; each
// row asks for a different path, so its count starts from zero.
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
        // The key carries the query string that a GET submit of the form row adds to /survey.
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
        // True when the action moves the view off the page given by setSource, so the test also
        // waits for the view to land on the requested address.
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
        // The spy is made before RefreshPreview so that the first loadFinished cannot be missed.
        QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
        m_preview->RefreshPreview();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.last().value(0).toBool(), true);
        // runJavaScript does not wait for the script, so the checks below poll instead.
        if (!action.isEmpty())
            m_preview->page()->runJavaScript(action);

        // Polls for up to 20 s until the path has been hit exactly once; the picture row passes on
        // the page load alone.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.hits(requested), 1, 20000);
        if (leavesThePreviewCopy) {
            QTRY_COMPARE_WITH_TIMEOUT(m_preview->url(), QUrl(site() + requested), 20000);
            // A second loadFinished marks the load of the followed page, and it must have
            // succeeded.
            QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 2, 20000);
            QCOMPARE(loaded.last().value(0).toBool(), true);
        }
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
