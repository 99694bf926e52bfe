#include "shell/programfolder.h"

#include "shell/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Why a folder that may be writable is still no place for the state files:
// another user could put a link or a file of theirs where a state file goes.
enum class Risk { None, OthersMayChange, AnotherOwner };

Risk riskOf(const QString &dir)
{
    struct stat st;
    // A folder that is not there is refused as one that cannot be written.
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Risk::None;
    if (st.st_uid != ::geteuid())
        return Risk::AnotherOwner;
    // With the sticky bit, nobody else may remove or rename what is there.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
        return Risk::OthersMayChange;
    return Risk::None;
}

QString relocatedNotice(Risk risk, const QString &program, const QString &fallback)
{
    QString headline;
    switch (risk) {
    case Risk::None:
        headline = QStringLiteral("The program folder %1 cannot be written");
        break;
    case Risk::OthersMayChange:
        headline = QStringLiteral("The program folder %1 can be changed by other users, who could put links there in "
                                  "place of the working files");
        break;
    case Risk::AnotherOwner:
        headline = QStringLiteral("The program folder %1 belongs to another user");
        break;
    }
    return (headline + QStringLiteral("; working files are kept in %2."))
        .arg(QDir::toNativeSeparators(program), QDir::toNativeSeparators(fallback));
}

// A numbered folder this run may use: a real folder of this user's that
// nobody else may change, made when it is missing and `make` is set. A link
// or anything else at its name is passed over, never followed.
bool usableNumberedFolder(const QString &path, bool make)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT || !make || ::mkdir(name.constData(), 0700) != 0 || ::lstat(name.constData(), &st) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

// The machine a run marker was written on when it is another one; empty for
// this machine, or for a marker that cannot be read. The marker holds the
// process, the program, the machine's name and its unique id, a line each;
// the id, when both sides know it, says more than a name that may change.
QString otherMachineOf(const QString &marker)
{
    QByteArray bytes;
    if (!TextFile::readOwnBytes(marker, &bytes).ok())
        return QString();
    const QList<QByteArray> lines = bytes.split('\n');
    const QString host = QString::fromUtf8(lines.value(2)).trimmed();
    const QByteArray hostId = lines.value(3).trimmed();
    bool here = host.isEmpty() || host == QSysInfo::machineHostName();
    if (const QByteArray ours = QSysInfo::machineUniqueId(); !hostId.isEmpty() && !ours.isEmpty())
        here = hostId == ours;
    if (here)
        return QString();
    return host.isEmpty() ? QStringLiteral("another computer") : host;
}

// Takes the lock of a state folder unless a running copy holds it. The
// process of a lock written on another machine cannot be asked after: that
// lock counts as held until it has gone untouched for a few minutes, and
// *elsewhere then names the machine.
QLockFile::LockError take(QLockFile &lock, const QString &marker, QString *elsewhere)
{
    // A run lasts as long as the user likes: a marker of this machine counts
    // as left behind only when its process is gone, however old it is.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError)
        return lock.error();
    const QString host = otherMachineOf(marker);
    if (host.isEmpty())
        return QLockFile::LockFailedError;
    lock.setStaleLockTime(ProgramFolder::kForeignLockStaleMs);
    if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError)
        return lock.error();
    *elsewhere = host;
    return QLockFile::LockFailedError;
}

// A running copy touches its marker now and then, so that a copy on another
// machine that shares the folder sees it is still at work.
void keepMarkerFresh(const QString &marker)
{
    if (!QCoreApplication::instance())
        return;
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setObjectName(QStringLiteral("RunMarkerTouch"));
    }
    QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(timer, &QTimer::timeout, timer, [touch = timer.data(), name = QFile::encodeName(marker)] {
        // The marker itself, never what a link names; once the run has
        // removed it there is nothing left to touch.
        if (::utimensat(AT_FDCWD, name.constData(), nullptr, AT_SYMLINK_NOFOLLOW) != 0)
            touch->stop();
    });
    timer->start(ProgramFolder::kTouchLockMs);
}

