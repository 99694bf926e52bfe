#pragma once

#include "publish/record.h"

#include <QList>
#include <QString>

namespace Publish {

// A file of the site, as found on this computer.
struct SiteFile
{
    QString relative; // its path in the site, "/" separated
    QString path;     // full
    FileState state;  // sha256 empty when the file could not be read
    bool readable() const { return !state.sha256.isEmpty(); }
};

// The site: the folder of the page with its sub-folders. Every file in them
// is part of it, hidden ones included (a server's own settings file), but
// not the hidden folders (a version store, a desktop's thumbnails), not
// backups ("*.bak") and not links, which could lead out of the site. The
// files are only read.
QList<SiteFile> scanSite(const QString &folder);

// The files of the site that the record does not hold as they are now: new
// ones, changed ones, and those that cannot be read (which are passed over
// when their turn comes, and named when the publish ends). In the order of
// their paths.
QList<SiteFile> changedFiles(const QList<SiteFile> &site, const Record &record);

} // namespace Publish
