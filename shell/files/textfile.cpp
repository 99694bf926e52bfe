#include "shell/files/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {
const char kCrLf[] = "\r\n";

Outcome failure(const QString &path, const QString &why)
{
    return Outcome::failed(QDir::toNativeSeparators(path), why);
}

// Why a name that exists cannot be read or replaced as a file; empty for a
// regular file. Links count as what they point to.
QString notARegularFile(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("It is a folder, not a file.");
    // Opening a pipe or a device could wait for ever for a writer or a
    // reader, or never come to an end; replacing one would destroy it.
    if (!info.isFile())
        return QStringLiteral("It is not a regular file.");
    return QString();
}

struct Piece
{
    const char *data;
    qsizetype size;
};

// Writes the pieces one after the other into a file opened unbuffered, so
// that every write says at once how much of it reached the disk. shownPath
// names the file in a failure.
Outcome writePieces(QFileDevice &file, const QString &shownPath, std::initializer_list<Piece> pieces)
{
    qsizetype total = 0;
    for (const Piece &piece : pieces)
        total += piece.size;
    qsizetype written = 0;
    for (const Piece &piece : pieces) {
        if (piece.size == 0)
            continue;
        const qint64 n = file.write(piece.data, piece.size);
        if (n > 0)
            written += n;
        if (n == piece.size)
            continue;
        // A disk that fills up takes part of the bytes and reports no error
        // for the part it took.
        if (n >= 0 && file.error() == QFileDevice::NoError)
            return failure(shownPath, QStringLiteral("only %1 of %2 bytes could be written; the disk may be full")
                                          .arg(written)
                                          .arg(total));
        return failure(shownPath, file.errorString());
    }
    // Nothing should be left in a buffer; a save file's commit() would not
    // say if writing it out failed.
    if (!file.flush())
        return failure(shownPath, file.errorString());
    return Outcome::done();
}

// Writes the pieces to a file already open, and closes it: a close that
// fails fails the write.
Outcome writeThenClose(QFile &file, const QString &shownPath, std::initializer_list<Piece> pieces)
{
    Outcome r = writePieces(file, shownPath, pieces);
    file.close();
    if (r.ok() && file.error() != QFile::NoError)
        return failure(shownPath, file.errorString());
    return r;
}

// Opens the file for writing in the mode given, writes the pieces, closes it.
Outcome writeAndClose(QFile &file, const QString &shownPath, QIODevice::OpenMode mode,
                      std::initializer_list<Piece> pieces)
{
    if (!file.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(shownPath, file.errorString());
    return writeThenClose(file, shownPath, pieces);
}

Outcome writeInPlace(const QString &path, std::initializer_list<Piece> pieces)
{
    QFile file(path);
    return writeAndClose(file, path, QIODevice::Truncate, pieces);
}

// Opens the last part of the path as it is, never what a link there names.
int openNoFollow(const QString &path, int flags, mode_t mode = 0600)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes the pieces to a file already open, and closes it.
Outcome writeToDescriptor(int fd, const QString &shownPath, std::initializer_list<Piece> pieces)
{
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failure(shownPath, file.errorString());
    }
    return writeThenClose(file, shownPath, pieces);
}

// A file the program may rewrite in place: a plain file of this user's that
// has no other name, so that writing it changes nothing anywhere else.
bool isOwnSingleFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Creates the file, which must not exist yet (a link of that name makes it
// fail too), and writes the pieces; a failure names shownPath.
Outcome writeNew(const QString &path, std::initializer_list<Piece> pieces, const QString &shownPath)
{
    const int fd = openNoFollow(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0)
        return failure(shownPath, qt_error_string(errno));
    return writeToDescriptor(fd, shownPath, pieces);
}

Outcome writeAtomic(const QString &path, std::initializer_list<Piece> pieces)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (const QString why = notARegularFile(info); !why.isEmpty())
            return failure(path, why);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(path, file.errorString());
    // A plain rename is enough; forcing the data to disk would make every
    // save wait for the disk without making it any less atomic.
    const Outcome r = writePieces(file, path, pieces);
    if (!r.ok()) {
        file.cancelWriting();
        return r;
    }
    if (!file.commit())
        return failure(path, file.errorString());
    return r;
}

