#include "shell/window/documentcommands.h"
#include "shell/mainwindow.h"
#include "shell/editor/sourceeditor.h"
#include "shell/preview/preview.h"
#include "shell/preview/webfetch.h"
#include "tests/support/fixture.h"
#include "tests/support/pageserver.h"
#include "tests/support/webopen.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <brotli/encode.h>
#include <zlib.h>

using namespace TestSupport;
using Action = ModalAnswers::Action;

// How Open From Web Page reaches a page: through the proxies the
// environment names, with compressed bodies, with the cookies a site sets
// on the way, and with a name and password over https.
namespace {
const char *const kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                       "no_proxy",   "NO_PROXY"};

// Deflated in a gzip wrapper (gzip) or a zlib one (HTTP's deflate).
QByteArray zipped(const QByteArray &data, bool gzipWrapper)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzipWrapper ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray brotlied(const QByteArray &data)
{
    size_t size = BrotliEncoderMaxCompressedSize(size_t(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, size_t(data.size()),
                          reinterpret_cast<const uint8_t *>(data.constData()), &size,
                          reinterpret_cast<uint8_t *>(out.data()));
    out.resize(qsizetype(size));
    return out;
}

// The value of a header field of a request's head, or a null array.
QByteArray field(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// Sets environment variables for as long as it lives.
class ScopedEnvironment
{
public:
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    void set(const QByteArray &name, const QByteArray &value)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData()) : QByteArray());
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> m_saved;
};

// Passes the bytes between the two sockets both ways until either closes.
void pipe(QTcpSocket *a, QTcpSocket *b)
{
    for (auto [from, to] : {std::pair(a, b), std::pair(b, a)}) {
        QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
        QObject::connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
    }
}
} // namespace

class WebFetchTransportTest : public EditorTestCase
{
    Q_OBJECT
    PageServer m_server;
    PageServer m_proxy;
    std::unique_ptr<PageServer> m_secure;
    QTemporaryDir m_certificates;
    QHash<QString, QByteArray> m_heads; // the last request's head, by page
    int m_cookieless = 0;
    QList<QByteArray> m_previewSignIns; // the preview's requests for the members' page: their sign-in              // the program's requests for the cookie page that brought none

    // The typed address, with the test's ports put in, through Open From
    // Web Page; the messages it ended with.
    QString openFromWeb(const QString &typed)
    {
        return TestSupport::openFromWebPage(m_window.get(), address(typed));
    }

    QString address(QString text) const
    {
        return text.replace(QStringLiteral("%PORT%"), QString::number(m_server.port()))
            .replace(QStringLiteral("%SECURE%"), QString::number(m_secure->port()))
            .replace(QStringLiteral("%PROXY%"), QString::number(m_proxy.port()));
    }

    QString certificate(const QString &name) const { return m_certificates.filePath(name + QStringLiteral(".pem")); }

    // Has the program trust the named certificate alone, through the
    // variable; the other one is unset.
    void trust(ScopedEnvironment &environment, const QByteArray &variable, const QString &name) const
    {
        environment.set("CURL_CA_BUNDLE", QByteArray());
        environment.set("SSL_CERT_FILE", QByteArray());
        environment.set(variable, certificate(name).toLocal8Bit());
    }

    // A certificate for 127.0.0.1, signed by itself, and its key.
    bool makeCertificate(const QString &name)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), m_certificates.filePath(name + QStringLiteral(".key")),
                       QStringLiteral("-out"), certificate(name)});
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    }

    // Every page records the head of the request it answers.
    void add(PageServer &server, const QString &path, const PageServer::Page &page)
    {
        server.add(path, [this, path, page](QTcpSocket *socket, const QByteArray &head) {
            m_heads[path] = head;
            page(socket, head);
        });
    }

    static QByteArray page(const QByteArray &text) { return "<html><body>" + text + "</body></html>"; }

