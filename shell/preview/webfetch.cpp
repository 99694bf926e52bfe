#include "shell/preview/webfetch.h"

#include "net/httpget.h"
#include "shell/files/textfile.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

namespace {
int g_idleLimitMs = 30000;

// A fetch that ends sooner never shows the progress window.
constexpr int kProgressDelayMs = 500;
constexpr qsizetype kMaxHeaderBytes = WebFetch::kMaxHeaderBytes;

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([^\"';\\s]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

// Labels that browsers read as Windows-1252, whose decoder is the one files
// use too.
bool meansWindows1252(const QByteArray &charset)
{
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
    return QStringLiteral("The page is larger than %1 MiB and was not opened.").arg(WebFetch::kMaxBodyBytes >> 20);
}

QString headersTooLarge(const QUrl &url, bool withoutThePage)
{
    return (withoutThePage ? QStringLiteral("The server %1 sent more than %2 KiB of headers without the page; the "
                                            "transfer was given up.")
                           : QStringLiteral("The server %1 sent more than %2 KiB of headers; the transfer was given up."))
        .arg(hostOf(url))
        .arg(kMaxHeaderBytes / 1024);
}

// Why a request that neither gave the page nor redirected failed, in the
// user's words.
QString failureOf(const Net::HttpGet &get, const QUrl &url)
{
    switch (get.end()) {
    case Net::HttpGet::End::Page:
    case Net::HttpGet::End::Redirect:
        return QString();
    case Net::HttpGet::End::Answered:
        // An HTTP/2 answer has no reason phrase.
        return get.reason().isEmpty() ? QStringLiteral("The server answered %1.").arg(get.status())
                                      : QStringLiteral("The server answered %1 %2.").arg(get.status()).arg(get.reason());
    case Net::HttpGet::End::Refused:
        switch (get.refusal()) {
        case Net::HttpGet::Refusal::HeadersTooLarge:
            return headersTooLarge(url, true);
        case Net::HttpGet::Refusal::TrailersTooLarge:
            return headersTooLarge(url, false);
        case Net::HttpGet::Refusal::BodyTooLarge:
            return tooLarge();
        case Net::HttpGet::Refusal::UnaskedEncoding:
        case Net::HttpGet::Refusal::None:
            break;
        }
        return QStringLiteral("The server sent the page compressed (%1) although it was asked not to; the page was not "
                              "opened.")
            .arg(QString::fromLatin1(get.contentEncoding()));
    case Net::HttpGet::End::Failed:
        break;
    }
    switch (get.code()) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The server \"%1\" could not be found.").arg(url.host());
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("The proxy server could not be found: %1").arg(get.errorText());
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("The server %1 refused the connection.").arg(hostOf(url));
    case CURLE_PROXY:
        return QStringLiteral("The proxy server did not reach %1: %2").arg(hostOf(url), get.errorText());
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("A secure connection to %1 could not be made: %2").arg(hostOf(url), get.errorText());
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return QStringLiteral("The server %1 closed the connection before the page was sent.").arg(hostOf(url));
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        return notAWebServer(url);
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("The server sent the page compressed (%1) in a form that could not be read; the page was "
                              "not opened.")
            .arg(QString::fromLatin1(get.contentEncoding()));
    default:
        return get.errorText();
    }
}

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
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(body.left(1024)));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray WebFetch::decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    // A byte order mark says more than any label, as in a browser.
    if (std::optional<QString> text = TextFile::decodeUtf16WithMark(body))
        return text->toUtf8();
    QByteArray charset = charsetOfContentType(contentType);
    if (charset.isEmpty())
        charset = declaredCharset(body);
    if (charset.isEmpty())
        return TextFile::toUtf8(body);
    if (charset == "utf-8" || charset == "utf8") {
        if (body.isValidUtf8())
            return body;
    } else if (meansWindows1252(charset)) {
        return TextFile::decodeWindows1252(body).toUtf8();
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return TextFile::toUtf8(body); // a charset nobody knows: read it as a file
    const QString text = decoder.decode(body);
    return text.toUtf8();
}

