// The page the wizard builds, with its survey form, in a real browser engine
// that posts the form to a CGI location on this machine.
#include "tests/wizard/wizardrun.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace TestSupport;

namespace {
// A CGI location that keeps every request made to it and thanks the sender.
class SurveyServer : public QObject
{
public:
    // One request as parsed by read(): method and path from the request line, the Content-Type
    // value, and exactly Content-Length bytes of body.
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
    };

    // Listening on loopback with no port given lets the system pick a free one. url() reports that
    // port.
    SurveyServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so this loop takes
            // all of them.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // Each socket deletes itself once the peer or read() closes the connection.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    // The path here is the only one that read() answers with 200. The port is the one chosen at
    // listen.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/cgi-bin/survey").arg(m_server.serverPort()); }
    const QList<Request> &requests() const { return m_requests; }
    // Returns the first POST recorded, or null until one arrives. The test polls this until it is
    // non-null.
    const Request *post() const
    {
        for (const Request &r : m_requests) {
            if (r.method == "POST")
                return &r;
        }
        return nullptr;
    }

private:
    // A request can arrive over several readyRead signals, so bytes pile up per socket until
    // parsing can succeed. For example, if the blank line starts at index 100 and Content-Length
    // is 35, parsing waits until the buffer holds 100 + 4 + 35 = 139 bytes.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Lines are split on LF only; trimming removes the CR that HTTP puts before it.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        // "POST /cgi-bin/survey HTTP/1.1" gives the method POST and the path /cgi-bin/survey.
        // value() returns empty for parts that are missing.
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        qsizetype length = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // Header names are compared in lower case because HTTP header names ignore case.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "content-type")
                request.contentType = value;
        }
        // The body is incomplete, so the buffer is kept for the next readyRead.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        m_buffers.remove(socket);
        m_requests << request;
        // Every complete request is recorded, but only a POST to the survey path gets 200 and the
        // "Thank you" page the test waits for. Anything else, such as a stray GET, gets 404.
        const bool survey = request.method == "POST" && request.path == "/cgi-bin/survey";
        const QByteArray body = survey ? "<html><head><title>Thank you</title></head></html>" : "not here";
        socket->write((survey ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + QByteArray("Content-Type: text/html\r\nConnection: close\r\nContent-Length: ")
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closing matches the "Connection: close" header, so the engine does not wait for more
        // data on this socket.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Unparsed bytes, one buffer per socket, kept until that socket's request is complete.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Complete requests in the order they finished.
    QList<Request> m_requests;
};

// A browser page that keeps the errors its scripts report.
class WatchedPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    // One entry per error-level console message, with its line. Warnings and lower levels are
    // dropped.
    QStringList errors;

protected:
    // Called by the engine for every console message. The source id is ignored.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &) override
    {
        if (level == ErrorMessageLevel)
            errors << QStringLiteral("%1 (line %2)").arg(message).arg(line);
    }
};

// Runs a script in the page and waits for its result.
QVariant runScript(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    // runJavaScript returns at once, and the callback later sets the result and the flag.
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    // If waitFor gives up, the result stays a null QVariant, so toInt() gives 0 and toString()
    // gives empty text.
    waitFor([&] { return done; }, 20000);
    return result;
}

// The fields of a form body ("name=value&..."), decoded, in their order.
QList<QPair<QString, QString>> formFields(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    for (QByteArray pair : body.split('&')) {
        // The plus sign becomes a space before percent decoding, so an encoded "%2B" still comes
        // out as a plus. For example, "a+b%2B1" decodes to "a b+1".
        pair.replace('+', ' ');
        const qsizetype equals = pair.indexOf('=');
        fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)))});
    }
    return fields;
}

// Types into a field of the page one character at a time, each one
// announced to the page as typed input.
const QString kTypeScript = QStringLiteral(R"(
(function (name, text) {
    var field = document.getElementsByName(name)[0];
    field.focus();
    for (var i = 0; i < text.length; ++i) {
        field.value += text[i];
        field.dispatchEvent(new InputEvent('input', {bubbles: true, data: text[i], inputType: 'insertText'}));
    }
    field.dispatchEvent(new Event('change', {bubbles: true}));
    return field.value;
})(%1, %2)
)");

