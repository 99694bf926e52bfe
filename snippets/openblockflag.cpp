/*
 * Keeps the open-block flag in a state file. It reads the flag as open only for the whole number
 * 1, and writes "1" or "0" either straight to the program folder or through a page host. Once
 * follow has been called, it closes the flag each time that host's page starts.
 */
#include "snippets/openblockflag.h"

#include "shell/kit/pagehost.h"
#include "shell/files/programfolder.h"

namespace OpenBlockFlag {

bool isOpen(const QByteArray &content)
{
    bool ok = false;
    // Whitespace at either end is dropped first, so "1\n" or " 1 " counts as open, while "2",
    // "yes" or an empty file counts as closed.
    const int value = content.trimmed().toInt(&ok);
    return ok && value == 1;
}

bool read()
{
    QByteArray content;
    if (!ProgramFolder::readStateFile(StateFile::OpenBlockFlag, &content).ok())
        return false;
    return isOpen(content);
}

namespace {
QString content(bool open)
{
    return open ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

Outcome write(bool open)
{
    return ProgramFolder::writeStateFile(StateFile::OpenBlockFlag, content(open));
}

bool write(PageHost &host, bool open)
{
    return host.writeStateFile(StateFile::OpenBlockFlag, content(open));
}

void follow(PageHost &host)
{
    // New leaves the flag as it is: only the run's first page closes it.
    QObject::connect(&host.events(), &PageEvents::started, &host.events(), [&host] { write(host, false); });
}

} // namespace OpenBlockFlag
