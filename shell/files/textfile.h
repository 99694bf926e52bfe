#pragma once

#include "shell/kit/outcome.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Text files are always written whole, followed by CR LF, and read whole as
// bytes. A failure names the file by its path, in the system's notation.
namespace TextFile {

// How a file is replaced.
enum class Mode {
    // Documents: a new file is written and renamed over the old one, so a
    // failed write leaves the old file as it was. A link is followed to the
    // file it names; a name that belongs to anything but a regular file (a
    // folder, a pipe, a device) is refused.
    Atomic,
    // The small state files that are rewritten at every keystroke: simply
    // truncated and written, which is several times faster on large pages.
    InPlace,
    // State files that must survive a failed write (the backup copy): written
    // beside the file in the same folder and renamed over the name itself. A
    // link of that name is replaced, never followed out of the folder. The
    // file is readable by its owner only.
    Beside,
    // The state files rewritten at every keystroke: truncated and written in
    // place when the name holds a plain file of this user's with no other
    // name; anything else there (a link, a second name of some file, a file
    // of another user's) is replaced as Beside does, never written through.
    // Readable by the owner only.
    Private,
    // A file that must not exist yet: created readable by its owner only;
    // anything of that name, a link included, makes the write fail.
    New,
};

// Writes text (UTF-8) + CR LF, replacing the file.
Outcome write(const QString &path, const QString &text, Mode mode = Mode::InPlace);
// Writes raw UTF-8 bytes + CR LF, replacing the file.
Outcome writeBytes(const QString &path, const char *data, qsizetype size, Mode mode = Mode::InPlace);
// Writes the bytes exactly as given, for files that are not text (a printout).
Outcome writeBinary(const QString &path, const QByteArray &bytes, Mode mode);

// What a file looked like when it was last written: enough to tell whether
// anyone has changed it since.
struct Stamp
{
    qint64 size = -1; // -1: unknown
    qint64 changedNs = 0;
    quint64 inode = 0;
    bool operator==(const Stamp &) const = default;
};
Stamp stampOf(const QString &path);

// For a file rewritten at every keystroke: when the file still bears the
// stamp `expected`, its first `offset` bytes are kept and `tail` + CR LF is
// written after them, so that the file ends up as a whole write of the text
// would leave it. Returns false, having changed nothing, when the file is not
// as expected; false too when the write failed (the file is then unknown).
// On success *after is the file's new stamp.
bool rewriteTail(const QString &path, const Stamp &expected, qsizetype offset, const char *tail, qsizetype size,
                 Stamp *after);

// Reads the whole file as bytes. Fails for a folder, a missing file, anything
// but a regular file (a pipe, a device), or a file that cannot be opened.
Outcome readBytes(const QString &path, QByteArray *bytes);
// The same for the program's own files: fails too for a link, and for a file
// that belongs to another user.
Outcome readOwnBytes(const QString &path, QByteArray *bytes);
// The same for the files that ship with the program: fails for a link, for
// a file that belongs to anyone but this user or the system's
// administrator, and for one that other users may change.
Outcome readShippedBytes(const QString &path, QByteArray *bytes);
// Whether a plain file of this user's, not a link, stands at the path.
bool isOwnFile(const QString &path);
// Whether anything stands at the path, a link included (even one that
// names nothing).
bool existsAsItIs(const QString &path);

// Takes back the CR LF that a whole write put at the end of the file, so
// that it holds the text alone; the file keeps its times. Only a plain file
// of this user's is changed, and only when it ends with CR LF.
bool dropClosingLineBreak(const QString &path);

// Reads the whole file and decodes it (see decode()).
Outcome read(const QString &path, QString *text);

// Whether the bytes read as text: no NUL byte (UTF-16 with its mark is
// judged by its characters) and no more than a tenth of control codes other
// than tabs, line breaks and form feeds. A picture or a program fails.
bool looksLikeText(const QByteArray &bytes);

// Bytes that begin with a UTF-16 byte order mark (FF FE or FE FF) are UTF-16;
// bytes that are valid UTF-8 are taken as UTF-8; anything else as
// Windows-1252, so an old Latin-1 page opens readable.
QString decode(const QByteArray &bytes);
// The same, but returns UTF-8 bytes; valid UTF-8 comes back unchanged
// without a copy of the text through QString.
QByteArray toUtf8(const QByteArray &bytes);
QString decodeWindows1252(const QByteArray &bytes);
// Bytes that start with a UTF-16 byte order mark, decoded without it;
// nothing for any other bytes.
std::optional<QString> decodeUtf16WithMark(const QByteArray &bytes);

} // namespace TextFile
