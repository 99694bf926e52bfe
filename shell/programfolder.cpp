#include "shell/programfolder.h"

#include "shell/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
struct Folders
{
    bool decided = false;
    bool installed = false;
    QString program;
    QString shipped;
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

bool holdsAShippedFile(const QString &dir)
{
    for (const QString &name : ShippedFile::All) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + name))
            return true;
    }
    return false;
}

QString perUserFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder;
}
} // namespace

QString ProgramFolder::executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString ProgramFolder::dataFolder(const QString &executableFolder)
{
    // An installed tree keeps bin/ and share/ side by side; a build tree
    // keeps share/ beside the program, so the tests and benchmarks one folder
    // further down find it as an installed program does.
    const QString candidates[] = {executableFolder + QStringLiteral("/" TAGSMITH_DATA_FROM_BIN),
                                  executableFolder + QStringLiteral("/share/tagsmith")};
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QString();
}

void ProgramFolder::init(const QString &executableFolder)
{
    Folders &f = folders();
    f.decided = true;
    const QString fromEnv = qEnvironmentVariable("TAGSMITH_PROGRAM_FOLDER");
    const QString exe = QDir::cleanPath(executableFolder.isEmpty() ? ProgramFolder::executableFolder()
                                                                   : executableFolder);
    f.program = fromEnv.isEmpty() ? exe : QDir::cleanPath(fromEnv);
    const QString data = dataFolder(exe);
    f.installed = fromEnv.isEmpty() && !data.isEmpty() && !holdsAShippedFile(exe) && holdsAShippedFile(data);
    f.shipped = f.installed ? data : f.program;
    f.state = f.program;
    f.notice.clear();
    if (f.installed) {
        f.state = perUserFolder();
    } else if (!canWriteIn(f.program)) {
        f.state = perUserFolder();
        f.notice = QStringLiteral("The program folder %1 cannot be written; working files are kept in %2.")
                       .arg(QDir::toNativeSeparators(f.program), QDir::toNativeSeparators(f.state));
    }
}

bool ProgramFolder::isInstalled()
{
    if (!folders().decided)
        init();
    return folders().installed;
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
    if (!folders().decided)
        init();
    return folders().shipped + QLatin1Char('/') + fileName;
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
