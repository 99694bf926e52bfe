#include "net/httpget.h"

namespace Net {

CookieJar::~CookieJar()
{
    if (m_share)
        curl_share_cleanup(m_share);
}

CURLSH *CookieJar::handle()
{
    // Made on the transfer thread, after libcurl is set up there. Only that
    // thread uses it, so it needs no locks.
    if (!m_share) {
        m_share = curl_share_init();
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    return m_share;
}

HttpGet::HttpGet(Request request) : m_request(std::move(request)) {}

HttpGet::~HttpGet()
{
    curl_slist_free_all(m_headers);
}

void HttpGet::configure(CURL *easy)
{
    const QByteArray url = m_request.url.adjusted(QUrl::RemoveUserInfo).toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    // A proxy's answer to CONNECT is not the server's head.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!m_request.userAgent.isEmpty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, m_request.userAgent.constData());
    if (!m_request.accept.isEmpty()) {
        m_headers = curl_slist_append(m_headers, ("Accept: " + m_request.accept).constData());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);
    }
    // Without codings asked for, libcurl neither asks for nor decodes any,
    // and a coded body is refused below.
    if (!m_request.encodings.isEmpty())
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, m_request.encodings.join(", ").constData());
    if (m_request.cookies) {
        curl_easy_setopt(easy, CURLOPT_SHARE, m_request.cookies->handle());
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // the cookie engine, with no file
    }
    // A password over plain http could be read by anyone on the way.
    if (!m_request.userName.isEmpty() && m_request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_request.userName.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_request.password.toUtf8().constData());
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpGet::headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpGet::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
}

size_t HttpGet::headerCallback(char *data, size_t size, size_t count, void *self)
{
    return static_cast<HttpGet *>(self)->headerLine(data, size * count) ? size * count : 0;
}

size_t HttpGet::writeCallback(char *data, size_t size, size_t count, void *self)
{
    return static_cast<HttpGet *>(self)->keep(data, size * count) ? size * count : 0;
}

// Each line of each head (an interim answer's, the answer's and the trailing
// fields after a chunked body) comes here whole; false ends the transfer.
bool HttpGet::headerLine(const char *data, size_t size)
{
    noteActivity();
    m_headerBytes += qsizetype(size);
    if (m_headerBytes > m_request.maxHeaderBytes) {
        m_refusal = m_bodyStarted ? Refusal::TrailersTooLarge : Refusal::HeadersTooLarge;
        return false;
    }
    QByteArray line(data, qsizetype(size));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (m_headDone) // trailing fields
        return true;
    if (line.startsWith("HTTP/")) {
        // The status line of an answer, interim or final.
        const QList<QByteArray> words = line.split(' ');
        m_status = words.value(1).toInt();
        m_reason = QString::fromLatin1(line.mid(line.indexOf(' ', words.value(0).size() + 1) + 1)).trimmed();
        if (words.size() < 3)
            m_reason.clear();
        m_location.clear();
        m_contentType.clear();
        m_contentEncoding.clear();
        m_contentLength = -1;
        return true;
    }
    if (line.isEmpty())
        return headEnded();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return true;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "location")
        m_location = value;
    else if (name == "content-type")
        m_contentType = value;
    else if (name == "content-encoding")
        m_contentEncoding = value.toLower();
    else if (name == "content-length")
        m_contentLength = value.toLongLong();
    return true;
}

// Whether the body of the answer whose head just ended is wanted.
bool HttpGet::headEnded()
{
    // An interim answer: the real one follows.
    if (m_status >= 100 && m_status < 200 && m_status != 101)
        return true;
    m_headDone = true;
    if (m_status < 200 || m_status > 299)
        return false; // a redirect or another answer: its head says all
    for (const QByteArray &coding : m_contentEncoding.split(',')) {
        const QByteArray name = coding.trimmed();
        if (!name.isEmpty() && name != "identity" && !m_request.encodings.contains(name)) {
            m_refusal = Refusal::UnaskedEncoding;
            return false;
        }
    }
    if (m_contentLength > m_request.maxBodyBytes) {
        m_refusal = Refusal::BodyTooLarge;
        return false;
    }
    return true;
}

// Keeps bytes of the body as decoded; false past the cap. The room grows
// with the body but never past the cap.
bool HttpGet::keep(const char *data, size_t size)
{
    noteActivity();
    m_bodyStarted = true;
    if (m_body.size() + qint64(size) > m_request.maxBodyBytes) {
        m_refusal = Refusal::BodyTooLarge;
        m_body = QByteArray();
        return false;
    }
    if (m_body.capacity() < m_body.size() + qsizetype(size))
        m_body.reserve(qMin<qsizetype>(m_request.maxBodyBytes,
                                       qMax<qsizetype>(2 * m_body.capacity(), m_body.size() + qsizetype(size))));
    m_body.append(data, qsizetype(size));
    return true;
}

void HttpGet::finished(CURL *, Stop stop, CURLcode code)
{
    if (stop != Stop::Finished)
        m_end = End::Failed;
    else if (m_refusal != Refusal::None)
        m_end = End::Refused;
    else if (m_headDone && (m_status == 301 || m_status == 302 || m_status == 303 || m_status == 307 || m_status == 308)
             && !m_location.isEmpty())
        m_end = End::Redirect;
    else if (m_headDone && (m_status < 200 || m_status > 299))
        m_end = End::Answered;
    else
        m_end = code == CURLE_OK ? End::Page : End::Failed;
    if (m_end != End::Page)
        m_body = QByteArray();
}

} // namespace Net
