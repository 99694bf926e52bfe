#include "shell/window/documentcommands.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/editor/sourceeditor.h"
#include "shell/preview/webfetch.h"
#include "tests/support/fixture.h"
#include "tests/support/pageserver.h"
#include "tests/support/webopen.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <QWebEnginePage>

using namespace TestSupport;
using Action = ModalAnswers::Action;

namespace {
// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Writes the piece to the socket again and again, as fast as the other side
// reads, until it goes: a server that never ends its answer.
void keepSending(QTcpSocket *socket, const QByteArray &piece)
{
    const auto feed = [socket, piece] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
            socket->write(piece);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
}

// The most memory this process has held at once since the last reset, in
// bytes; -1 when the system does not tell.
qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

class WebFetchTest : public EditorTestCase
{
    Q_OBJECT
    PageServer m_server;

    // The typed address, with the test's ports put in, through Open From
    // Web Page; the messages it ended with.
    QString openFromWeb(const QString &typed, bool cancel = false)
    {
        return TestSupport::openFromWebPage(m_window.get(), address(typed), cancel);
    }

    QString address(QString text) const
    {
        return text.replace(QStringLiteral("%PORT%"), QString::number(m_server.port()))
            .replace(QStringLiteral("%CLOSED%"), QString::number(closedPort()));
    }

private slots:
    void initTestCase()
    {
        const QByteArray latin("<html><p>caf\xe9 \x80</p></html>");
        m_server.add("/latin", PageServer::reply("200 OK", "Content-Type: text/html; charset=ISO-8859-1\r\n", latin));
        m_server.add("/koi8", PageServer::reply("200 OK", "Content-Type: text/html;charset=\"koi8-r\"\r\n",
                                                 "<p>\xf0\xd2\xc9\xd7\xc5\xd4</p>"));
        m_server.add("/meta", PageServer::reply("200 OK", "Content-Type: text/html\r\n",
                                                 "<html><head><meta charset=\"windows-1252\"></head>\x93q\x94</html>"));
        m_server.add("/utf8", PageServer::reply("200 OK", "Content-Type: text/html\r\n", "<p>caf\xc3\xa9</p>"));
        m_server.add("/raw", PageServer::reply("200 OK", "", "<p>caf\xe9</p>"));
        m_server.add("/moved", PageServer::reply("302 Found", "Location: /utf8\r\n", ""));
        m_server.add("/loop", PageServer::reply("302 Found", "Location: /loop\r\n", ""));
        m_server.add("/error", PageServer::reply("500 Internal Server Error", "", "oops"));
        m_server.add("/stall", [](QTcpSocket *, const QByteArray &) {});
        m_server.add("/stall-after-headers", [](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<html>");
        });
        m_server.add("/declared-huge", [](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(WebFetch::kMaxBodyBytes + 1)
                          + "\r\n\r\n<html>");
        });
        m_server.add("/streamed-huge", [](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            socket->write(QByteArray(WebFetch::kMaxBodyBytes + 4096, 'x'));
            socket->disconnectFromHost();
        });
        const QByteArray utf16 = QByteArray("\xff\xfe<\0p\0>\0\xe9\0\xac\x20<\0/\0p\0>\0", 20);
        m_server.add("/utf16", PageServer::reply("200 OK", "Content-Type: text/html\r\n", utf16));
        m_server.add("/utf16-mislabelled",
                     PageServer::reply("200 OK", "Content-Type: text/html; charset=windows-1252\r\n", utf16));
        m_server.add("/utf16-big-endian", PageServer::reply("200 OK", "", QByteArray("\xfe\xff\0<\0b\0>", 8)));
        for (const char *target : {"ftp://127.0.0.1/page.html", "file:///etc/passwd", "javascript:alert(1)"})
            m_server.add(QStringLiteral("/to-") + QString::fromLatin1(target).section(QLatin1Char(':'), 0, 0),
                         PageServer::reply("302 Found", QByteArray("Location: ") + target + "\r\n", ""));
        // Half of a page, the length of the whole one announced, and the
        // connection closed; compressed when the client accepts it, as
        // servers do.
        const QByteArray whole = "<html><body>" + QByteArray(4000, 'w') + "</body></html>";
        const QByteArray deflated = qCompress(whole).mid(4); // without qCompress's own length
        m_server.add("/cut-short", [=](QTcpSocket *socket, const QByteArray &request) {
            const bool compressed = request.toLower().contains("deflate");
            const QByteArray body = compressed ? deflated : whole;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                          + QByteArray(compressed ? "Content-Encoding: deflate\r\n" : "")
                          + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(body.size() / 2));
            socket->disconnectFromHost();
        });
        m_server.add("/compressed-anyway", PageServer::reply("200 OK", "Content-Encoding: zstd\r\n", deflated));
        m_server.add("/broken-compression", PageServer::reply("200 OK", "Content-Encoding: deflate\r\n", "abcdefghij"));
        m_server.add("/chunked", [](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5;name=value\r\n<p>on\r\n"
                          "7\r\ne</p><p\r\n"
                          "9\r\n>two</p>\n\r\n"
                          "0\r\nX-Trailer: yes\r\n\r\n");
            socket->disconnectFromHost();
        });
        // Headers that never end.
        m_server.add("/endless-headers", [](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 200 OK\r\n");
            auto *timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write("X-Filler: " + QByteArray(1000, 'a') + "\r\n");
            });
            timer->start(1);
        });
        // A body with no length that never ends, as fast as it is read.
        m_server.add("/chunked-endless", [](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
            keepSending(socket, "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n");
        });
    }

    void init()
    {
        WebFetch::setIdleLimitMs(30000);
        EditorTestCase::init();
    }

    void addressToUrl_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::newRow("http kept") << "http://example.com/a" << "http://example.com/a";
        QTest::newRow("https kept") << "HTTPS://example.com/" << "https://example.com/";
        QTest::newRow("no scheme gets http") << "www.example.com/page.html" << "http://www.example.com/page.html";
        QTest::newRow("host and port without scheme") << "localhost:8080/x" << "http://localhost:8080/x";
        QTest::newRow("address and port without scheme") << "127.0.0.1:81" << "http://127.0.0.1:81";
        QTest::newRow("blanks around dropped") << "  example.com  " << "http://example.com";
        QTest::newRow("ftp refused") << "ftp://example.com/file" << "";
        QTest::newRow("file refused") << "file:///etc/passwd" << "";
        QTest::newRow("mailto refused") << "mailto:someone@example.com" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("bad port") << "example.com:99999" << "";
    }
    void addressToUrl()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QString error;
        const QUrl made = WebFetch::addressToUrl(typed, &error);
        if (url.isEmpty()) {
            QVERIFY(!made.isValid());
            QVERIFY(!error.isEmpty());
        } else {
            QCOMPARE(made.toString(), url);
        }
    }

    void decodeBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("header charset") << QByteArray("\xe9") << QByteArray("text/html; charset=windows-1252")
                                        << QByteArray("\xc3\xa9");
        QTest::newRow("Latin-1 read as Windows-1252") << QByteArray("\x80") << QByteArray("text/html; charset=iso-8859-1")
                                                      << QByteArray("\xe2\x82\xac");
        QTest::newRow("header beats meta") << QByteArray("<meta charset=utf-8>\xe9") << QByteArray("text/html; charset=latin1")
                                           << QByteArray("<meta charset=utf-8>\xc3\xa9");
        QTest::newRow("meta charset") << QByteArray("<meta charset=\"ISO-8859-2\">\xb1") << QByteArray("text/html")
                                      << QByteArray("<meta charset=\"ISO-8859-2\">\xc4\x85");
        QTest::newRow("meta http-equiv") << QByteArray("<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=koi8-r'>\xc1")
                                         << QByteArray() << QByteArray("<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=koi8-r'>\xd0\xb0");
        QTest::newRow("nothing declared, UTF-8") << QByteArray("\xc3\xa9") << QByteArray("text/html")
                                                 << QByteArray("\xc3\xa9");
        QTest::newRow("nothing declared, not UTF-8") << QByteArray("\xe9\x99") << QByteArray()
                                                     << QByteArray("\xc3\xa9\xe2\x84\xa2");
        QTest::newRow("unknown charset read as a file") << QByteArray("\xe9") << QByteArray("text/html; charset=x-nonsense")
                                                        << QByteArray("\xc3\xa9");
        QTest::newRow("declared UTF-8 that is not") << QByteArray("a\xff") << QByteArray("text/html; charset=UTF-8")
                                                    << QByteArray("a\xef\xbf\xbd");
        QTest::newRow("UTF-16 mark beats the header") << QByteArray("\xff\xfe\xe9\0", 4)
                                                      << QByteArray("text/html; charset=iso-8859-1") << QByteArray("\xc3\xa9");
        QTest::newRow("UTF-16 big endian mark") << QByteArray("\xfe\xff\0a", 4) << QByteArray() << QByteArray("a");
    }
    void decodeBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, utf8);
        QCOMPARE(WebFetch::decodeBody(body, contentType), utf8);
    }

    void openFromWebPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("idleMs");
        // "wait": the progress window must come up; "cancel": it comes up and
        // is cancelled; empty: it may come up for a slow transfer.
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QByteArray>("source"); // the source text after success
        QTest::addColumn<QString>("failure");   // part of the message when it fails
        const int idle = 30000;
        QTest::newRow("charset from the server") << "http://127.0.0.1:%PORT%/latin" << idle << ""
                                                 << QByteArray("<html><p>caf\xc3\xa9 \xe2\x82\xac</p></html>") << "";
        QTest::newRow("quoted charset from the server") << "http://127.0.0.1:%PORT%/koi8" << idle << ""
                                                        << QByteArray("<p>\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82</p>") << "";
        QTest::newRow("charset from the page") << "http://127.0.0.1:%PORT%/meta" << idle << ""
                                               << QByteArray("<html><head><meta charset=\"windows-1252\"></head>\xe2\x80\x9cq\xe2\x80\x9d</html>") << "";
        QTest::newRow("UTF-8 undeclared") << "http://127.0.0.1:%PORT%/utf8" << idle << "" << QByteArray("<p>caf\xc3\xa9</p>") << "";
        QTest::newRow("Windows-1252 undeclared") << "http://127.0.0.1:%PORT%/raw" << idle << "" << QByteArray("<p>caf\xc3\xa9</p>") << "";
        QTest::newRow("without scheme") << "127.0.0.1:%PORT%/utf8" << idle << "" << QByteArray("<p>caf\xc3\xa9</p>") << "";
        QTest::newRow("redirect followed") << "http://127.0.0.1:%PORT%/moved" << idle << "" << QByteArray("<p>caf\xc3\xa9</p>") << "";
        QTest::newRow("UTF-16 page") << "http://127.0.0.1:%PORT%/utf16" << idle << ""
                                     << QByteArray("<p>\xc3\xa9\xe2\x82\xac</p>") << "";
        QTest::newRow("UTF-16 page labelled otherwise") << "http://127.0.0.1:%PORT%/utf16-mislabelled" << idle << ""
                                                        << QByteArray("<p>\xc3\xa9\xe2\x82\xac</p>") << "";
        QTest::newRow("UTF-16 big endian page") << "http://127.0.0.1:%PORT%/utf16-big-endian" << idle << ""
                                                << QByteArray("<b>") << "";
        QTest::newRow("redirect to ftp") << "http://127.0.0.1:%PORT%/to-ftp" << idle << "" << QByteArray()
                                         << "redirects to ftp://127.0.0.1/page.html, which is not a web address";
        QTest::newRow("redirect to a local file") << "http://127.0.0.1:%PORT%/to-file" << idle << "" << QByteArray()
                                                  << "redirects to file:///etc/passwd, which is not a web address";
        QTest::newRow("redirect to a script") << "http://127.0.0.1:%PORT%/to-javascript" << idle << "" << QByteArray()
                                              << "which is not a web address (http or https)";
        QTest::newRow("body cut short") << "http://127.0.0.1:%PORT%/cut-short" << idle << "" << QByteArray()
                                        << "closed the connection before the page was sent";
        QTest::newRow("compressed although not asked") << "http://127.0.0.1:%PORT%/compressed-anyway" << idle << ""
                                                       << QByteArray() << "compressed (zstd)";
        QTest::newRow("compression that does not decode") << "http://127.0.0.1:%PORT%/broken-compression" << idle
                                                          << "" << QByteArray() << "compressed (deflate)";
        QTest::newRow("404") << "http://127.0.0.1:%PORT%/nothing-here" << idle << "" << QByteArray() << "404 Not Found";
        QTest::newRow("500") << "http://127.0.0.1:%PORT%/error" << idle << "" << QByteArray() << "500 Internal Server Error";
        QTest::newRow("endless redirects") << "http://127.0.0.1:%PORT%/loop" << idle << "" << QByteArray() << "more than 10";
        QTest::newRow("refused connection") << "http://127.0.0.1:%CLOSED%/" << idle << "" << QByteArray() << "refused";
        QTest::newRow("unknown host") << "http://no-such-host.invalid/" << idle << "" << QByteArray() << "could not be found";
        QTest::newRow("TLS failure") << "https://127.0.0.1:%PORT%/utf8" << idle << "" << QByteArray() << "secure connection";
        QTest::newRow("not a web address") << "ftp://127.0.0.1:%PORT%/utf8" << idle << "" << QByteArray() << "http://";
        QTest::newRow("body declared too large") << "http://127.0.0.1:%PORT%/declared-huge" << idle << "" << QByteArray() << "64 MiB";
        QTest::newRow("body too large") << "http://127.0.0.1:%PORT%/streamed-huge" << idle << "" << QByteArray() << "64 MiB";
        QTest::newRow("no answer") << "http://127.0.0.1:%PORT%/stall" << 2000 << "wait" << QByteArray() << "sent nothing";
        QTest::newRow("stalled after the headers")
            << "http://127.0.0.1:%PORT%/stall-after-headers" << 2000 << "wait" << QByteArray() << "sent nothing";
        QTest::newRow("cancelled") << "http://127.0.0.1:%PORT%/stall" << idle << "cancel" << QByteArray() << "cancelled";
        QTest::newRow("chunked page") << "http://127.0.0.1:%PORT%/chunked" << idle << "" << QByteArray("<p>one</p><p>two</p>\n")
                                      << "";
        QTest::newRow("endless headers") << "http://127.0.0.1:%PORT%/endless-headers" << 2000 << "" << QByteArray()
                                         << "sent more than 64 KiB of headers";
        QTest::newRow("endless body without a length") << "http://127.0.0.1:%PORT%/chunked-endless" << idle << ""
                                                       << QByteArray() << "larger than 64 MiB";
    }
    void openFromWebPage()
    {
        QFETCH(QString, typed);
        QFETCH(int, idleMs);
        QFETCH(QString, progress);
        QFETCH(QByteArray, source);
        QFETCH(QString, failure);
        WebFetch::setIdleLimitMs(idleMs);
        typed = address(typed);
        m_editor->SetSourceText(QStringLiteral("<html>before"));
        m_editor->setCaretSelection(1, 2);
        m_window->refreshButton();
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->url(), Preview::previewCopyUrl(), 20000);
        const quint64 writes = m_copies->previewWrites();

        // After the prompt come, in an order that depends on the speed of the
        // transfer, the progress window (for a slow one) and a message (when
        // it fails).
        QPointer<QProgressDialog> progressWindow;
        bool sawProgress = false;
        QStringList messages;
        const Action whicheverComes = [&](QWidget *modal) {
            if (auto *window = qobject_cast<QProgressDialog *>(modal)) {
                sawProgress = true;
                progressWindow = window;
                QCOMPARE(window->windowTitle(), QStringLiteral("Open Web Page"));
                if (progress == QLatin1String("cancel"))
                    pressButton(QStringLiteral("Cancel"))(modal);
                return;
            }
            messages << modal->windowTitle() + QLatin1Char('|') + qobject_cast<QMessageBox *>(modal)->text();
            pressButton(QStringLiteral("OK"))(modal);
        };
        ModalAnswers answers({typeAndOk(typed), whicheverComes, whicheverComes}, 60000);
        m_window->documents()->openFromWebPage();
        QCOMPARE(answers.titles().value(0), QStringLiteral("Open Web Page"));
        QCOMPARE(answers.texts().value(0), QStringLiteral("Please enter in the location of the web page to open."));
        if (!progress.isEmpty())
            QVERIFY(sawProgress);
        QVERIFY(progressWindow.isNull() || !progressWindow->isVisible());

        if (!failure.isEmpty()) {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().startsWith(QStringLiteral("Open Web Page|")), qPrintable(messages.first()));
            QVERIFY2(messages.first().contains(failure), qPrintable(messages.first()));
            QCOMPARE(m_editor->text(), QStringLiteral("<html>before"));
            QCOMPARE(m_editor->selectionLength(), 2);
            QCOMPARE(m_copies->previewWrites(), writes);
            QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
            return;
        }
        QCOMPARE(messages, QStringList());
        QCOMPARE(m_editor->sourceBytes(), source);
        QCOMPARE(m_editor->caretPosition(), 0);
        QCOMPARE(m_folder->read(QStringLiteral("tempfile.tsd")), source + "\r\n");
        // The preview shows the address itself, not the preview copy.
        QString error;
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->page()->requestedUrl().adjusted(QUrl::StripTrailingSlash),
                                  WebFetch::addressToUrl(typed, &error).adjusted(QUrl::StripTrailingSlash), 20000);
    }

    void endlessHeadersEndWithTheConnectionClosed_data()
    {
        QTest::addColumn<int>("everyMs"); // a header line of a kilobyte this often; 0: as fast as it is read
        QTest::addColumn<QString>("reason"); // the progress window, when it comes, is cancelled
        QTest::newRow("as fast as read: the cap") << 0 << "sent more than 64 KiB of headers";
        QTest::newRow("slowly: cancelled") << 50 << "The transfer was cancelled.";
    }
    void endlessHeadersEndWithTheConnectionClosed()
    {
        QFETCH(int, everyMs);
        QFETCH(QString, reason);
        // Headers that never end, from a server that does not wait for
        // this program's main thread.
        std::atomic<bool> connected = false;
        PageServerThread server([&](PageServer &pages) {
            pages.add("/endless-headers", [&](QTcpSocket *socket, const QByteArray &) {
                connected = true;
                QObject::connect(socket, &QTcpSocket::disconnected, [&] { connected = false; });
                socket->write("HTTP/1.1 200 OK\r\n");
                const QByteArray line = "X-Filler: " + QByteArray(1000, 'a') + "\r\n";
                if (everyMs == 0) {
                    keepSending(socket, line);
                    return;
                }
                auto *timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket, line] { socket->write(line); });
                timer->start(everyMs);
            });
        });
        QVERIFY(waitFor([&] { return server.port() != 0; }));
        const QString page = QStringLiteral("http://127.0.0.1:%1/endless-headers").arg(server.port());
        const QString message = openFromWeb(page, true);
        QVERIFY2(message.startsWith(QStringLiteral("Could not open the web page %1.\n").arg(page)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The server sees its connection closed, and stops sending.
        QVERIFY(waitFor([&] { return !connected; }));
    }

    void bodyWithoutLengthIsHeldNoLargerThanTheCap()
    {
        PageServerThread server([](PageServer &pages) {
            pages.add("/chunked-endless", [](QTcpSocket *socket, const QByteArray &) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
                keepSending(socket, "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n");
            });
        });
        QVERIFY(waitFor([&] { return server.port() != 0; }));
        if (!resetPeakMemory() || peakMemory() < 0)
            QSKIP("this system does not tell the peak memory of a process");
        const qint64 before = peakMemory();
        const QString page = QStringLiteral("http://127.0.0.1:%1/chunked-endless").arg(server.port());
        QCOMPARE(openFromWeb(page),
                 QStringLiteral("Could not open the web page %1.\nThe page is larger than 64 MiB and was not opened.")
                     .arg(page));
#ifdef __SANITIZE_ADDRESS__
        QSKIP("the address sanitizer keeps freed memory aside; the peak says nothing here");
#endif
        const qint64 grown = peakMemory() - before;
        qInfo("peak growth while refusing the page: %lld MiB", grown >> 20);
        QVERIFY2(grown < WebFetch::kMaxBodyBytes * 3 / 2,
                 qPrintable(QStringLiteral("the process grew by %1 MiB at its peak").arg(grown >> 20)));
    }

    void cancelledOrEmptyPromptDoesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("typed");
        QTest::newRow("cancelled") << true << "http://127.0.0.1/";
        QTest::newRow("empty") << false << "";
        QTest::newRow("blanks only") << false << "   ";
    }
    void cancelledOrEmptyPromptDoesNothing()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, typed);
        m_editor->SetSourceText(QStringLiteral("<html>before"));
        const quint64 writes = m_copies->previewWrites();
        const int requests = m_server.requests();
        // A second answer would catch a message that should not come.
        ModalAnswers answers({cancel ? pressCancel() : typeAndOk(typed), pressButton(QStringLiteral("OK"))}, 3000);
        m_window->documents()->openFromWebPage();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(m_editor->text(), QStringLiteral("<html>before"));
        QCOMPARE(m_copies->previewWrites(), writes);
        QCOMPARE(m_server.requests(), requests);
    }

    void reloadAfterwardsFetchesTheWebPageAgain()
    {
        ModalAnswers answers({typeAndOk(address(QStringLiteral("http://127.0.0.1:%PORT%/utf8")))});
        m_window->documents()->openFromWebPage();
        QVERIFY(answers.allAnswered());
        QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->title().isEmpty(), false, 10000);
        const int hits = m_server.hits(QStringLiteral("/utf8"));
        m_preview->ReloadShownPage();
        QTRY_VERIFY_WITH_TIMEOUT(m_server.hits(QStringLiteral("/utf8")) > hits, 20000);
        QCOMPARE(m_preview->url().path(), QStringLiteral("/utf8"));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    WebFetchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webfetch_test.moc"
