#include "shell/programfolder.h"

#include "shell/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
struct Folders
{
    bool decided = false;
    bool installed = false;
    QString program;
    QString shipped;
    // Where the state files go, as decided at start; the welcome switch
    // stays here.
    QString shared;
    // The folder of this run's own state files: the shared one, unless
    // another running copy of the program holds it.
    QString own;
    QString notice;
    bool writable = true;
};

Folders &folders()
{
    static Folders f;
    return f;
}

const Folders &decided()
{
    if (!folders().decided)
        ProgramFolder::init();
    return folders();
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

// Copies of the program running at once, each with a folder of its own.
constexpr int kMaxCopies = 99;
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
    // A relative folder is taken from the current folder at start: the
    // browser finds the preview copy only by its full path.
    f.program = QDir::cleanPath(QDir(fromEnv.isEmpty() ? exe : fromEnv).absolutePath());
    const QString data = dataFolder(exe);
    f.installed = fromEnv.isEmpty() && !data.isEmpty() && !holdsAShippedFile(exe) && holdsAShippedFile(data);
    f.shipped = f.installed ? data : f.program;
    f.shared = f.program;
    f.notice.clear();
    f.writable = true;
    if (f.installed || !canWriteIn(f.program)) {
        const QString fallback = perUserFolder();
        if (!fallback.isEmpty() && canWriteIn(fallback)) {
            f.shared = fallback;
            // An installed program keeps its working files there as a matter
            // of course; only a folder meant to be written is worth a word.
            if (!f.installed)
                f.notice = QStringLiteral("The program folder %1 cannot be written; working files are kept in %2.")
                               .arg(QDir::toNativeSeparators(f.program), QDir::toNativeSeparators(fallback));
        } else {
            f.writable = false;
            f.notice = QStringLiteral("Tagsmith cannot keep its working files: neither the program folder %1 nor %2 "
                                      "can be written. The preview and the backup do not work; use Save As to keep "
                                      "your page.")
                           .arg(QDir::toNativeSeparators(f.program), QDir::toNativeSeparators(fallback));
        }
    }
    f.own = f.shared;
}

bool ProgramFolder::isInstalled()
{
    return decided().installed;
}

QString ProgramFolder::path()
{
    return decided().program;
}

QString ProgramFolder::statePath(const QString &fileName)
{
    const Folders &f = decided();
    return (fileName == StateFile::WelcomeSwitch ? f.shared : f.own) + QLatin1Char('/') + fileName;
}

QString ProgramFolder::shippedPath(const QString &fileName)
{
    return decided().shipped + QLatin1Char('/') + fileName;
}

Outcome ProgramFolder::writeStateFile(const QString &fileName, const char *data, qsizetype size)
{
    const TextFile::Mode mode = fileName == StateFile::BackupCopy ? TextFile::Mode::Beside : TextFile::Mode::InPlace;
    return TextFile::writeBytes(statePath(fileName), data, size, mode);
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
    return decided().notice;
}

bool ProgramFolder::canKeepStateFiles()
{
    return decided().writable;
}

ProgramFolder::Claim ProgramFolder::claimStateFolder()
{
    decided();
    Folders &f = folders();
    f.own = f.shared;
    Claim claim;
    if (!f.writable)
        return claim;
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        const QString folder = copy == 1 ? f.shared : f.shared + QLatin1Char('/') + QString::number(copy);
        if (copy > 1 && !QDir().mkpath(folder))
            break;
        const QString marker = folder + QLatin1Char('/') + StateFile::RunMarker;
        const bool markerLeft = QFileInfo::exists(marker);
        auto lock = std::make_unique<QLockFile>(marker);
        // A run lasts as long as the user likes: only a marker whose process
        // is gone counts as left behind, however old it is.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            f.own = folder;
            claim.lock = std::move(lock);
            claim.lastRunDidNotEnd = markerLeft;
            if (copy > 1)
                claim.notice = QStringLiteral("Another copy of Tagsmith is using %1; this copy keeps its working files "
                                              "in %2.")
                                   .arg(QDir::toNativeSeparators(f.shared), QDir::toNativeSeparators(folder));
            return claim;
        }
        // A folder that cannot take the marker at all: the run goes on
        // without one, in the shared folder.
        if (lock->error() != QLockFile::LockFailedError)
            break;
    }
    f.own = f.shared;
    return claim;
}
