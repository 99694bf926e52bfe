/*
 * Keeps the recently used pages under one key of the per-user settings store: list() reads them,
 * drops empty entries and caps them at kMaxPages, remember() and forget() write back the changed
 * list, and caption() builds a menu label.
 */
#include "shell/files/recentpages.h"

#include "shell/files/usersettings.h"

#include <QDir>
#include <QFileInfo>

namespace RecentPages {

namespace {
const QString kKey = QStringLiteral("Options/Recent Pages");

// One spelling per file, whichever way it was reached.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so such a page keeps its
    // cleaned absolute path.
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

void store(const QStringList &pages)
{
    UserSettings::store()->setValue(kKey, pages);
}
} // namespace

QStringList list()
{
    QStringList pages = UserSettings::store()->value(kKey).toStringList();
    pages.removeAll(QString());
    return pages.mid(0, kMaxPages);
}

void remember(const QString &path)
{
    const QString page = canonical(path);
    QStringList pages = list();
    pages.removeAll(page);
    pages.prepend(page);
    store(pages.mid(0, kMaxPages));
}

void forget(const QString &path)
{
    QStringList pages = list();
    // Both the given spelling and the canonical one are removed, and the store is written only
    // when either was listed.
    if (pages.removeAll(path) + pages.removeAll(canonical(path)) > 0)
        store(pages);
}

QString caption(int index, const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    // A "&" in a file name is no access key.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    // Index 0 and "a&b" give "&1 a&&b".
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

} // namespace RecentPages