QString numberedFolder(const QString &shared, int copy)
{
    return copy == 1 ? shared : shared + QLatin1Char('/') + QString::number(copy);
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
    const Risk risk = f.installed ? Risk::None : riskOf(f.program);
    if (f.installed || risk != Risk::None || !canWriteIn(f.program)) {
        const QString fallback = perUserFolder();
        if (!fallback.isEmpty() && riskOf(fallback) == Risk::None && canWriteIn(fallback)) {
            f.shared = fallback;
            // An installed program keeps its working files there as a matter
            // of course; only a folder meant to be written is worth a word.
            if (!f.installed)
                f.notice = relocatedNotice(risk, f.program, fallback);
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

QString ProgramFolder::sharedStateFolder()
{
    return decided().shared;
}

QString ProgramFolder::ownStateFolder()
{
    return decided().own;
}

QString ProgramFolder::shippedPath(const QString &fileName)
{
    return decided().shipped + QLatin1Char('/') + fileName;
}

Outcome ProgramFolder::writeStateFile(const QString &fileName, const char *data, qsizetype size)
{
    const TextFile::Mode mode = fileName == StateFile::BackupCopy ? TextFile::Mode::Beside : TextFile::Mode::Private;
    return TextFile::writeBytes(statePath(fileName), data, size, mode);
}

Outcome ProgramFolder::readStateFile(const QString &fileName, QByteArray *bytes)
{
    return TextFile::readOwnBytes(statePath(fileName), bytes);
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
    int taken = 0;
    for (int copy = 1; copy <= kMaxCopies && !taken; ++copy) {
        const QString folder = numberedFolder(f.shared, copy);
        if (copy > 1 && !usableNumberedFolder(folder, true))
            continue;
        const QString marker = folder + QLatin1Char('/') + StateFile::RunMarker;
        const bool markerLeft = TextFile::existsAsItIs(marker);
        auto lock = std::make_unique<QLockFile>(marker);
        QString elsewhere;
        const QLockFile::LockError error = take(*lock, marker, &elsewhere);
        if (error == QLockFile::NoError) {
            f.own = folder;
            claim.lock = std::move(lock);
            claim.lastRunDidNotEnd = markerLeft;
            keepMarkerFresh(marker);
            taken = copy;
        } else if (error != QLockFile::LockFailedError) {
            // A folder that cannot take the marker at all: the run goes on
            // without one, in the shared folder.
            break;
        } else if (!elsewhere.isEmpty()) {
            claim.heldElsewhere.push_back({folder, elsewhere});
        }
    }
    if (!taken) {
        f.own = f.shared;
        claim.heldElsewhere.clear();
        return claim;
    }
    if (taken > 1) {
        const bool sharedHeldElsewhere = !claim.heldElsewhere.empty() && claim.heldElsewhere.front().path == f.shared;
        const QString shared = QDir::toNativeSeparators(f.shared);
        const QString own = QDir::toNativeSeparators(f.own);
        claim.notice = sharedHeldElsewhere
                           ? QStringLiteral("Tagsmith on the computer %1 has used %2 within the last few minutes; "
                                            "this copy keeps its working files in %3.")
                                 .arg(claim.heldElsewhere.front().host, shared, own)
                           : QStringLiteral("Another copy of Tagsmith is using %1; this copy keeps its working files "
                                            "in %2.")
                                 .arg(shared, own);
    }
    // The folders after this run's own: a copy that worked there and is
    // gone left its pages behind.
    for (int copy = taken + 1; copy <= kMaxCopies; ++copy) {
        const QString folder = numberedFolder(f.shared, copy);
        if (!usableNumberedFolder(folder, false))
            continue;
        const QString marker = folder + QLatin1Char('/') + StateFile::RunMarker;
        const bool markerLeft = TextFile::existsAsItIs(marker);
        if (!markerLeft && !TextFile::existsAsItIs(folder + QLatin1Char('/') + StateFile::RescuedList))
            continue;
        auto lock = std::make_unique<QLockFile>(marker);
        QString elsewhere;
        if (take(*lock, marker, &elsewhere) == QLockFile::NoError)
            claim.leftFolders.push_back({folder, std::move(lock), markerLeft});
        else if (!elsewhere.isEmpty())
            claim.heldElsewhere.push_back({folder, elsewhere});
    }
    return claim;
}
