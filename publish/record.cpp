/*
 * Reads and writes the record of one place as a JSON object, {"files": {path: {"size": n,
 * "sha256": hex}}}, in a file whose name comes from the place alone. fileFor gives the path, load
 * fills `files` from it and save writes `files` back whole. Both refuse a link at the record's
 * path, and save gives the folder and the file owner-only permissions.
 */
#include "publish/record.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Publish {

namespace {
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
}

QString Record::fileFor(const QString &recordsFolder, const Place &place)
{
    // The name is a SHA-256 of the place's identity in UTF-8. Its 64 hex digits are cut to the
    // first 32, so a record is always "place-" plus 32 hex digits plus ".json".
    const QByteArray hash = QCryptographicHash::hash(place.identity().toUtf8(), QCryptographicHash::Sha256);
    return recordsFolder + QStringLiteral("/place-") + QString::fromLatin1(hash.toHex().left(32))
        + QStringLiteral(".json");
}

bool Record::load(const QString &file)
{
    // Cleared first, so every false return below leaves the record empty.
    files.clear();
    const QFileInfo info(file);
    // Checked before exists(), which follows links: a link that leads nowhere would otherwise read
    // as a missing file and pass as an empty record.
    if (info.isSymLink())
        return false;
    if (!info.exists())
        return true;
    QFile reader(file);
    if (!info.isFile() || !reader.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(reader.readAll());
    if (!document.isObject())
        return false;
    const QJsonObject sent = document.object().value(QLatin1String("files")).toObject();
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        const QJsonObject state = it.value().toObject();
        // A missing or non-numeric size reads as -1 and a missing hash as empty. Such an entry
        // never equals a file that could be read, so that file is sent again.
        files.insert(it.key(), {qint64(state.value(QLatin1String("size")).toDouble(-1)),
                                state.value(QLatin1String("sha256")).toString().toLatin1()});
    }
    return true;
}

bool Record::save(const QString &file, QString *why) const
{
    const QFileInfo info(file);
    if (!QFileInfo::exists(info.path())) {
        if (!QDir().mkpath(info.path())) {
            *why = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(info.path()));
            return false;
        }
        // Only a folder made here is set to 0700; the owner needs execute to enter it. A folder
        // that already exists keeps its permissions.
        QFile::setPermissions(info.path(), kOwnerOnly | QFile::ExeOwner);
    }
    // QSaveFile would write to the file a link names; a record is never
    // written out of its folder.
    if (info.isSymLink()) {
        *why = QStringLiteral("%1 is a link, not a record of Tagsmith's").arg(QDir::toNativeSeparators(file));
        return false;
    }
    QJsonObject sent;
    for (auto it = files.begin(); it != files.end(); ++it)
        sent.insert(it.key(), QJsonObject{{QStringLiteral("size"), double(it.value().size)},
                                          {QStringLiteral("sha256"), QString::fromLatin1(it.value().sha256)}});
    QSaveFile writer(file);
    if (!writer.open(QIODevice::WriteOnly)) {
        *why = writer.errorString();
        return false;
    }
    // Set on the temporary file before the rename, so the record never appears with wider
    // permissions.
    writer.setPermissions(kOwnerOnly);
    writer.write(QJsonDocument(QJsonObject{{QStringLiteral("files"), sent}}).toJson(QJsonDocument::Indented));
    // commit() renames the new file over the old one. When it fails, the previous record stays as
    // it was.
    if (!writer.commit()) {
        *why = writer.errorString();
        return false;
    }
    return true;
}

} // namespace Publish