Outcome writeBeside(const QString &path, std::initializer_list<Piece> pieces)
{
    // One fixed name beside the file: what a run that ended in the middle of
    // a write left there is simply replaced by the next one.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    // Created anew, so that nothing of that name (a link) is followed.
    Outcome r = writeNew(part, pieces, path);
    // rename() replaces the name itself, a link included, in one step.
    if (r.ok() && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        r = failure(path, qt_error_string(errno));
    if (!r.ok())
        QFile::remove(part);
    return r;
}

Outcome writePrivate(const QString &path, std::initializer_list<Piece> pieces)
{
    // Not blocking: a pipe planted at the name would wait for a reader.
    const int fd = openNoFollow(path, O_WRONLY | O_CREAT | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && isOwnSingleFile(st)) {
        if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
            const int why = errno;
            ::close(fd);
            return failure(path, qt_error_string(why));
        }
        if (::ftruncate(fd, 0) != 0) {
            const int why = errno;
            ::close(fd);
            return failure(path, qt_error_string(why));
        }
        return writeToDescriptor(fd, path, pieces);
    }
    if (fd >= 0)
        ::close(fd);
    // Whatever stands at the name is not written through: the program's
    // own file takes its place.
    return writeBeside(path, pieces);
}

Outcome writeWhole(const QString &path, Mode mode, std::initializer_list<Piece> pieces)
{
    switch (mode) {
    case Mode::Atomic:
        return writeAtomic(path, pieces);
    case Mode::Beside:
        return writeBeside(path, pieces);
    case Mode::Private:
        return writePrivate(path, pieces);
    case Mode::New:
        return writeNew(path, pieces, path);
    case Mode::InPlace:
        break;
    }
    return writeInPlace(path, pieces);
}
} // namespace

Outcome writeBytes(const QString &path, const char *data, qsizetype size, Mode mode)
{
    return writeWhole(path, mode, {{data, size}, {kCrLf, 2}});
}

Outcome writeBinary(const QString &path, const QByteArray &bytes, Mode mode)
{
    return writeWhole(path, mode, {{bytes.constData(), bytes.size()}});
}

namespace {
Stamp stampOf(const struct stat &st)
{
    return Stamp{st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, st.st_ino};
}

bool writeAllAt(int fd, const char *data, qsizetype size, qsizetype offset)
{
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}
} // namespace

Stamp stampOf(const QString &path)
{
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return Stamp{};
    return stampOf(st);
}

bool rewriteTail(const QString &path, const Stamp &expected, qsizetype offset, const char *tail, qsizetype size,
                 Stamp *after)
{
    if (expected.size < 0 || offset < 0 || offset > expected.size - 2)
        return false;
    const int fd = openNoFollow(path, O_WRONLY);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && stampOf(st) == expected;
    if (ok) {
        const qsizetype length = offset + size + 2;
        ok = writeAllAt(fd, tail, size, offset) && writeAllAt(fd, kCrLf, 2, offset + size)
             && ftruncate(fd, length) == 0 && fstat(fd, &st) == 0;
        *after = ok ? stampOf(st) : Stamp{};
    }
    close(fd);
    return ok;
}

Outcome write(const QString &path, const QString &text, Mode mode)
{
    const QByteArray bytes = text.toUtf8();
    return writeBytes(path, bytes.constData(), bytes.size(), mode);
}

Outcome readBytes(const QString &path, QByteArray *bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(path, QStringLiteral("The file does not exist."));
    if (const QString why = notARegularFile(info); !why.isEmpty())
        return failure(path, why);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(path, file.errorString());
    *bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return failure(path, file.errorString());
    return Outcome::done();
}

