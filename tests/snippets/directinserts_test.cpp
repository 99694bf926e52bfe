/*
 * Tests the menu actions that put a fixed snippet, or one built from prompt answers, straight into
 * the editor over the selection. The preview first shows a page from a small local HTTP server
 * that counts its fetches in the page title, so after an insert the test can tell whether the
 * preview moved to the preview copy, fetched the same page again, or did nothing. Each row also
 * checks the prompts' titles and messages, the editor text and caret, the temporary file and how
 * often the preview copy was written. Two further tests cover inserting at a bare caret and that
 * closing a form tag leaves the form flag set.
 */
#include "snippets/formprompts.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/editor/sourceeditor.h"
#include "tests/support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace TestSupport;

namespace {
// A web page on this machine that says how often it was fetched, in its
// title, so that a reload shows.
class CountingServer : public QObject
{
public:
    CountingServer()
    {
        // Connected before listen so no connection is missed; the inner loop drains every pending
        // connection, as one signal may stand for several.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        // No port is given, so the system picks a free one, which url reads back through
        // serverPort.
        m_server.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(m_server.serverPort())); }
    int visits() const { return m_visits; }

private:
    void answer(QTcpSocket *socket)
    {
        // Bytes collect in one shared buffer until the blank line that ends the request headers;
        // only then is the request answered and the buffer cleared.
        m_request += socket->readAll();
        if (!m_request.contains("\r\n\r\n"))
            return;
        // Only "GET /page" counts as a visit and gets a page, its title "visit N" with N the new
        // count, e.g. "visit 1" for the first fetch; anything else gets a 404 with the body "not
        // here".
        const bool page = m_request.startsWith("GET /page ");
        m_request.clear();
        QByteArray body = "not here";
        if (page)
            body = "<html><head><title>visit " + QByteArray::number(++m_visits) + "</title></head></html>";
        // no-store makes a reload fetch again so the count rises, and Content-Length with
        // Connection: close tell the client where the body ends.
        socket->write((page ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Type: text/html\r\nCache-Control: no-store\r\nConnection: close\r\n") +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
        // The socket deletes itself only once the peer has disconnected, after the answer has gone
        // out.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QByteArray m_request;
    int m_visits = 0;
};

// Marks an answer that presses Cancel instead of typing; inserts() looks for this exact text when
// building the actions.
const QString kCancel = QStringLiteral("<cancel>");
const QString kDescription = QStringLiteral("Please enter in the description to appear on the search engine.");
const QString kKeywords =
    QStringLiteral("Please enter in the keywords followed by a comma. For example: key, words, should, be, followed, "
                   "by, a, comma. (There should not be a period.)");
const QString kMarquee = QStringLiteral("Type in the text you wish to be displayed on this marquee.");
} // namespace

class DirectInsertsTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    void inserts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("answers"); // typed into the prompts in turn
        QTest::addColumn<QStringList>("prompts"); // "title: message" of each prompt
        QTest::addColumn<QString>("snippet");
        // Most inserts write the preview copy twice; closing the form or HTML tag and the marquee
        // write it once.
        QTest::addColumn<int>("copyWrites"); // writes of the preview copy
        QTest::addColumn<QString>("view");   // "refresh", "reload" or "none"

        const QStringList none;
        QTest::newRow("Normal Break") << "mnunb" << none << none << "<br>" << 2 << "refresh";
        QTest::newRow("Clear Left Margin") << "mnuclm" << none << none << "<br clear = 'left'>" << 2 << "refresh";
        QTest::newRow("Clear Right Margin") << "mnucrm" << none << none << "<br clear = 'right'>" << 2 << "reload";
        QTest::newRow("Clear Both Margins") << "mnucbm" << none << none << "<br clear = 'both'>" << 2 << "refresh";
        QTest::newRow("Horizontal Line") << "mnuaddHline" << none << none << "<hr>" << 2 << "reload";
        QTest::newRow("Close Paragraph Tag") << "mnuparaclose" << none << none << "</p>" << 2 << "none";
        QTest::newRow("Close Form Tag") << "mnucloseformtag" << none << none << "</form>" << 1 << "none";
        QTest::newRow("Close HTML Tag") << "mnuclosehtmltag" << none << none << "</html>" << 1 << "none";

        const QStringList metaPrompts{QStringLiteral("Description - Part 1: ") + kDescription,
                                      QStringLiteral("Keywords - Part 2: ") + kKeywords};
        // A cancelled prompt leaves that content empty, and answers are written unescaped, even a
        // single quote inside the single-quoted attribute.
        QTest::newRow("meta tags") << "mnumeta" << QStringList{" A page ", "key, words"} << metaPrompts
                                   << "<meta name = 'description' content = ' A page '>"
                                      "<meta name = 'keywords' content = 'key, words'>"
                                   << 2 << "none";
        QTest::newRow("meta tags, both cancelled")
            << "mnumeta" << QStringList{kCancel, kCancel} << metaPrompts
            << "<meta name = 'description' content = ''><meta name = 'keywords' content = ''>" << 2 << "none";
        QTest::newRow("meta tags, quote kept")
            << "mnumeta" << QStringList{"Bob's page", kCancel} << metaPrompts
            << "<meta name = 'description' content = 'Bob's page'><meta name = 'keywords' content = ''>" << 2
            << "none";

        const QStringList marqueePrompt{QStringLiteral("Text - Part 1: ") + kMarquee};
        // The marquee text is copied as typed, its tags unescaped.
        QTest::newRow("marquee") << "mnuaddmarquee" << QStringList{"<b>News</b>"} << marqueePrompt
                                 << "<p><marquee><b>News</b></marquee></p>" << 1 << "refresh";
        QTest::newRow("marquee, cancelled") << "mnuaddmarquee" << QStringList{kCancel} << marqueePrompt
                                            << "<p><marquee></marquee></p>" << 1 << "refresh";
    }
    void inserts()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, prompts);
        QFETCH(QString, snippet);
        QFETCH(int, copyWrites);
        QFETCH(QString, view);
        SourceEditor *editor = m_window->editor();
        Preview *preview = m_window->preview();

        // The preview shows a web page, as after Open From Web Page.
        CountingServer server;
        // The server page must load, succeed and show "visit 1" before the insert, so that the
        // server's count starts at one.
        QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
        preview->load(server.url());
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.last().first().toBool());
        QTRY_COMPARE_WITH_TIMEOUT(preview->title(), QStringLiteral("visit 1"), 20000);
        // Created after the first load, so only loads begun by the insert are counted.
        QSignalSpy started(preview, &QWebEngineView::loadStarted);

        editor->SetSourceText(QStringLiteral("abcXYZdef"));
        // The selection covers "XYZ", so the result must be "abc" + snippet + "def" with the caret
        // just after the snippet, e.g. 3 + 4 = 7 for "<br>".
        editor->setCaretSelection(3, 3);
        const quint64 writesBefore = m_copies->previewWrites();
        QList<ModalAnswers::Action> actions;
        for (const QString &answer : answers)
            actions << (answer == kCancel ? pressCancel() : typeAndOk(answer));
        actions << pressCancel(); // never needed: no further box comes up
        ModalAnswers modals(actions);

        m_window->findChild<QAction *>(entry)->trigger();

        // The answered count equals the number of answers, which shows the spare Cancel was never
        // used and no further prompt came up.
        QCOMPARE(modals.answered(), answers.size());
        QStringList seen;
        for (qsizetype i = 0; i < modals.titles().size(); ++i)
            seen << modals.titles()[i] + QLatin1String(": ") + modals.texts()[i];
        QCOMPARE(seen, prompts);
        const QString expected = QStringLiteral("abc") + snippet + QStringLiteral("def");
        QCOMPARE(editor->text(), expected);
        QCOMPARE(editor->caretPosition(), 3 + snippet.size());
        QCOMPARE(editor->selectionLength(), 0);
        // The temporary file must hold the same text in UTF-8 followed by "\r\n".
        QCOMPARE(m_folder->read(QStringLiteral("tempfile.tsd")), expected.toUtf8() + "\r\n");
        QCOMPARE(m_copies->previewWrites() - writesBefore, quint64(copyWrites));

        if (view == QLatin1String("refresh")) {
            // Refresh means the preview moves to the preview copy and finishes a second successful
            // load, while the server is not fetched again.
            QTRY_COMPARE_WITH_TIMEOUT(preview->url(), Preview::previewCopyUrl(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(loaded.size() >= 2 && loaded.last().first().toBool(), 20000);
            QCOMPARE(server.visits(), 1);
        } else if (view == QLatin1String("reload")) {
            // Reload means the web page is fetched a second time, seen as "visit 2", with the
            // preview still at its address.
            QTRY_COMPARE_WITH_TIMEOUT(preview->title(), QStringLiteral("visit 2"), 20000);
            QCOMPARE(preview->url(), server.url());
        } else {
            // Give a stray navigation the time to begin.
            QTest::qWait(500);
            QCOMPARE(started.size(), 0);
            QCOMPARE(preview->url(), server.url());
            QCOMPARE(server.visits(), 1);
        }
    }

    void insertWithoutSelectionGoesAtTheCaret()
    {
        SourceEditor *editor = m_window->editor();
        editor->SetSourceText(QStringLiteral("<html><body>"));
        editor->setCaretSelection(6, 0);
        m_window->findChild<QAction *>(QStringLiteral("mnuclosehtmltag"))->trigger();
        QCOMPARE(editor->text(), QStringLiteral("<html></html><body>"));
        // With no selection "</html>" goes in at position 6 and the caret ends after it, 6 + 7 =
        // 13.
        QCOMPARE(editor->caretPosition(), 13);
    }

    void closeFormTagLeavesTheFormFlag()
    {
        // The flag is set first, so the check shows the close-form action does not clear it.
        FormPrompts::setFormOpened(*m_window, true);
        m_window->findChild<QAction *>(QStringLiteral("mnucloseformtag"))->trigger();
        QVERIFY(FormPrompts::formOpened(*m_window));
    }
};

int main(int argc, char *argv[])
{
    // initMain runs before the QApplication is built; qExec then runs each private slot once per
    // row of its data.
    TestSupport::initMain();
    QApplication app(argc, argv);
    DirectInsertsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "directinserts_test.moc"
