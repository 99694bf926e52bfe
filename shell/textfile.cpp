/*
 * Writes and reads whole text files and turns their bytes into text. Every write goes through one
 * template that opens the file, truncates it and puts CR LF after the data: Atomic mode wraps it
 * in a QSaveFile that is committed by a rename, and InPlace mode uses a plain QFile. Reads check
 * what kind of path it is, then load all the bytes. decode and toUtf8 both test the bytes for
 * valid UTF-8 and fall back to the Windows-1252 table, so any byte sequence gives text.
 */
#include "shell/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TextFile {

namespace {
const char kCrLf[] = "\r\n";

Outcome failure(const QString &path, const QString &why)
{
    return Outcome::failed(QDir::toNativeSeparators(path), why);
}

template <class File>
Outcome writeInto(File &file, const char *data, qsizetype size)
{
    // Truncate together with WriteOnly means a shorter text leaves no tail of the old file behind.
    // An empty text (size 0) skips the data write, so the file then holds only CR LF.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failure(file.fileName(), file.errorString());
    if ((size > 0 && file.write(data, size) != size) || file.write(kCrLf, 2) != 2)
        return failure(file.fileName(), file.errorString());
    return Outcome::done();
}
} // namespace

Outcome writeBytes(const QString &path, const char *data, qsizetype size, Mode mode)
{
    if (mode == Mode::Atomic) {
        QSaveFile file(path);
        // A plain rename is enough; forcing the data to disk would make every
        // save wait for the disk without making it any less atomic.
        Outcome r = writeInto(file, data, size);
        if (!r.ok()) {
            // Dropping the temporary file leaves the old file in place, untouched by the failed
            // write.
            file.cancelWriting();
            return r;
        }
        if (!file.commit())
            return failure(path, file.errorString());
        return r;
    }
    QFile file(path);
    Outcome r = writeInto(file, data, size);
    // QFile buffers its writes, and a failure to flush shows only once the file is closed. So the
    // error is checked after close as well as during the writes.
    file.close();
    if (r.ok() && file.error() != QFile::NoError)
        return failure(path, file.errorString());
    return r;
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
    if (info.isDir())
        return failure(path, QStringLiteral("It is a folder, not a file."));
    // Opening a pipe or a device could wait for ever for a writer, or never
    // come to an end.
    if (!info.isFile())
        return failure(path, QStringLiteral("It is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(path, file.errorString());
    *bytes = file.readAll();
    // readAll reports no failure of its own. The file's error state after it is what tells a read
    // cut short from a whole one.
    if (file.error() != QFile::NoError)
        return failure(path, file.errorString());
    return Outcome::done();
}

Outcome read(const QString &path, QString *text)
{
    QByteArray bytes;
    Outcome r = readBytes(path, &bytes);
    if (r.ok())
        *text = decode(bytes);
    return r;
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Skip plain ASCII quickly, eight bytes at a time.
        while (end - p >= 8) {
            quint64 chunk;
            memcpy(&chunk, p, 8);
            // If any of the eight bytes has its top bit set, the fast path stops here and the
            // byte-by-byte code below finds which byte it was.
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned int cp;
        // C0 and C1 are left out because they could only start an overlong two-byte form; F5 and
        // above would go past U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and all its extra bytes must lie inside the buffer; a sequence cut off at
        // the end makes the whole text invalid.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // For E0 80 80, cp builds up from 0 to 0, which is below 0x800, so this three-byte
            // form of U+0000 is rejected as overlong by the check that follows.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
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
    // Each byte maps to exactly one UTF-16 unit, so the output has the input's length and is
    // filled in place.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char ch : bytes) {
        // Bytes outside 0x80..0x9F take the code point of the same value.
        const auto c = static_cast<unsigned char>(ch);
        *dst++ = (c >= 0x80 && c <= 0x9F) ? QChar(high[c - 0x80]) : QChar(c);
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    // Validity is judged for the whole text at once: one stray byte in an otherwise UTF-8 file
    // makes every byte read as Windows-1252.
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}

QByteArray toUtf8(const QByteArray &bytes)
{
    return isValidUtf8(bytes) ? bytes : decodeWindows1252(bytes).toUtf8();
}

} // namespace TextFile