namespace {
// Who may own a file that is read without following a link.
enum class Owners { ThisUser, ThisUserOrSystem };

// Reads the file itself, never what a link of that name leads to, when it
// is a regular file that the owners given own; for ThisUserOrSystem, a
// file that others may write to is refused too.
Outcome readNoFollow(const QString &path, QByteArray *bytes, Owners owners)
{
    const int fd = openNoFollow(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return failure(path, QStringLiteral("The file does not exist."));
        if (errno == ELOOP)
            return failure(path, QStringLiteral("It is a link; Tagsmith reads its own files only."));
        return failure(path, qt_error_string(errno));
    }
    struct stat st;
    QString why;
    if (::fstat(fd, &st) != 0)
        why = qt_error_string(errno);
    else if (S_ISDIR(st.st_mode))
        why = QStringLiteral("It is a folder, not a file.");
    else if (!S_ISREG(st.st_mode))
        why = QStringLiteral("It is not a regular file.");
    else if (st.st_uid != ::geteuid() && (owners == Owners::ThisUser || st.st_uid != 0))
        why = QStringLiteral("It belongs to another user; Tagsmith reads its own files only.");
    else if (owners == Owners::ThisUserOrSystem && (st.st_mode & (S_IWGRP | S_IWOTH)))
        why = QStringLiteral("Other users can change it; Tagsmith reads its own files only.");
    if (!why.isEmpty()) {
        ::close(fd);
        return failure(path, why);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failure(path, file.errorString());
    }
    *bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return failure(path, file.errorString());
    return Outcome::done();
}
} // namespace

Outcome readOwnBytes(const QString &path, QByteArray *bytes)
{
    return readNoFollow(path, bytes, Owners::ThisUser);
}

Outcome readShippedBytes(const QString &path, QByteArray *bytes)
{
    return readNoFollow(path, bytes, Owners::ThisUserOrSystem);
}

bool dropClosingLineBreak(const QString &path)
{
    const int fd = openNoFollow(path, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    char last[2];
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size >= 2
              && ::pread(fd, last, 2, st.st_size - 2) == 2 && last[0] == '\r' && last[1] == '\n'
              && ::ftruncate(fd, st.st_size - 2) == 0;
    if (ok) {
        // The file still tells when its text was last written.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(fd, times);
    }
    ::close(fd);
    return ok;
}

bool existsAsItIs(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isOwnFile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

Outcome read(const QString &path, QString *text)
{
    QByteArray bytes;
    Outcome r = readBytes(path, &bytes);
    if (r.ok())
        *text = decode(bytes);
    return r;
}

bool looksLikeText(const QByteArray &bytes)
{
    // Text in UTF-16 holds a NUL in every other byte: it is judged by its
    // characters.
    if (std::optional<QString> text = decodeUtf16WithMark(bytes))
        return looksLikeText(text->toUtf8());
    qsizetype controls = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            return false;
        // Tabs, line breaks and the form feed belong in text; the other
        // control codes do not.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            ++controls;
    }
    return controls * 10 <= bytes.size();
}

QString decodeWindows1252(const QByteArray &bytes)
{
    // 0x80..0x9F differ from Latin-1; the five unassigned codes map to the
    // C1 controls of the same value, as most converters do.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        *dst++ = (c >= 0x80 && c <= 0x9F) ? QChar(high[c - 0x80]) : QChar(c);
    }
    return out;
}

std::optional<QString> decodeUtf16WithMark(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    QStringDecoder::Encoding encoding;
    if (first == 0xFF && second == 0xFE)
        encoding = QStringDecoder::Utf16LE;
    else if (first == 0xFE && second == 0xFF)
        encoding = QStringDecoder::Utf16BE;
    else
        return std::nullopt;
    // The mark itself is dropped here; a second one would be text. A lone
    // last byte becomes a replacement character.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder.decode(QByteArrayView(bytes).sliced(2)));
}

QString decode(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeUtf16WithMark(bytes))
        return *text;
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}

QByteArray toUtf8(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeUtf16WithMark(bytes))
        return text->toUtf8();
    return bytes.isValidUtf8() ? bytes : decodeWindows1252(bytes).toUtf8();
}

} // namespace TextFile