private slots:
    void initTestCase()
    {
        // The test decides which proxies there are.
        for (const char *variable : kProxyVariables)
            qunsetenv(variable);
        QVERIFY(m_certificates.isValid());
        QVERIFY(makeCertificate(QStringLiteral("server")));
        QVERIFY(makeCertificate(QStringLiteral("other")));
        QFile keyFile(m_certificates.filePath(QStringLiteral("server.key")));
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate::fromPath(certificate(QStringLiteral("server"))).value(0));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
        m_secure = std::make_unique<PageServer>(tls);

        const QByteArray whole = page(QByteArray(4000, 'w'));
        const QByteArray huge(WebFetch::kMaxBodyBytes + (1 << 20), ' ');
        const struct
        {
            const char *path;
            const char *coding;
            QByteArray body;
        } coded[] = {{"/gzip", "gzip", zipped(whole, true)},
                     {"/deflate", "deflate", zipped(whole, false)},
                     {"/brotli", "br", brotlied(whole)},
                     {"/gzip-bomb", "gzip", zipped(huge, true)},
                     {"/deflate-bomb", "deflate", zipped(huge, false)},
                     {"/brotli-bomb", "br", brotlied(huge)}};
        // Compressed whatever was asked, so that a client that cannot
        // decode the body is seen to fail.
        for (const auto &c : coded) {
            QVERIFY(c.body.size() < 1 << 20);
            add(m_server, QString::fromLatin1(c.path),
                PageServer::reply("200 OK", "Content-Type: text/html\r\nContent-Encoding: " + QByteArray(c.coding) + "\r\n",
                                  c.body));
        }

        add(m_server, QStringLiteral("/direct"), PageServer::reply("200 OK", "", page("direct")));
        // What a proxy is asked for: a whole address, or a tunnel to the
        // secure server.
        add(m_proxy, QStringLiteral("http://www.example.invalid/page"),
            PageServer::reply("200 OK", "Content-Type: text/html\r\n", page("from the proxy")));
        add(m_proxy, QStringLiteral("127.0.0.1:%1").arg(m_secure->port()), [this](QTcpSocket *socket, const QByteArray &) {
            // From here on the bytes are the secure connection's, not requests.
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            auto *upstream = new QTcpSocket(socket);
            QObject::connect(upstream, &QTcpSocket::connected, socket, [socket, upstream] {
                pipe(socket, upstream);
                socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            });
            upstream->connectToHost(QHostAddress::LocalHost, m_secure->port());
        });

        // A site that sends a visitor without its cookie back to the same
        // page with one.
        add(m_server, QStringLiteral("/cookie"), [this](QTcpSocket *socket, const QByteArray &head) {
            if (field(head, "cookie").contains("visited=yes")) {
                PageServer::reply("200 OK", "Content-Type: text/html\r\n", page("welcome back"))(socket, head);
                return;
            }
            // The preview asks for the page too, with cookies of its own.
            if (field(head, "user-agent").contains("Tagsmith/"))
                ++m_cookieless;
            PageServer::reply("302 Found", "Set-Cookie: visited=yes; Path=/\r\nLocation: /cookie\r\n", "")(socket, head);
        });

        // Tells who the visitor said it is.
        const PageServer::Page whoami = [](QTcpSocket *socket, const QByteArray &head) {
            const QByteArray authorization = field(head, "authorization");
            PageServer::reply("200 OK", "Content-Type: text/html\r\n",
                              page(authorization.isNull() ? "nobody" : authorization))(socket, head);
        };
        add(m_server, QStringLiteral("/whoami"), whoami);
        // Asks the preview, not the program's fetch, to sign in; notes what
        // the preview sent.
        m_server.add(QStringLiteral("/members"), [this](QTcpSocket *socket, const QByteArray &head) {
            const QByteArray authorization = field(head, "authorization");
            if (field(head, "user-agent").contains("Tagsmith/")) {
                PageServer::reply("200 OK", "Content-Type: text/html\r\n", page("members"))(socket, head);
                return;
            }
            m_previewSignIns << authorization;
            PageServer::reply(authorization.isNull() ? "401 Unauthorized" : "200 OK",
                              "Content-Type: text/html\r\nWWW-Authenticate: Basic realm=\"members\"\r\n",
                              page("members"))(socket, head);
        });
        add(*m_secure, QStringLiteral("/whoami"), whoami);
        add(*m_secure, QStringLiteral("/secure"), PageServer::reply("200 OK", "", page("secure")));
    }

    void init()
    {
        m_heads.clear();
        EditorTestCase::init();
    }

    void proxiesFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("variable"); // set to the test's proxy
        QTest::addColumn<QByteArray>("noProxy");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("proxied"); // what the proxy was asked for
        const QString tunnel = QStringLiteral("CONNECT 127.0.0.1:%SECURE%");
        QTest::newRow("http_proxy") << QByteArray("http_proxy") << QByteArray() << "http://www.example.invalid/page"
                                    << page("from the proxy") << QStringList{"GET http://www.example.invalid/page"};
        QTest::newRow("https_proxy tunnels to the server")
            << QByteArray("https_proxy") << QByteArray() << "https://127.0.0.1:%SECURE%/secure" << page("secure")
            << QStringList{tunnel};
        QTest::newRow("no_proxy goes direct") << QByteArray("http_proxy") << QByteArray("127.0.0.1")
                                              << "http://127.0.0.1:%PORT%/direct" << page("direct") << QStringList();
        QTest::newRow("http_proxy is not for https")
            << QByteArray("http_proxy") << QByteArray() << "https://127.0.0.1:%SECURE%/secure" << page("secure")
            << QStringList();
    }
    void proxiesFromTheEnvironment()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, noProxy);
        QFETCH(QString, typed);
        QFETCH(QByteArray, source);
        QFETCH(QStringList, proxied);
        ScopedEnvironment environment;
        environment.set(variable, address(QStringLiteral("http://127.0.0.1:%PROXY%")).toLatin1());
        environment.set("no_proxy", noProxy);
        trust(environment, "CURL_CA_BUNDLE", QStringLiteral("server"));
        const QStringList before = m_proxy.received();
        QCOMPARE(openFromWeb(typed), QString());
        QCOMPARE(m_editor->sourceBytes(), source);
        QCOMPARE(m_proxy.received().mid(before.size()), address(proxied.join(QLatin1Char('\n'))).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }

    void compressedBodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("failure");
        QTest::newRow("gzip") << "/gzip" << page(QByteArray(4000, 'w')) << "";
        QTest::newRow("deflate") << "/deflate" << page(QByteArray(4000, 'w')) << "";
        QTest::newRow("brotli") << "/brotli" << page(QByteArray(4000, 'w')) << "";
        // Less than a megabyte on the wire, more than the cap decoded.
        QTest::newRow("gzip bomb") << "/gzip-bomb" << QByteArray() << "The page is larger than 64 MiB and was not opened.";
        QTest::newRow("deflate bomb") << "/deflate-bomb" << QByteArray() << "The page is larger than 64 MiB and was not opened.";
        QTest::newRow("brotli bomb") << "/brotli-bomb" << QByteArray() << "The page is larger than 64 MiB and was not opened.";
    }
    void compressedBodies()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, source);
        QFETCH(QString, failure);
        m_editor->SetSourceText(QStringLiteral("<html>before"));
        const QString typed = address(QStringLiteral("http://127.0.0.1:%PORT%") + path);
        const QString message = openFromWeb(typed);
        QCOMPARE(field(m_heads.value(path), "accept-encoding"), QByteArray("gzip, deflate, br"));
        if (failure.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(m_editor->sourceBytes(), source);
        } else {
            QCOMPARE(message, QStringLiteral("Could not open the web page %1.\n").arg(typed) + failure);
            QCOMPARE(m_editor->text(), QStringLiteral("<html>before"));
        }
    }

    void cookiesAreKeptForOneFetchAcrossItsRedirects()
    {
        const int before = m_cookieless;
        for (int fetch = 1; fetch <= 2; ++fetch) {
            m_editor->SetSourceText(QStringLiteral("<html>before"));
            QCOMPARE(openFromWeb(QStringLiteral("http://127.0.0.1:%PORT%/cookie")), QString());
            QCOMPARE(m_editor->sourceBytes(), page("welcome back"));
            // Each fetch starts without the cookie of the one before.
            QCOMPARE(m_cookieless - before, fetch);
        }
        // The cookie was never written down.
        for (const QString &folder : {m_folder->path(), m_folder->settingsFolder()}) {
            QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                QVERIFY2(!file.readAll().contains("visited=yes"), qPrintable(file.fileName()));
            }
        }
    }

    void nameAndPasswordInTheAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("variable"); // names the certificate trusted
        QTest::addColumn<QString>("trusted");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("failure");
        const QByteArray bundle = "CURL_CA_BUNDLE";
        QTest::newRow("sent over https") << "https://user:secret@127.0.0.1:%SECURE%/whoami" << bundle << "server"
                                         << page("Basic " + QByteArray("user:secret").toBase64()) << "";
        QTest::newRow("trusted through SSL_CERT_FILE")
            << "https://user:secret@127.0.0.1:%SECURE%/whoami" << QByteArray("SSL_CERT_FILE") << "server"
            << page("Basic " + QByteArray("user:secret").toBase64()) << "";
        QTest::newRow("not sent over http") << "http://user:secret@127.0.0.1:%PORT%/whoami" << bundle << "server"
                                            << page("nobody") << "";
        QTest::newRow("none given") << "https://127.0.0.1:%SECURE%/whoami" << bundle << "server" << page("nobody") << "";
        QTest::newRow("certificate not trusted") << "https://user:secret@127.0.0.1:%SECURE%/whoami" << bundle << "other"
                                                 << QByteArray() << "A secure connection to 127.0.0.1:%SECURE% could not be made";
    }
    void nameAndPasswordInTheAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, variable);
        QFETCH(QString, trusted);
        QFETCH(QByteArray, source);
        QFETCH(QString, failure);
        ScopedEnvironment environment;
        trust(environment, variable, trusted);
        m_editor->SetSourceText(QStringLiteral("<html>before"));
        const int requests = m_secure->requests();
        const QString message = openFromWeb(typed);
        QVERIFY2(!message.contains(QStringLiteral("secret")), qPrintable(message));
        if (failure.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(m_editor->sourceBytes(), source);
        } else {
            QVERIFY2(message.contains(address(failure)), qPrintable(message));
            QCOMPARE(m_editor->text(), QStringLiteral("<html>before"));
            // Nothing was asked of a server that could not show who it is.
            QCOMPARE(m_secure->requests(), requests);
        }
    }

    // The preview shows the live page, but not with the name and password
    // in its address: its script would read them there, and the engine
    // would send them over plain http to a server that asks.
    void previewIsNotSignedInOverHttp()
    {
        m_previewSignIns.clear();
        QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
        QCOMPARE(openFromWeb(QStringLiteral("http://user:secret@127.0.0.1:%PORT%/members")), QString());
        QCOMPARE(m_editor->sourceBytes(), page("members"));
        QVERIFY(loaded.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!m_previewSignIns.isEmpty(), 20000);
        QCOMPARE(m_previewSignIns, QList<QByteArray>{QByteArray()});
        QCOMPARE(m_preview->url().path(), QStringLiteral("/members"));
        QVERIFY2(m_preview->url().userInfo().isEmpty(), qPrintable(m_preview->url().toString()));
    }

    void whereThePreviewSignsIn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("asking");
        QTest::addColumn<bool>("given");
        QTest::newRow("the same https site") << "https://ann:pw@example.org/a.html" << "https://example.org/b" << true;
        QTest::newRow("its port named") << "https://ann:pw@example.org/" << "https://example.org:443/" << true;
        QTest::newRow("plain http") << "http://ann:pw@example.org/" << "http://example.org/" << false;
        QTest::newRow("asked over http") << "https://ann:pw@example.org/" << "http://example.org/" << false;
        QTest::newRow("another site") << "https://ann:pw@example.org/" << "https://example.net/" << false;
        QTest::newRow("another port") << "https://ann:pw@example.org/" << "https://example.org:8443/" << false;
        QTest::newRow("no name typed") << "https://example.org/" << "https://example.org/" << false;
    }
    void whereThePreviewSignsIn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, asking);
        QFETCH(bool, given);
        QCOMPARE(ScriptDialogPage::signInGoesTo(QUrl(typed), QUrl(asking)), given);
    }

    void http2WhereTheServerOffersIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("failure");
        QTest::newRow("page") << "/page.html" << page("two") << "";
        // An HTTP/2 answer has no reason phrase.
        QTest::newRow("missing page") << "/missing.html" << QByteArray() << "The server answered 404.";
    }
    void http2WhereTheServerOffersIt()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, source);
        QFETCH(QString, failure);
        // A server that speaks HTTP/2 alone, over TLS.
        const QString nghttpd = QStandardPaths::findExecutable(QStringLiteral("nghttpd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (nghttpd.isEmpty())
            QSKIP("nghttpd (Debian's nghttp2-server) is not installed");
        QTemporaryDir site;
        QVERIFY(writeFile(site.filePath(QStringLiteral("page.html")), page("two")));
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString port = QString::number(probe.serverPort());
        probe.close();
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(nghttpd, {QStringLiteral("-v"), QStringLiteral("-a"), QStringLiteral("127.0.0.1"), QStringLiteral("-d"),
                               site.path(), port, m_certificates.filePath(QStringLiteral("server.key")),
                               certificate(QStringLiteral("server"))});
        QVERIFY(server.waitForStarted(30000));
        QVERIFY(waitFor(
            [&] {
                QTcpSocket knock;
                knock.connectToHost(QHostAddress::LocalHost, quint16(port.toUInt()));
                return knock.waitForConnected(1000);
            },
            30000));
        ScopedEnvironment environment;
        trust(environment, "CURL_CA_BUNDLE", QStringLiteral("server"));
        m_editor->SetSourceText(QStringLiteral("<html>before"));
        const QString typed = QStringLiteral("https://127.0.0.1:%1%2").arg(port, path);
        const QString message = openFromWeb(typed);
        if (failure.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(m_editor->sourceBytes(), source);
        } else {
            QCOMPARE(message, QStringLiteral("Could not open the web page %1.\n").arg(typed) + failure);
        }
        // The server took the request as an HTTP/2 one.
        QByteArray log;
        QVERIFY(waitFor(
            [&] {
                log += server.readAll();
                return log.contains(":path: " + path.toLatin1());
            },
            30000));
        server.kill();
        server.waitForFinished(30000);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    WebFetchTransportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webfetchtransport_test.moc"