WebFetch::Result WebFetch::fetch(const QUrl &url)
{
    enum class Stop { None, Idle, Cancelled };
    Stop stop = Stop::None;
    bool receivedAny = false;

    QEventLoop loop;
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
    progress.setMinimumDuration(24 * 3600 * 1000); // shown by the timer below, not by itself
    QTimer showProgress;
    showProgress.setSingleShot(true);
    bool progressShown = false;

    QObject::connect(&progress, &QProgressDialog::canceled, [&] {
        if (stop == Stop::None)
            stop = Stop::Cancelled;
        loop.quit();
    });
    QObject::connect(&showProgress, &QTimer::timeout, [&] {
        progress.show();
        progressShown = true;
        loop.quit();
    });
    showProgress.start(kProgressDelayMs);

    // Cookies a site sets are sent back to it for the rest of this fetch
    // (a site that sets one and redirects would otherwise go round forever),
    // and then forgotten.
    const auto cookies = std::make_shared<Net::CookieJar>();
    QString error;
    Result result;
    QUrl current = url;
    for (int redirects = 0;; ++redirects) {
        Net::HttpGet::Request request;
        request.url = current;
        request.userAgent = "Mozilla/5.0 (X11; Linux x86_64) Tagsmith/1.00";
        request.accept = "text/html,application/xhtml+xml,*/*;q=0.8";
        request.encodings = {"gzip", "deflate", "br"};
        // A name and password in the address go to that address (and to
        // the same site's pages it redirects to), over https only.
        request.userName = current.userName();
        request.password = current.password();
        request.cookies = cookies;
        request.maxBodyBytes = kMaxBodyBytes;
        request.maxHeaderBytes = kMaxHeaderBytes;
        const auto get = std::make_shared<Net::HttpGet>(request);
        get->setIdleLimitMs(g_idleLimitMs);
        get->whenEnded([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        Net::TransferThread::start(get);
        // Until the progress window is up, the user's input waits, as it
        // would for any command that keeps the program busy; from then on
        // the modal window holds it back from the other windows.
        while (!get->ended() && stop == Stop::None)
            loop.exec(progressShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        get->forget();
        if (stop != Stop::None) {
            // The connection closes and what was read goes, at once, on the
            // transfer thread; nobody waits for it.
            get->cancel();
            break;
        }
        if (get->stop() == Net::Transfer::Stop::Idle) {
            stop = Stop::Idle;
            receivedAny = get->receivedAny();
            break;
        }
        if (get->end() == Net::HttpGet::End::Page) {
            result.text = decodeBody(get->takeBody(), get->contentType());
            break;
        }
        if (get->end() != Net::HttpGet::End::Redirect) {
            error = failureOf(*get, current);
            break;
        }
        // A redirect is followed only to another web page, never from a
        // secure one to an insecure one, and only so often.
        const QByteArray location = get->location();
        const QUrl target = current.resolved(QUrl(QString::fromUtf8(location)));
        if (!isWebScheme(target) || target.host().isEmpty()) {
            error = QStringLiteral("The address redirects to %1, which is not a web address (http or https); the page "
                                   "was not opened.")
                        .arg(QString::fromUtf8(location).left(200));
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
    showProgress.stop();
    progress.hide();

    switch (stop) {
    case Stop::Cancelled:
        error = QStringLiteral("The transfer was cancelled.");
        break;
    case Stop::Idle:
        error = (receivedAny ? QStringLiteral("The server %1 sent nothing more for %2 seconds; the transfer was given up.")
                             : QStringLiteral("The server %1 sent nothing for %2 seconds; the transfer was given up."))
                    .arg(hostOf(current))
                    .arg(g_idleLimitMs / 1000.0);
        break;
    case Stop::None:
        break;
    }
    if (!error.isEmpty())
        result.outcome = Outcome::failed(url.toDisplayString(), error);
    return result;
}
