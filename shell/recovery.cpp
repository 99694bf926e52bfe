/*
 * Moves the preview and backup copies a run left behind to unused timestamped .html names in the
 * same state folder and returns the new paths. A copy that is missing, unreadable or only blanks
 * stays put and gives an empty path, as does a failed rename.
 */
#include "shell/recovery.h"

#include "shell/programfolder.h"
#include "shell/textfile.h"

#include <QFile>
#include <QFileInfo>

namespace Recovery {

namespace {
QString moveAside(const QString &stateFile, const QString &what, const QDateTime &moment)
{
    const QString from = ProgramFolder::statePath(stateFile);
    QByteArray text;
    if (!TextFile::readBytes(from, &text).ok() || text.trimmed().isEmpty())
        return QString();
    const QString stamp = moment.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    // From the second try a number is added, as in "Recovered page <stamp> (2).html"; once all 99
    // names are taken the file stays where it is and the path is empty.
    for (int n = 1; n <= 99; ++n) {
        QString name = QStringLiteral("Recovered %1 %2").arg(what, stamp);
        if (n > 1)
            name += QStringLiteral(" (%1)").arg(n);
        const QString to = ProgramFolder::statePath(name + QStringLiteral(".html"));
        // A dangling link counts as taken too, since exists() follows the link and finds nothing
        // there.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;
        // A rename never replaces a file that exists.
        return QFile::rename(from, to) ? to : QString();
    }
    return QString();
}
} // namespace

Rescued rescueLeftFiles(const QDateTime &moment)
{
    Rescued rescued;
    rescued.page = moveAside(StateFile::PreviewCopy, QStringLiteral("page"), moment);
    rescued.backup = moveAside(StateFile::BackupCopy, QStringLiteral("backup"), moment);
    return rescued;
}

} // namespace Recovery
