#pragma once

#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// A disk of a few hundred kilobytes of its own, for seeing how the program
// copes with a full or read-only disk: a tmpfs mounted on a temporary folder
// and unmounted again when the object goes, however the test ends. Mounting
// needs root; elsewhere isMounted() is false and skipReason() says why.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes = 256 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Fills the disk with a file of its own until only `room` bytes (whole
    // pages) are free; returns the bytes left free, or -1 when it failed.
    qint64 fill(qint64 room = 0);
    qint64 freeBytes() const;
    // Makes the whole disk read-only (or writable again); even root cannot
    // write to it then.
    bool setReadOnly(bool readOnly);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_skipReason;
    qint64 m_bytes;
};

} // namespace TestSupport

// Skips the test function when the disk could not be mounted.
#define SKIP_UNLESS_MOUNTED(disk)                                                                                      \
    do {                                                                                                               \
        if (!(disk).isMounted())                                                                                       \
            QSKIP(qPrintable((disk).skipReason()));                                                                    \
    } while (false)
