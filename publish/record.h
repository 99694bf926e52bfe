#pragma once

#include "publish/place.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace Publish {

// What a file was when it was last sent: enough to tell whether it changed.
struct FileState
{
    qint64 size = -1;
    QByteArray sha256; // hex
    bool operator==(const FileState &) const = default;
};

// The record of what one place holds of a site: each file sent there, by its
// path in the site, with its size and content hash. It is written again
// after every file sent, so a publish that stops anywhere (cancelled, the
// connection lost) leaves the record from which the next one goes on.
//
// Records lie in a folder of their own beside the program's settings, one
// file per place, named by a hash of the place (never by a secret, never
// with a password in it). They are this user's alone: the folder and files
// are made readable by the owner only, and a link where a record goes is
// neither read nor written through.
class Record
{
public:
    // The file of the place's record in the records folder.
    static QString fileFor(const QString &recordsFolder, const Place &place);

    // Reads the record; a missing file is an empty record. False, with the
    // record empty, when the file is there but cannot be used.
    bool load(const QString &file);
    // Writes the record whole, by a new file renamed over the old one. On
    // failure *why says what went wrong.
    bool save(const QString &file, QString *why) const;

    QHash<QString, FileState> files;
};

} // namespace Publish
