/*
 * Fetches one web page over HTTP/1.1 on a raw TCP or TLS socket and returns it as UTF-8 text.
 * fetch() runs a nested event loop around a chain of Exchange objects, one per request, and
 * follows redirects itself. Each Exchange parses the answer's head, then reads a body of known
 * length, a chunked body, or one that runs until the close; it calls back on each read and once at
 * its end. An idle timer, restarted on every read, and a progress dialog shown after half a second
 * can stop the loop. decodeBody then picks the charset from a byte order mark, the Content-Type or
 * a meta tag.
 */
#include "shell/webfetch.h"

#include "shell/textfile.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

namespace {
// Shared by every fetch and read once when a fetch starts, so a change through setIdleLimitMs
// applies to the next fetch, not to one already running.
int g_idleLimitMs = 30000;

// A fetch that ends sooner never shows the progress window.
constexpr int kProgressDelayMs = 500;
constexpr qsizetype kMaxHeaderBytes = WebFetch::kMaxHeaderBytes;

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    // The value may be quoted and spaced: "text/html; Charset = \"UTF-8\"" yields utf-8,
    // lower-cased so it can be compared with the labels below.
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([^\"';\\s]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

// Labels that browsers read as Windows-1252, whose decoder is the one files
// use too.
bool meansWindows1252(const QByteArray &charset)
{
    // Labels are matched whole and exactly after the caller lower-cases them, so "Latin1" matches
    // but "latin-1" does not.
    static const QByteArray labels[] = {"windows-1252", "cp1252",   "x-cp1252",   "iso-8859-1", "iso8859-1",
                                        "iso_8859-1",   "latin1",   "l1",         "us-ascii",   "ascii",
                                        "ansi_x3.4-1968", "cp819",  "ibm819",     "iso-ir-100"};
    for (const QByteArray &label : labels)
        if (charset == label)
            return true;
    return false;
}

QString hostOf(const QUrl &url)
{
    return url.port() >= 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

QString notAWebServer(const QUrl &url)
{
    return QStringLiteral("The server %1 did not answer as a web server does; the page was not opened.").arg(hostOf(url));
}

QString tooLarge()
{
    // Shifting the cap in bytes right by 20 gives whole MiB, rounded down.
    return QStringLiteral("The page is larger than %1 MiB and was not opened.").arg(WebFetch::kMaxBodyBytes >> 20);
}

// One request for a page and its answer, over a connection of its own, read
// as it arrives: nothing but the page itself (up to the cap) and a line or
// a head of the answer is ever held. It ends once, with the page, a
// redirect or a failure; a failure, like abort(), closes the connection at
// once.
class Exchange
{
public:
    struct End
    {
        // Starts as Failure, so an End read before the exchange has finished reports no page.
        enum class Kind { Page, Redirect, Failure } kind = Kind::Failure;
        QString failure;     // why, in the user's words
        QByteArray location; // of a redirect, as the server sent it
        QByteArray body;
        QByteArray contentType;
    };
    // onData: bytes came in; onEnd: the exchange is over.
    Exchange(const QUrl &url, std::function<void()> onData, std::function<void()> onEnd)
        : m_url(url), m_onData(std::move(onData)), m_onEnd(std::move(onEnd))
    {
        // The scheme decides both the socket type and the default port below; addressToUrl and the
        // redirect check let only http and https reach this point.
        const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        QTcpSocket *socket = secure ? new QSslSocket : new QTcpSocket;
        // The socket is owned here. Its signals are connected with the socket as their context, so
        // they stop when the socket is destroyed.
        m_socket.reset(socket);
        // Read from the system no faster than the bytes are dealt with.
        socket->setReadBufferSize(kReadChunk * 4);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { readAvailable(); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [this](QAbstractSocket::SocketError error) { failedWith(error); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { closedByServer(); });
        const QString host = url.host(QUrl::FullyEncoded);
        const quint16 port = quint16(url.port(secure ? 443 : 80));
        if (secure) {
            auto *tls = static_cast<QSslSocket *>(socket);
            // Over TLS the request goes out only after the handshake, never over the bare
            // connection.
            QObject::connect(tls, &QSslSocket::encrypted, tls, [this] { sendRequest(); });
            tls->connectToHostEncrypted(host, port);
        } else {
            QObject::connect(socket, &QTcpSocket::connected, socket, [this] { sendRequest(); });
            socket->connectToHost(host, port);
        }
    }
    // Destroying the exchange also cuts the connection and frees the page held in end().
    ~Exchange() { abort(); }

    bool ended() const { return m_ended; }
    const End &end() const { return m_end; }
    qint64 received() const { return m_received; }

    // Closes the connection now and lets go of everything read.
    void abort()
    {
        if (m_socket) {
            // Disconnecting all of the socket's signals first means the abort raises no error or
            // disconnected callback into an exchange that may already be ended or going away.
            m_socket->disconnect();
            m_socket->abort();
        }
        m_head = QByteArray();
        m_line = QByteArray();
        m_end.body = QByteArray();
    }

private:
    static constexpr qint64 kReadChunk = 64 * 1024;
    static constexpr qsizetype kMaxLine = 4096;

    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailers, Done };
    enum class Length { Known, Chunked, UntilClosed };

    void sendRequest()
    {
        // An IPv6 address contains colons and needs brackets in the Host field: ::1 on port 8080
        // becomes [::1]:8080.
        QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        if (m_url.port() >= 0)
            host += ':' + QByteArray::number(m_url.port());
        QByteArray path = m_url.path(QUrl::FullyEncoded).toLatin1();
        if (path.isEmpty())
            path = "/";
        if (m_url.hasQuery())
            path += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
        // Asked for uncompressed, so that a transfer cut short is seen as
        // such; one answer and the connection closes.
        m_socket->write("GET " + path + " HTTP/1.1\r\nHost: " + host
                        + "\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64) Tagsmith/1.00"
                          "\r\nAccept: text/html,application/xhtml+xml,*/*;q=0.8"
                          "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
    }

    void readAvailable()
    {
        // m_ended is checked on each turn because feed can end the exchange midway; the rest of
        // the socket's buffer is then left unread.
        while (!m_ended && m_socket->bytesAvailable() > 0) {
            const QByteArray chunk = m_socket->read(kReadChunk);
            if (chunk.isEmpty())
                break;
            m_received += chunk.size();
            // Called before the bytes are parsed, so the caller's idle timer restarts even when
            // these bytes end the exchange.
            m_onData();
            feed(chunk.constData(), chunk.size());
        }
    }

    void feed(const char *data, qsizetype size)
    {
        // Each phase takes what belongs to it and the loop carries the rest on. One read may
        // therefore finish the head and start the body, or hold several chunks.
        while (size > 0 && !m_ended) {
            qsizetype used = 0;
            switch (m_phase) {
            case Phase::Head:
                used = feedHead(data, size);
                break;
            case Phase::Body: {
                // With a known length, bytes past that length are not kept; with UntilClosed,
                // everything read belongs to the page.
                used = m_length == Length::Known ? qMin<qint64>(size, m_remaining) : size;
                if (!keep(data, used))
                    return;
                if (m_length == Length::Known && (m_remaining -= used) == 0)
                    finishWithPage();
                break;
            }
            case Phase::ChunkSize:
            case Phase::ChunkDataEnd:
            case Phase::Trailers:
                used = feedLine(data, size);
                break;
            case Phase::ChunkData:
                used = qMin<qint64>(size, m_remaining);
                if (!keep(data, used))
                    return;
                if ((m_remaining -= used) == 0)
                    m_phase = Phase::ChunkDataEnd;
                break;
            case Phase::Done:
                return;
            }
            data += used;
            size -= used;
        }
    }

    // The head of the answer: everything up to the first empty line. Takes
    // what it needs of the bytes and tells how much.
    qsizetype feedHead(const char *data, qsizetype size)
    {
        const qsizetype before = m_head.size();
        // room is what the cap still allows after earlier heads (interim answers count too) and
        // after the part of this head held so far.
        const qsizetype room = kMaxHeaderBytes - m_headBytes - before;
        // At most one byte past the cap is taken: enough to see that the cap was broken, without
        // holding more.
        const qsizetype taken = qMin(size, qMax<qsizetype>(room, 0) + 1);
        m_head.append(data, taken);
        // The empty line may begin in what came before.
        for (qsizetype i = qMax<qsizetype>(before - 2, 0); i < m_head.size(); ++i) {
            if (m_head[i] != '\n')
                continue;
            const qsizetype next = i + 1;
            qsizetype end = -1;
            // Both "\n\n" and "\n\r\n" end the head, so a server that sends bare line feeds is
            // read too.
            if (next < m_head.size() && m_head[next] == '\n')
                end = next + 1;
            else if (next + 1 < m_head.size() && m_head[next] == '\r' && m_head[next + 1] == '\n')
                end = next + 2;
            if (end < 0)
                continue;
            const QByteArray head = m_head.left(end);
            const qsizetype rest = m_head.size() - end;
            m_headBytes += end;
            m_head = QByteArray();
            readHead(head);
            // The bytes after the empty line were appended but are not part of the head. Returning
            // taken minus them hands them back to feed as the start of the body.
            return taken - rest;
        }
        // Reached only when no empty line was found. Because of the one extra byte taken, the
        // total goes past the cap exactly when the head is too long.
        if (m_headBytes + m_head.size() > kMaxHeaderBytes)
            fail(QStringLiteral("The server %1 sent more than %2 KiB of headers without the page; the transfer was "
                                "given up.")
                     .arg(hostOf(m_url))
                     .arg(kMaxHeaderBytes / 1024));
        return taken;
    }

    void readHead(const QByteArray &head)
    {
        QList<QByteArray> lines = head.split('\n');
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        const QByteArray statusLine = lines.value(0);
        const int space = statusLine.indexOf(' ');
        bool ok = false;
        // The three characters after the first space must read as a number: "HTTP/1.1 404 Not
        // Found" gives 404.
        const int code = space > 0 ? statusLine.mid(space + 1, 3).toInt(&ok) : 0;
        if (!statusLine.startsWith("HTTP/") || !ok || code < 100 || code > 999) {
            fail(notAWebServer(m_url));
            return;
        }
        // Adding five skips the space, the three digits and the space after them, leaving the
        // reason phrase, which is used only in messages.
        const QString reason = QString::fromLatin1(statusLine.mid(space + 5)).trimmed();
        QByteArray contentLength, transferEncoding, contentEncoding, location;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon <= 0)
                continue;
            // Names are compared in lower case; when a field comes twice, the later value wins.
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length")
                contentLength = value;
            else if (name == "transfer-encoding")
                transferEncoding = value.toLower();
            else if (name == "content-encoding")
                contentEncoding = value.toLower();
            else if (name == "location")
                location = value;
            else if (name == "content-type")
                m_end.contentType = value;
        }
        // An interim answer: the real one follows.
        if (code >= 100 && code < 200 && code != 101)
            return;
        // A redirect without a Location falls through and fails below as an answer outside 2xx.
        if ((code == 301 || code == 302 || code == 303 || code == 307 || code == 308) && !location.isEmpty()) {
            m_end.location = location;
            finish(End::Kind::Redirect);
            return;
        }
        // 101 lands here, as do all 3xx, 4xx and 5xx codes, so a switch of protocols ends the
        // exchange as a failure.
        if (code < 200 || code > 299) {
            fail(QStringLiteral("The server answered %1 %2.").arg(code).arg(reason).trimmed());
            return;
        }
        // A server that compresses anyway sends nothing readable.
        if (!contentEncoding.isEmpty() && contentEncoding != "identity") {
            fail(QStringLiteral("The server sent the page compressed (%1) although it was asked not to; the page was "
                                "not opened.")
                     .arg(QString::fromLatin1(contentEncoding)));
            return;
        }
        if (code == 204) {
            finishWithPage();
            return;
        }
        // Only the last transfer coding in the list decides: for "a, chunked" the body is read in
        // chunks. This test comes before Content-Length, so a chunked body ignores any length
        // given.
        if (transferEncoding.split(',').last().trimmed() == "chunked") {
            m_length = Length::Chunked;
            m_phase = Phase::ChunkSize;
            return;
        }
        if (!contentLength.isEmpty()) {
            const qint64 length = contentLength.toLongLong(&ok);
            if (!ok || length < 0) {
                fail(notAWebServer(m_url));
                return;
            }
            if (length > WebFetch::kMaxBodyBytes) {
                fail(tooLarge());
                return;
            }
            m_length = Length::Known;
            m_remaining = length;
            // The whole length is reserved at once; it is already known to lie within the cap.
            m_end.body.reserve(length);
            m_phase = Phase::Body;
            // A zero length ends the exchange here, because no body bytes will arrive to end it in
            // feed.
            if (length == 0)
                finishWithPage();
            return;
        }
        // With neither chunks nor a length, the page is everything until the server closes;
        // closedByServer then ends it as a page.
        m_length = Length::UntilClosed;
        m_phase = Phase::Body;
    }

    // The lines of a chunked body: each chunk's size, the line break after
    // its data, and the trailing fields after the last one.
    qsizetype feedLine(const char *data, qsizetype size)
    {
        const char *newline = static_cast<const char *>(memchr(data, '\n', size_t(size)));
        // A line may arrive in pieces over several reads. m_line gathers them until the newline
        // comes, and only the bytes up to that newline are taken.
        const qsizetype used = newline ? newline - data + 1 : size;
        m_line.append(data, used);
        // The 4 KiB cap applies to one line, so a server that never sends a newline cannot make
        // m_line grow without end.
        if (m_line.size() > kMaxLine) {
            fail(notAWebServer(m_url));
            return used;
        }
        if (!newline)
            return used;
        QByteArray line = m_line.trimmed();
        m_line = QByteArray();
        switch (m_phase) {
        case Phase::ChunkSize: {
            bool ok = false;
            // The size is hexadecimal, and any extension after ";" is dropped: "1a;name=x" gives
            // 26.
            const qint64 chunk = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
            if (!ok || chunk < 0) {
                fail(notAWebServer(m_url));
            } else if (chunk > WebFetch::kMaxBodyBytes - m_end.body.size()) {
                fail(tooLarge());
            } else if (chunk == 0) {
                // A zero-size chunk is the last one; the trailing fields follow, then the empty
                // line that ends them.
                m_phase = Phase::Trailers;
            } else {
                m_remaining = chunk;
                m_phase = Phase::ChunkData;
            }
            break;
        }
        case Phase::ChunkDataEnd:
            m_phase = Phase::ChunkSize;
            break;
        case Phase::Trailers:
            // Trailing fields count toward the same cap as the heads.
            m_headBytes += used;
            if (line.isEmpty())
                finishWithPage();
            else if (m_headBytes > kMaxHeaderBytes)
                fail(QStringLiteral("The server %1 sent more than %2 KiB of headers; the transfer was given up.")
                         .arg(hostOf(m_url))
                         .arg(kMaxHeaderBytes / 1024));
            break;
        default:
            break;
        }
        return used;
    }

    // Keeps bytes of the page; false (and the end) past the cap. The room
    // grows with the page but never past the cap.
    bool keep(const char *data, qsizetype size)
    {
        QByteArray &body = m_end.body;
        // With the page 10 bytes short of the cap, 11 more bytes fail the whole fetch rather than
        // cut the page short.
        if (body.size() + size > WebFetch::kMaxBodyBytes) {
            fail(tooLarge());
            return false;
        }
        if (body.capacity() < body.size() + size)
            body.reserve(qMin<qsizetype>(WebFetch::kMaxBodyBytes, qMax<qsizetype>(2 * body.capacity(), body.size() + size)));
        body.append(data, size);
        return true;
    }

    void closedByServer()
    {
        if (m_ended)
            return;
        // Bytes may still wait in the socket's buffer when the close is reported; reading them
        // first keeps the end of a page that arrived with the close.
        readAvailable();
        if (m_ended)
            return;
        // Only a body of unknown length ends with the close. A close during the head, mid-chunk or
        // short of a known length means the page was cut short.
        if (m_phase == Phase::Body && m_length == Length::UntilClosed)
            finishWithPage();
        else
            fail(QStringLiteral("The server %1 closed the connection before the page was sent.").arg(hostOf(m_url)));
    }

    void failedWith(QAbstractSocket::SocketError error)
    {
        if (m_ended)
            return;
        switch (error) {
        case QAbstractSocket::RemoteHostClosedError:
            // Handled like the disconnected signal, so a body of unknown length still ends as a
            // page; the guard in closedByServer keeps the two reports from ending the exchange
            // twice.
            closedByServer();
            return;
        case QAbstractSocket::HostNotFoundError:
            fail(QStringLiteral("The server \"%1\" could not be found.").arg(m_url.host()));
            return;
        case QAbstractSocket::ConnectionRefusedError:
            fail(QStringLiteral("The server %1 refused the connection.").arg(hostOf(m_url)));
            return;
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError:
            fail(QStringLiteral("A secure connection to %1 could not be made: %2")
                     .arg(hostOf(m_url), m_socket->errorString()));
            return;
        default:
            fail(m_socket->errorString());
            return;
        }
    }

    void finishWithPage() { finish(End::Kind::Page); }

    void fail(const QString &why)
    {
        m_end.failure = why;
        finish(End::Kind::Failure);
    }

    void finish(End::Kind kind)
    {
        // finish runs only once, so a later failure, such as a socket error after the page is
        // whole, cannot change the end.
        if (m_ended)
            return;
        m_ended = true;
        m_phase = Phase::Done;
        m_end.kind = kind;
        // A page keeps its body and only stops listening to the socket; any other end drops the
        // connection and everything read.
        if (kind != End::Kind::Page)
            abort();
        else
            m_socket->disconnect();
        // Called last, after the state is settled, so the caller's loop sees ended() as true when
        // it wakes.
        m_onEnd();
    }

    const QUrl m_url;
    std::function<void()> m_onData;
    std::function<void()> m_onEnd;
    std::unique_ptr<QTcpSocket> m_socket;
    Phase m_phase = Phase::Head;
    Length m_length = Length::UntilClosed;
    QByteArray m_head;       // the head so far
    QByteArray m_line;       // a line of a chunked body so far
    // Counts interim heads, the final head and the trailers, all against kMaxHeaderBytes.
    qsizetype m_headBytes = 0; // of heads and trailing fields read whole
    // Reused for two counts: bytes left of a known-length body, or of the current chunk.
    qint64 m_remaining = 0;  // of the body, or of the chunk
    qint64 m_received = 0;
    bool m_ended = false;
    End m_end;
};

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

WebFetch::WebFetch(QWidget *parent) : m_parent(parent) {}

int WebFetch::idleLimitMs()
{
    return g_idleLimitMs;
}

void WebFetch::setIdleLimitMs(int ms)
{
    g_idleLimitMs = ms;
}

QUrl WebFetch::addressToUrl(const QString &address, QString *error)
{
    QString text = address.trimmed();
    // "name:" starts a scheme unless what follows the colon is a port number.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(?:[/?#]|$))"));
    if (!scheme.match(text).hasMatch())
        text.prepend(QStringLiteral("http://"));
    // TolerantMode accepts looser forms of the kind users type, such as spaces, and encodes them.
    const QUrl url(text, QUrl::TolerantMode);
    const QString s = url.scheme().toLower();
    if (s != QLatin1String("http") && s != QLatin1String("https")) {
        *error = QStringLiteral("Only web addresses starting with http:// or https:// can be opened.");
        return QUrl();
    }
    if (!url.isValid() || url.host().isEmpty()) {
        *error = QStringLiteral("\"%1\" is not a valid web address.").arg(address.trimmed());
        return QUrl();
    }
    return url;
}

QByteArray WebFetch::declaredCharset(const QByteArray &body)
{
    // A page has to declare its charset early on; browsers look no further
    // than its first kilobyte.
    static const QRegularExpression re(QStringLiteral("<meta\\s[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.+-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The first 1024 bytes are read as Latin-1, so every byte maps to one character and the match
    // sees the bytes as they are.
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(body.left(1024)));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray WebFetch::decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    // A byte order mark says more than any label, as in a browser.
    if (std::optional<QString> text = TextFile::decodeUtf16WithMark(body))
        return text->toUtf8();
    // A label in Content-Type wins over one in the page; the page's own declaration is used only
    // when the header names none.
    QByteArray charset = charsetOfContentType(contentType);
    if (charset.isEmpty())
        charset = declaredCharset(body);
    // With no label at all, the rule for files applies: UTF-8 if the bytes are valid UTF-8,
    // otherwise Windows-1252.
    if (charset.isEmpty())
        return TextFile::toUtf8(body);
    if (charset == "utf-8" || charset == "utf8") {
        // A UTF-8 label on bytes that are not valid UTF-8 falls through to the decoder below,
        // which puts replacement characters in place of the bad sequences.
        if (body.isValidUtf8())
            return body;
    } else if (meansWindows1252(charset)) {
        return TextFile::decodeWindows1252(body).toUtf8();
    }
    // Any other label is left to Qt's decoders by name; a name Qt does not know makes the decoder
    // invalid.
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return TextFile::toUtf8(body); // a charset nobody knows: read it as a file
    const QString text = decoder.decode(body);
    return text.toUtf8();
}

WebFetch::Result WebFetch::fetch(const QUrl &url)
{
    // Stop records why the loop was stopped from outside the exchange; only the first reason
    // counts.
    enum class Stop { None, Idle, Cancelled };
    Stop stop = Stop::None;
    bool receivedAny = false;

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    // The limit is read once here and holds for the whole fetch, redirects included.
    idle.setInterval(g_idleLimitMs);

    QProgressDialog progress(m_parent);
    progress.setObjectName(QStringLiteral("WebFetchProgress"));
    progress.setWindowTitle(QStringLiteral("Open Web Page"));
    // The address is shown as it is, never read as markup.
    auto *label = new QLabel(&progress);
    label->setTextFormat(Qt::PlainText);
    progress.setLabel(label);
    progress.setLabelText(QStringLiteral("Fetching %1 ...").arg(url.toDisplayString()));
    progress.setCancelButtonText(QStringLiteral("Cancel"));
    progress.setRange(0, 0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // A minimum duration of a day keeps the dialog from showing itself; the half-second timer
    // below shows it instead.
    progress.setMinimumDuration(24 * 3600 * 1000); // shown by the timer below, not by itself
    QTimer showProgress;
    showProgress.setSingleShot(true);
    bool progressShown = false;

    std::unique_ptr<Exchange> exchange;
    // Captures by reference: the loop, the timers and the exchange all live in this frame until
    // fetch returns.
    const auto stopWith = [&](Stop why) {
        if (stop == Stop::None)
            stop = why;
        // The connection closes and what was read goes, at once.
        if (exchange)
            exchange->abort();
        loop.quit();
    };
    QObject::connect(&idle, &QTimer::timeout, [&] { stopWith(Stop::Idle); });
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { stopWith(Stop::Cancelled); });
    // Quitting the loop lets it start again, this time taking user input, which the modal dialog's
    // Cancel button needs.
    QObject::connect(&showProgress, &QTimer::timeout, [&] {
        progress.show();
        progressShown = true;
        loop.quit();
    });
    showProgress.start(kProgressDelayMs);

    QString error;
    Result result;
    QUrl current = url;
    // redirects counts those followed so far: kMaxRedirects of them are followed, and one more
    // ends in an error.
    for (int redirects = 0;; ++redirects) {
        // Each step gets a new connection. Assigning it destroys the previous exchange, which
        // aborts that exchange's socket.
        exchange = std::make_unique<Exchange>(
            current,
            [&] {
                receivedAny = true;
                idle.start();
            },
            [&] { loop.quit(); });
        // Restarted for each exchange, so the limit applies to each wait for bytes, not to the
        // whole fetch.
        idle.start();
        // Until the progress window is up, the user's input waits, as it
        // would for any command that keeps the program busy; from then on
        // the modal window holds it back from the other windows.
        while (!exchange->ended() && stop == Stop::None)
            loop.exec(progressShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (stop != Stop::None)
            break;
        const Exchange::End &end = exchange->end();
        if (end.kind == Exchange::End::Kind::Failure) {
            error = end.failure;
            break;
        }
        if (end.kind == Exchange::End::Kind::Page) {
            result.text = decodeBody(end.body, end.contentType);
            break;
        }
        // A redirect is followed only to another web page, never from a
        // secure one to an insecure one, and only so often.
        const QUrl target = current.resolved(QUrl(QString::fromUtf8(end.location)));
        if (!isWebScheme(target) || target.host().isEmpty()) {
            error = QStringLiteral("The address redirects to %1, which is not a web address (http or https); the page "
                                   "was not opened.")
                        .arg(QString::fromUtf8(end.location).left(200));
            break;
        }
        if (current.scheme().toLower() == QLatin1String("https") && target.scheme().toLower() == QLatin1String("http")) {
            error = QStringLiteral("The address redirects from a secure (https) page to an insecure (http) one; the "
                                   "page was not opened.");
            break;
        }
        if (redirects >= kMaxRedirects) {
            error = QStringLiteral("The address redirects more than %1 times; the page was not opened.").arg(kMaxRedirects);
            break;
        }
        current = target;
    }
    // The exchange goes before the timers stop and the dialog hides, so none of its callbacks can
    // run after this point.
    exchange.reset();
    showProgress.stop();
    idle.stop();
    progress.hide();

    switch (stop) {
    case Stop::Cancelled:
        error = QStringLiteral("The transfer was cancelled.");
        break;
    case Stop::Idle:
        // Whole seconds show without a fraction: 30000 ms gives "30 seconds".
        error = (receivedAny ? QStringLiteral("The server %1 sent nothing more for %2 seconds; the transfer was given up.")
                             : QStringLiteral("The server %1 sent nothing for %2 seconds; the transfer was given up."))
                    .arg(hostOf(current))
                    .arg(g_idleLimitMs / 1000.0);
        break;
    case Stop::None:
        break;
    }
    // The failure is named by the address first asked for, even when a redirect's target failed;
    // the idle message names the host last tried.
    if (!error.isEmpty())
        result.outcome = Outcome::failed(url.toDisplayString(), error);
    return result;
}
