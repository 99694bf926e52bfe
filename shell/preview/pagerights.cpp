#include "shell/preview/pagerights.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QString &localScheme()
{
    static const QString scheme = QString::fromLatin1(PageRights::kLocalScheme);
    return scheme;
}

bool namesFile(const QUrl &url)
{
    return url.isLocalFile() || url.scheme() == localScheme();
}

// Sees every request of the profile's pages, on the engine's network thread.
class FileRequests : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (!namesFile(url))
            return;
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            // The page itself is shown at its own address.
            return;
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
            // fetch() and XMLHttpRequest: what a script reads.
            info.block(true);
            return;
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
            // The engine lets a page from disk read the rules of any style
            // sheet it loads: a file that is no style sheet, read as one,
            // gives its words away.
            if (!url.path().endsWith(QLatin1String(".css"), Qt::CaseInsensitive)) {
                info.block(true);
                return;
            }
            break;
        default:
            break;
        }
        // A page from the web names no file of the user's.
        if (!namesFile(info.firstPartyUrl())) {
            info.block(true);
            return;
        }
        if (url.isLocalFile()) {
            QUrl through = url;
            through.setScheme(localScheme());
            info.redirect(through);
        }
    }
};

// Answers the scheme's requests with the files they name.
class FileServer : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        QUrl url = job->requestUrl().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        url.setScheme(QStringLiteral("file"));
        const QString path = url.toLocalFile();
        auto *file = new QFile(path, job);
        if (job->requestMethod() != "GET" || !QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(m_types.mimeTypeForFile(path).name().toUtf8(), file);
    }

private:
    QMimeDatabase m_types;
};

} // namespace

void PageRights::prepare()
{
    // A canvas a page drew a picture of the user's on would give the
    // picture's pixels to its script; no canvas gives any.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-reading-from-canvas"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.append(" --disable-reading-from-canvas").trimmed());
    // Each document of the scheme is a site of its own: a frame cannot read
    // its parent, its children or a sibling.
    QWebEngineUrlScheme scheme(kLocalScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void PageRights::grant(QWebEngineProfile *profile)
{
    if (profile->property("pageRights").toBool())
        return;
    profile->setProperty("pageRights", true);
    // The engine asks both for a page from disk: without file access no
    // picture, style or frame of the page's folder shows; without remote
    // access none from the web does. What either would let a script read is
    // closed by the requests' check above.
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    profile->setUrlRequestInterceptor(new FileRequests(profile));
    profile->installUrlSchemeHandler(kLocalScheme, new FileServer(profile));
}
