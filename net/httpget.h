#pragma once

#include "net/transfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <utility>

namespace Net {

// The cookies that one task (a page fetched across its redirects) is given
// and sends back, held in memory for as long as the task holds the jar and
// never written anywhere.
class CookieJar
{
public:
    CookieJar() = default;
    ~CookieJar();
    CookieJar(const CookieJar &) = delete;
    CookieJar &operator=(const CookieJar &) = delete;

private:
    friend class HttpGet;
    CURLSH *handle(); // on the transfer thread
    CURLSH *m_share = nullptr;
};

// One GET of a web address (http or https) and its answer, without following
// redirects: the caller decides about each. Proxies come from the
// environment (http_proxy, https_proxy, no_proxy), HTTP/2 is used where a
// secure server offers it, and the body is decoded from the content codings
// asked for. The answer is held to limits on the way in: the head, and the
// body as decoded, are refused the moment they pass their caps, and their
// connection closes.
class HttpGet final : public Transfer
{
public:
    struct Request
    {
        QUrl url; // user name and password in it are not used
        QByteArray userAgent;
        QByteArray accept;
        // The content codings asked for and decoded ("gzip", "br"); a body
        // in any other is refused.
        QList<QByteArray> encodings;
        // Sent as Basic authentication, and only over https.
        QString userName;
        QString password;
        std::shared_ptr<CookieJar> cookies; // none: no cookies are kept
        qint64 maxBodyBytes = 0;
        qsizetype maxHeaderBytes = 0;
    };

    enum class End {
        Page,     // a successful answer with its body
        Redirect, // location() says where to
        Answered, // another status, given by status() and reason()
        Refused,  // refusal() says why
        Failed,   // stop(), code() and errorText() say why
    };
    enum class Refusal { None, HeadersTooLarge, TrailersTooLarge, BodyTooLarge, UnaskedEncoding };

    explicit HttpGet(Request request);
    ~HttpGet() override;

    // Once ended:
    End end() const { return m_end; }
    Refusal refusal() const { return m_refusal; }
    int status() const { return m_status; }
    QString reason() const { return m_reason; }
    QByteArray location() const { return m_location; }
    QByteArray contentType() const { return m_contentType; }
    QByteArray contentEncoding() const { return m_contentEncoding; }
    QByteArray takeBody() { return std::exchange(m_body, QByteArray()); }

protected:
    void configure(CURL *easy) override;
    void finished(CURL *easy, Stop stop, CURLcode code) override;

private:
    static size_t headerCallback(char *data, size_t size, size_t count, void *self);
    static size_t writeCallback(char *data, size_t size, size_t count, void *self);
    bool headerLine(const char *data, size_t size);
    bool headEnded();
    bool keep(const char *data, size_t size);

    const Request m_request;
    curl_slist *m_headers = nullptr;
    qsizetype m_headerBytes = 0; // of every head and the trailing fields
    bool m_headDone = false;
    bool m_bodyStarted = false;
    qint64 m_contentLength = -1;
    End m_end = End::Failed;
    Refusal m_refusal = Refusal::None;
    int m_status = 0;
    QString m_reason;
    QByteArray m_location;
    QByteArray m_contentType;
    QByteArray m_contentEncoding;
    QByteArray m_body;
};

} // namespace Net
