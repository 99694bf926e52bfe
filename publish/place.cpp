/*
 * Turns a place into text in two forms, both starting from the scheme its kind maps to. One is a
 * key that tells places apart for the record of what each holds. The other is a short address for
 * messages.
 */
#include "publish/place.h"

#include <QDir>

namespace Publish {

namespace {
QString schemeOf(Place::Kind kind)
{
    switch (kind) {
    case Place::Kind::Sftp:
        return QStringLiteral("sftp");
    case Place::Kind::FtpTls:
        return QStringLiteral("ftps");
    case Place::Kind::Ftp:
        return QStringLiteral("ftp");
    case Place::Kind::Folder:
        break;
    }
    // A folder place falls through to "folder", the same prefix that identity() writes for it.
    return QStringLiteral("folder");
}
} // namespace

QString Place::identity() const
{
    if (kind == Kind::Folder)
        return QStringLiteral("folder\n") + QDir::cleanPath(folder);
    // The host is lowercased, so one server typed in other case keeps one key; a port of 0 stays
    // "0" in the key.
    return schemeOf(kind) + QLatin1Char('\n') + host.toLower() + QLatin1Char('\n') + QString::number(port)
        + QLatin1Char('\n') + user + QLatin1Char('\n') + folder;
}

QString Place::describe() const
{
    if (kind == Kind::Folder)
        return QDir::toNativeSeparators(folder);
    QString text = schemeOf(kind) + QStringLiteral("://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    text += host;
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    // A folder without a leading slash still gets one after the host, so "www" reads as
    // "host/www".
    if (!folder.startsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text + folder;
}

} // namespace Publish
