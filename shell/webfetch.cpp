#include "shell/webfetch.h"

#include "shell/textfile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace {
int g_idleLimitMs = 30000;

// A fetch that ends sooner never shows the progress window.
constexpr int kProgressDelayMs = 500;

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

// Why a finished transfer did not give a page, in the user's words; empty
// when it did.
QString transferFailure(QNetworkReply *reply)
{
    const QUrl url = reply->url();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The server \"%1\" could not be found.").arg(url.host());
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The server %1 refused the connection.").arg(hostOf(url));
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The server %1 closed the connection before the page was sent.").arg(hostOf(url));
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to %1 could not be made: %2").arg(hostOf(url), reply->errorString());
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("The address redirects more than %1 times; the page was not opened.").arg(WebFetch::kMaxRedirects);
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("The address redirects from a secure (https) page to an insecure (http) one; the page was not opened.");
    case QNetworkReply::ProtocolUnknownError:
        // A redirect is followed only to another web page.
        if (const QByteArray target = reply->rawHeader("Location"); !target.isEmpty())
            return QStringLiteral("The address redirects to %1, which is not a web address (http or https); the page "
                                  "was not opened.")
                .arg(QString::fromUtf8(target).left(200));
        break;
    default:
        break;
    }
    const int code = status.toInt();
    if (status.isValid() && (code < 200 || code > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QStringLiteral("The server answered %1 %2.").arg(code).arg(reason).trimmed();
    }
    // A page whose transfer broke off is never taken for the whole page.
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    // The page is asked for uncompressed, so that a transfer cut short is
    // seen as such (the network layer does not see it in a compressed one);
    // a server that compresses anyway sends nothing readable.
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity")
        return QStringLiteral("The server sent the page compressed (%1) although it was asked not to; the page was "
                              "not opened.")
            .arg(QString::fromLatin1(coding));
    return QString();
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
    enum class Stop { None, Idle, Cancelled, TooLarge };
    Stop stop = Stop::None;
    bool done = false;
    QByteArray body;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply *reply = manager.get(request);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(g_idleLimitMs);

    QProgressDialog progress(m_parent);
    progress.setObjectName(QStringLiteral("WebFetchProgress"));
    progress.setWindowTitle(QStringLiteral("Open Web Page"));
    progress.setLabelText(QStringLiteral("Fetching %1 ...").arg(url.toDisplayString()));
    progress.setCancelButtonText(QStringLiteral("Cancel"));
    progress.setRange(0, 0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(24 * 3600 * 1000); // shown by the timer below, not by itself
    QTimer showProgress;
    showProgress.setSingleShot(true);

    const auto stopWith = [&](Stop why) {
        if (stop == Stop::None)
            stop = why;
        reply->abort();
    };
    QObject::connect(&idle, &QTimer::timeout, [&] { stopWith(Stop::Idle); });
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { stopWith(Stop::Cancelled); });
    QObject::connect(reply, &QNetworkReply::redirected, [&] { idle.start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        idle.start();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxBodyBytes)
            stopWith(Stop::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        idle.start();
        body += reply->readAll();
        if (body.size() > kMaxBodyBytes)
            stopWith(Stop::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&showProgress, &QTimer::timeout, [&] {
        progress.show();
        loop.quit();
    });

    idle.start();
    showProgress.start(kProgressDelayMs);
    // Until the progress window is up, the user's input waits, as it would
    // for any command that keeps the program busy; from then on the modal
    // window holds it back from the other windows.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done && !reply->isFinished())
        loop.exec();
    showProgress.stop();
    idle.stop();
    progress.hide();

    Result result;
    QString error;
    switch (stop) {
    case Stop::Cancelled:
        error = QStringLiteral("The transfer was cancelled.");
        break;
    case Stop::Idle:
        error = QStringLiteral("The server %1 sent nothing for %2 seconds; the transfer was given up.")
                           .arg(hostOf(url))
                           .arg(g_idleLimitMs / 1000.0);
        break;
    case Stop::TooLarge:
        error = QStringLiteral("The page is larger than %1 MiB and was not opened.").arg(kMaxBodyBytes >> 20);
        break;
    case Stop::None:
        if (body.size() + reply->bytesAvailable() > kMaxBodyBytes) {
            error = QStringLiteral("The page is larger than %1 MiB and was not opened.").arg(kMaxBodyBytes >> 20);
            break;
        }
        body += reply->readAll();
        error = transferFailure(reply);
        if (error.isEmpty())
            result.text = decodeBody(body, reply->rawHeader("Content-Type"));
        break;
    }
    if (!error.isEmpty())
        result.outcome = Outcome::failed(url.toDisplayString(), error);
    return result; // the reply goes with the manager
}
