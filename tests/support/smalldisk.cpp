/*
 * Gives tests a tiny disk of their own by mounting a tmpfs of the requested size on a temporary
 * folder, and records a readable reason when that cannot be done. The constructor sets m_mounted
 * only after a successful mount. fill, setReadOnly and the detached unmount in the destructor do
 * nothing unless it is set, while freeBytes asks about the folder whatever its state. setReadOnly
 * remounts with the size kept in m_bytes, so the limit set at construction survives a switch
 * between read-only and writable.
 */
#include "tests/support/smalldisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace TestSupport {

namespace {
const char kFiller[] = ".filler";
}

SmallDisk::SmallDisk(qint64 bytes) : m_bytes(bytes)
{
    // Without a valid temporary folder there is nothing to mount on, so only the reason is set and
    // m_mounted stays false.
    if (!m_dir.isValid()) {
        m_skipReason = QStringLiteral("no temporary folder for the small disk");
        return;
    }
    if (geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a small tmpfs as a full disk needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID, options.constData()) != 0) {
        m_skipReason = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Detached, so that a file the program still holds open cannot keep the
    // disk mounted; the temporary folder then goes as usual.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs s;
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) != 0)
        return -1;
    // Blocks available to unprivileged writers times the fragment size; statvfs failing gives -1
    // instead.
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

qint64 SmallDisk::fill(qint64 room)
{
    if (!m_mounted)
        return -1;
    const QByteArray filler = QFile::encodeName(file(QString::fromLatin1(kFiller)));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return -1;
    const QByteArray chunk(4096, 'f');
    qint64 size = 0;
    // Appends 4096-byte chunks until a write fails or writes nothing, which on this tmpfs means
    // the disk is full.
    for (;;) {
        const ssize_t n = ::write(fd, chunk.constData(), chunk.size());
        if (n <= 0)
            break;
        size += n;
    }
    const qint64 page = 4096;
    // Rounds room up to whole pages and cuts that much off the filler, never below zero; room 5000
    // rounds to 8192, so a 253952-byte filler is cut to 245760.
    const qint64 keep = qMax<qint64>(0, size - (room + page - 1) / page * page);
    const bool cut = ::ftruncate(fd, keep) == 0;
    ::close(fd);
    return cut ? freeBytes() : -1;
}

bool SmallDisk::setReadOnly(bool readOnly)
{
    if (!m_mounted)
        return false;
    // A remount must repeat the size option, or the disk would not keep the size given to the
    // constructor.
    const QByteArray options = "size=" + QByteArray::number(m_bytes) + ",mode=0755";
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags, options.constData()) == 0;
}

} // namespace TestSupport
