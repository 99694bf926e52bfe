#pragma once

#include "shell/kit/outcome.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

// Fetches the whole body of a web page and waits for it, as Open From Web
// Page needs. While it waits a modal progress window with a Cancel button
// comes up (after a short moment, so a quick fetch does not flash one), and
// the user's input to the other windows is held back; timers keep running.
// The transfer runs on the network layer's thread, held to the caps below
// as the answer arrives: a hostile server can neither hold the main thread
// nor fill the memory, and Cancel, the end of the waiting or a refusal
// closes the connection and lets go of what was read at once. Proxies come
// from the environment (http_proxy, https_proxy, no_proxy); gzip and brotli
// bodies are decoded, and the caps hold for the decoded size; a name and
// password in the address are sent over https only; cookies are kept for
// the one fetch, across its redirects, and never written.
class WebFetch
{
public:
    struct Result
    {
        Outcome outcome;  // a failure names the address
        QByteArray text; // the body decoded to UTF-8
    };

    explicit WebFetch(QWidget *parent);

    // The address the user typed, made into a URL: surrounding blanks are
    // dropped and one without a scheme gets "http://". Only http and https
    // are accepted; anything else leaves the URL invalid and says why.
    static QUrl addressToUrl(const QString &address, QString *error);

    Result fetch(const QUrl &url);

    // How long a transfer may go without receiving anything before it is
    // given up, for every fetch from now on.
    static int idleLimitMs();
    static void setIdleLimitMs(int ms);
    // Larger bodies are refused rather than filling the memory; a body of
    // unknown length is refused the moment it passes the cap.
    static constexpr qint64 kMaxBodyBytes = qint64(64) * 1024 * 1024;
    // All the header lines of an answer together; a server that sends more
    // is not sending a page.
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr int kMaxRedirects = 10;

    // The body as UTF-8, decoded by the charset of the Content-Type header,
    // else by the one the page declares in a meta tag, else as files are
    // decoded (UTF-8 when valid, otherwise Windows-1252).
    static QByteArray decodeBody(const QByteArray &body, const QByteArray &contentType);
    // The charset a page declares in its first bytes, lower case, or empty.
    static QByteArray declaredCharset(const QByteArray &body);

private:
    QWidget *m_parent;
};
