#pragma once

// A small web server for the tests that fetch pages.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace TestSupport {

// A small web server on 127.0.0.1 with a fixed set of pages, each a
// function that answers on the socket (or keeps silent).
class PageServer : public QObject
{
public:
    // Answers on the socket (or keeps silent); gets the request's head.
    using Page = std::function<void(QTcpSocket *, const QByteArray &request)>;

    PageServer() : PageServer(std::make_unique<QTcpServer>()) {}
    // Serves https with the configuration's certificate and key.
    explicit PageServer(const QSslConfiguration &tls) : PageServer(std::make_unique<QSslServer>())
    {
        static_cast<QSslServer *>(m_server.get())->setSslConfiguration(tls);
    }
    quint16 port() const { return m_server->serverPort(); }
    void add(const QString &path, Page page) { m_pages.insert(path, std::move(page)); }
    int hits(const QString &path) const { return m_hits.value(path); }
    int requests() const { return m_requests; }
    // Every request's method and target, in the order they came.
    QStringList received() const { return m_received; }

    static Page reply(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
    {
        return [=](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        };
    }

private:
    explicit PageServer(std::unique_ptr<QTcpServer> server) : m_server(std::move(server))
    {
        // A secure connection is pending only once its handshake is done.
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
        m_server->listen(QHostAddress::LocalHost);
    }

    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (request->startsWith('\x16')) { // a TLS greeting to a plain server
                socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            if (!request->contains("\r\n\r\n"))
                return;
            const QByteArray head = request->left(request->indexOf("\r\n\r\n"));
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            const QString path = QString::fromLatin1(words.value(1));
            request->clear();
            ++m_requests;
            ++m_hits[path];
            m_received << QString::fromLatin1(words.value(0)) + QLatin1Char(' ') + path;
            const Page page = m_pages.value(path, reply("404 Not Found", "Content-Type: text/html\r\n", "<h1>none</h1>"));
            page(socket, head);
        });
    }

    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Page> m_pages;
    QHash<QString, int> m_hits;
    QStringList m_received;
    int m_requests = 0;
};

// A PageServer in a thread of its own, as a server on another machine is: it
// goes on sending while the program's main thread is busy. Its pages run in
// that thread; the setup adds them there.
class PageServerThread : public QThread
{
public:
    explicit PageServerThread(std::function<void(PageServer &)> setup) : m_setup(std::move(setup)) { start(); }
    ~PageServerThread() override
    {
        quit();
        wait();
    }
    // 0 until the server listens.
    quint16 port() const { return m_port; }

protected:
    void run() override
    {
        PageServer server;
        m_setup(server);
        m_port = server.port();
        exec();
    }

private:
    std::function<void(PageServer &)> m_setup;
    std::atomic<quint16> m_port{0};
};

} // namespace TestSupport
