#include "shell/programfolder.h"

#include "shell/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
struct Folders
{
    bool decided = false;
    QString program;
    QString state;
    QString notice;
};

Folders &folders()
{
    static Folders f;
    return f;
}

bool canWriteIn(const QString &dir)
{
    QTemporaryFile probe(dir + QStringLiteral("/.tagsmith-probe-XXXXXX"));
    return probe.open();
}
} // namespace

void ProgramFolder::init()
{
    Folders &f = folders();
    f.decided = true;
    const QString fromEnv = qEnvironmentVariable("TAGSMITH_PROGRAM_FOLDER");
    f.program = QDir::cleanPath(fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() : fromEnv);
    f.state = f.program;
    f.notice.clear();
    if (!canWriteIn(f.program)) {
        const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(fallback);
        f.state = fallback;
        f.notice = QStringLiteral("The program folder %1 cannot be written; working files are kept in %2.")
                       .arg(QDir::toNativeSeparators(f.program), QDir::toNativeSeparators(fallback));
    }
}

QString ProgramFolder::path()
{
    if (!folders().decided)
        init();
    return folders().program;
}

QString ProgramFolder::statePath(const QString &fileName)
{
    if (!folders().decided)
        init();
    return folders().state + QLatin1Char('/') + fileName;
}

QString ProgramFolder::shippedPath(const QString &fileName)
{
    return path() + QLatin1Char('/') + fileName;
}

Outcome ProgramFolder::writeStateFile(const QString &fileName, const char *data, qsizetype size)
{
    return TextFile::writeBytes(statePath(fileName), data, size);
}

Outcome ProgramFolder::writeStateFile(const QString &fileName, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return writeStateFile(fileName, bytes.constData(), bytes.size());
}

QString ProgramFolder::stateFileNotice(const Outcome &outcome)
{
    return noticeText(QStringLiteral("Could not write %1"), outcome);
}

QString ProgramFolder::relocationNotice()
{
    if (!folders().decided)
        init();
    return folders().notice;
}

namespace OpenBlockFlag {

bool isOpen(const QByteArray &content)
{
    bool ok = false;
    const int value = content.trimmed().toInt(&ok);
    return ok && value == 1;
}

bool read()
{
    QByteArray content;
    if (!TextFile::readBytes(ProgramFolder::statePath(StateFile::OpenBlockFlag), &content).ok())
        return false;
    return isOpen(content);
}

Outcome write(bool open)
{
    return ProgramFolder::writeStateFile(StateFile::OpenBlockFlag, open ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace OpenBlockFlag
