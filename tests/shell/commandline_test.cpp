// `tagsmith [FILE]`: the page named on the command line, opened after the
// start-up as Open or Open From Web Page would open it.
#include "shell/application.h"
#include "tests/support/controls.h"
#include "tests/support/pageserver.h"

#include <QDir>

using namespace TestSupport;

class CommandLineTest : public EditorTestCase
{
    Q_OBJECT
    PageServer m_server;
    QString m_startFolder;

    QWidget *welcome() const { return openWindow(QStringLiteral("frmReference")); }

    // The start of the program on its first run: the welcome window in front
    // of the disabled main window.
    void startUp()
    {
        m_window->startUp();
        QVERIFY(welcome() && welcome()->isVisible());
        QVERIFY(!m_window->isEnabled());
    }

    // Still as the start left it: the page went in behind the welcome window.
    void welcomeStillInFront() const
    {
        QVERIFY(welcome() && welcome()->isVisible());
        QVERIFY(!m_window->isEnabled());
    }

private slots:
    void initTestCase()
    {
        m_startFolder = QDir::currentPath();
        m_server.add(QStringLiteral("/page.html"),
                     PageServer::reply("200 OK", "Content-Type: text/html\r\n", "<html><p>from the web</p></html>"));
    }

    void cleanup()
    {
        QDir::setCurrent(m_startFolder);
        EditorTestCase::cleanup();
    }

    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("page");
        QTest::newRow("nothing") << QStringList{"tagsmith"} << "";
        QTest::newRow("a file") << QStringList{"tagsmith", "page.html"} << "page.html";
        QTest::newRow("a name with blanks") << QStringList{"tagsmith", "my page.htm"} << "my page.htm";
        QTest::newRow("an address") << QStringList{"tagsmith", "https://example.com/"} << "https://example.com/";
        QTest::newRow("after the end of options") << QStringList{"tagsmith", "--", "--odd.html"} << "--odd.html";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, page);
        QCOMPARE(Application::parseCommandLine(arguments).page, page);
    }

    void file_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::newRow("full path") << false;
        QTest::newRow("relative to the current folder") << true;
    }
    // The file replaces "<html>", the preview copy follows and the preview
    // shows it, and the page is listed under Recent Pages.
    void file()
    {
        QFETCH(bool, relative);
        m_folder->write(QStringLiteral("page.html"), "<html><p>mine</p>\r\n");
        startUp();
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        QDir::setCurrent(m_folder->path());
        m_window->documents()->openStartArgument(relative ? QStringLiteral("page.html") : m_folder->file(QStringLiteral("page.html")));
        QCOMPARE(m_editor->text(), QStringLiteral("<html><p>mine</p>\r\n"));
        QCOMPARE(previewCopy(), QByteArray("<html><p>mine</p>\r\n\r\n"));
        QVERIFY(previewRefreshed(m_preview, loads));
        QCOMPARE(m_window->findChild<QAction *>(QStringLiteral("mnurecent1"))->text(),
                 QStringLiteral("&1 ") + QFileInfo(m_folder->file(QStringLiteral("page.html"))).canonicalFilePath());
        welcomeStillInFront();
    }

    // Open's own message, and the program goes on with "<html>".
    void missingFile()
    {
        startUp();
        const QString missing = m_folder->file(QStringLiteral("gone.html"));
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        m_window->documents()->openStartArgument(missing);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Tagsmith")});
        QVERIFY2(answers.texts().value(0).startsWith(
                     QStringLiteral("Could not read the file %1.").arg(QDir::toNativeSeparators(missing))),
                 qPrintable(answers.texts().value(0)));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QCOMPARE(previewCopy(), QByteArray("<html>\r\n"));
        welcomeStillInFront();
    }

    // An address is fetched as Open From Web Page fetches it: the source is
    // the page's body and the preview shows the live page.
    void webAddress_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("http") << "http";
        QTest::newRow("scheme in capitals") << "HTTP";
    }
    void webAddress()
    {
        QFETCH(QString, scheme);
        startUp();
        const QString address = QStringLiteral("%1://127.0.0.1:%2/page.html").arg(scheme).arg(m_server.port());
        m_window->documents()->openStartArgument(address);
        QCOMPARE(m_editor->text(), QStringLiteral("<html><p>from the web</p></html>"));
        QCOMPARE(previewCopy(), QByteArray("<html><p>from the web</p></html>\r\n"));
        // The browser goes to the page itself, not to the preview copy.
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->url(),
                                  QUrl(QStringLiteral("http://127.0.0.1:%1/page.html").arg(m_server.port())), 20000);
        welcomeStillInFront();
    }

    void webAddressThatFails()
    {
        startUp();
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        m_window->documents()->openStartArgument(QStringLiteral("http://127.0.0.1:%1/none.html").arg(m_server.port()));
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Open Web Page")});
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "commandline_test.moc"