// Makes a single-quoted script literal. Backslashes are doubled first so that the escapes added
// after them stay single. For example, it's becomes 'it\'s' and a line break becomes \n. Double
// quotes need no escape inside single quotes.
QString jsString(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("'"), QLatin1String("\\'"))
        .replace(QLatin1String("\n"), QLatin1String("\\n"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

class SurveyClientTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    // Runs the wizard with a survey pointing at the local server, loads the preview copy in the
    // browser engine, and fills and submits the form. It then checks the posted body and the reply
    // page.
    void surveyPostsItsFields()
    {
        // The server is created first so that its URL, including the chosen port, can be typed
        // into txtcgi on Form25.
        SurveyServer server;
        trigger(QStringLiteral("mnucreatehomepage"));
        // Only these three pages get input; every other page is passed with its fields as they
        // open.
        const PageActions actions{
            {"Form13", {typeInto("txtheader", "Welcome")}},
            {"Form25", {clickOn("Check1"), typeInto("txtcgi", server.url())}},
            {"Form30", {typeInto("txtcopyright", "(c) Me")}},
        };
        // The wizard must pass every page of the chain in order.
        QCOMPARE(runThroughWizard(actions), allWizardPages());
        // The editor text must hold the server URL as the form action, with the post method.
        QVERIFY(m_editor->text().contains("<form action = '" + server.url() + "' method = 'post'>"));

        QWebEngineView view;
        // Parenting the page to the view frees it when the view is destroyed.
        auto *page = new WatchedPage(&view);
        // As a browser does with a page opened from disk, let it post to the
        // web; the engine's default keeps local pages off the network.
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        view.setPage(page);
        view.resize(800, 600);
        view.show();
        // The spy is made before load so that an early loadFinished is not missed.
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->load(Preview::previewCopyUrl());
        QVERIFY(waitFor([&] { return !loaded.isEmpty(); }, 20000));
        // The signal's argument is true only when the load succeeded.
        QVERIFY(loaded.first().first().toBool());
        // Exactly one Username field shows the survey form was written once.
        QCOMPARE(runScript(page, QStringLiteral("document.getElementsByName('Username').length")).toInt(), 1);
        QVERIFY2(page->errors.isEmpty(), qPrintable(page->errors.join(QLatin1Char('\n'))));

        const QList<QPair<QString, QString>> typed{
            {"Username", "Ada Lovelace"},
            {"Useremail", "ada@example.com"},
            {"Usercomments", "A fine page.\nMore & more: 1+1=2, 100% \"sure\""},
        };
        // Reading back each value shows that jsString carried the quotes, ampersand, percent sign
        // and line break into the field unchanged.
        for (const auto &[name, text] : typed)
            QCOMPARE(runScript(page, kTypeScript.arg(jsString(name), jsString(text))).toString(), text);
        // Ending with true gives the script a plain result instead of whatever click returns.
        runScript(page, QStringLiteral("document.getElementsByName('Userclickedsubmit_ignore')[0].click(); true"));
        QVERIFY(waitFor([&] { return server.post(); }, 20000));

        const SurveyServer::Request *post = server.post();
        QCOMPARE(post->path, QByteArray("/cgi-bin/survey"));
        // This is the encoding a form uses when it names none, and it is what formFields expects
        // to decode.
        QCOMPARE(post->contentType, QByteArray("application/x-www-form-urlencoded"));
        // A text area sends its line breaks as CR LF.
        const QList<QPair<QString, QString>> expected{
            {"Username", "Ada Lovelace"},
            {"Useremail", "ada@example.com"},
            {"Usercomments", "A fine page.\r\nMore & more: 1+1=2, 100% \"sure\""},
            {"Userclickedsubmit_ignore", "Submit"},
        };
        // The clicked submit button is sent as a field too, after the three typed fields, which
        // keep their order in the document.
        QCOMPARE(formFields(post->body), expected);
        // The engine navigates to the server's reply, so the page title changes only after the
        // POST has been answered.
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Thank you"), 20000);
        // Submitting must not add script errors either.
        QVERIFY2(page->errors.isEmpty(), qPrintable(page->errors.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char **argv)
{
    TestSupport::initMain();
    // QApplication, not QGuiApplication, is needed because the test shows a QWebEngineView widget.
    QApplication app(argc, argv);
    SurveyClientTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "surveyclient_test.moc"
