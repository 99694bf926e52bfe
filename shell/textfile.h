#pragma once

#include "shell/outcome.h"

#include <QByteArray>
#include <QString>

// Text files are always written whole, followed by CR LF, and read whole as
// bytes. A failure names the file by its path, in the system's notation.
namespace TextFile {


// Documents are written atomically (a new file renamed over the old one);
// the small state files that are rewritten at every keystroke are simply
// truncated and written, which is several times faster on large pages.
enum class Mode { Atomic, InPlace };

// Writes text (UTF-8) + CR LF, replacing the file.
Outcome write(const QString &path, const QString &text, Mode mode = Mode::InPlace);
// Writes raw UTF-8 bytes + CR LF, replacing the file.
Outcome writeBytes(const QString &path, const char *data, qsizetype size, Mode mode = Mode::InPlace);

// Reads the whole file as bytes. Fails for a folder, a missing file, anything
// but a regular file (a pipe, a device), or a file that cannot be opened.
Outcome readBytes(const QString &path, QByteArray *bytes);

// Reads the whole file and decodes it (see decode()).
Outcome read(const QString &path, QString *text);

// Bytes that are valid UTF-8 are taken as UTF-8; anything else as
// Windows-1252, so an old Latin-1 page opens readable.
QString decode(const QByteArray &bytes);
// The same, but returns UTF-8 bytes; valid UTF-8 comes back unchanged
// without a copy of the text through QString.
QByteArray toUtf8(const QByteArray &bytes);
bool isValidUtf8(const QByteArray &bytes);
QString decodeWindows1252(const QByteArray &bytes);

} // namespace TextFile
