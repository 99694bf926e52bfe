/*
 * Lists the files of a site folder, walking it depth first. Each file gets its path relative to
 * the site's root, its size and its SHA-256 in hex. changedFiles then compares that list with a
 * place's Record to pick out what must be sent.
 */
#include "publish/site.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace Publish {

namespace {
void scanFolder(const QDir &site, const QString &folder, QList<SiteFile> &files)
{
    // Hidden entries are listed so dot files are found; hidden folders are pruned just below.
    QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            if (!info.fileName().startsWith(QLatin1Char('.')))
                scanFolder(site, info.filePath(), files);
            continue;
        }
        // Backups kept beside a page ("page.html.bak", as Check Site's fixes
        // leave them) stay on this computer: an old copy of a page is not
        // for the web.
        if (!info.isFile() || info.fileName().endsWith(QLatin1String(".bak"), Qt::CaseInsensitive))
            continue;
        // relativeFilePath gives a "/"-separated path from the site's root, for example
        // "img/logo.png". The hash stays empty until it is read.
        SiteFile file{site.relativeFilePath(info.filePath()), info.filePath(), {info.size(), {}}};
        QFile reader(info.filePath());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // When the file cannot be opened or read, the hash stays empty. The file is still listed,
        // with readable() false.
        if (reader.open(QIODevice::ReadOnly) && hash.addData(&reader))
            file.state.sha256 = hash.result().toHex();
        files.append(file);
    }
}
} // namespace

QList<SiteFile> scanSite(const QString &folder)
{
    QList<SiteFile> files;
    const QDir site(folder);
    scanFolder(site, site.absolutePath(), files);
    // QString's operator< compares UTF-16 code units, case-sensitively, so "B.html" sorts before
    // "a.html".
    std::sort(files.begin(), files.end(),
              [](const SiteFile &a, const SiteFile &b) { return a.relative < b.relative; });
    return files;
}

QList<SiteFile> changedFiles(const QList<SiteFile> &site, const Record &record)
{
    QList<SiteFile> changed;
    for (const SiteFile &file : site) {
        // A path the record lacks gives a default FileState: size -1 and an empty hash. A scanned
        // size is never negative, so new files always count as changed.
        if (!file.readable() || record.files.value(file.relative) != file.state)
            changed.append(file);
    }
    return changed;
}

} // namespace Publish
