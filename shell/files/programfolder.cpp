#include "shell/files/programfolder.h"

#include "shell/files/textfile.h"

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
#include <QUrl>
#include <climits>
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
    // Why the shipped files are not read from there; empty when they are.
    QString shippedRefused;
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

// What stands where a file of the program's own (or a numbered folder)
// goes when it is not the program's: "a link", "a file of another user"...;
// empty when nothing stands there or it is the program's own.
QString notOursAt(const QString &path, bool folder)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a link");
    if (st.st_uid != ::geteuid())
        return S_ISDIR(st.st_mode) ? QStringLiteral("a folder of another user") : QStringLiteral("a file of another user");
    if (folder != S_ISDIR(st.st_mode))
        return folder ? QStringLiteral("not a folder") : QStringLiteral("a folder");
    if (folder && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("a folder that other users may change");
    return QString();
}

// A numbered folder this run may use: a real folder of this user's that
// nobody else may change, made when it is missing and `make` is set. A link
// or anything else at its name is passed over, never followed.
bool usableNumberedFolder(const QString &path, bool make)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0
        && (errno != ENOENT || !make || ::mkdir(name.constData(), 0700) != 0 || ::lstat(name.constData(), &st) != 0))
        return false;
    return notOursAt(path, true).isEmpty();
}

// What the way to a folder of the program's own files holds, looked at
// step by step as it is, links not followed blindly.
struct Way
{
    enum Kind { Ours, CannotMake, OthersMayChange } kind = Ours;
    // For OthersMayChange: where, and what another user could do there.
    QString why;
};

// Nobody but this user and the system's administrator can change the way
// to the folder: every folder on it is theirs and, unless its sticky bit
// keeps others from the names of others, only they may write to it; a link
// on it is followed only when one of them made it. Missing folders are
// made, for this user alone, when `make` is set.
Way wayTo(const QString &folder, bool make)
{
    const auto ours = [](const struct stat &st) { return st.st_uid == ::geteuid() || st.st_uid == 0; };
    const auto risk = [](const QString &path, const char *what) {
        return Way{Way::OthersMayChange, QString::fromLatin1(what).arg(QDir::toNativeSeparators(path))};
    };
    QStringList todo = QDir::cleanPath(QDir(folder).absolutePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at; // the way checked so far, without links; empty for the root
    int links = 0;
    while (!todo.isEmpty()) {
        const QString next = at + QLatin1Char('/') + todo.takeFirst();
        const QByteArray name = QFile::encodeName(next);
        struct stat st;
        if (::lstat(name.constData(), &st) != 0) {
            if (errno != ENOENT || !make || (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
                || ::lstat(name.constData(), &st) != 0)
                return Way{Way::CannotMake, QString()};
        }
        if (S_ISLNK(st.st_mode)) {
            if (!ours(st))
                return risk(next, "%1 is a link that another user made");
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t size = ::readlink(name.constData(), target.data(), target.size());
            if (size <= 0 || ++links > 40)
                return Way{Way::CannotMake, QString()};
            const QString to = QFile::decodeName(target.left(size));
            // The rest of the way goes on from where the link leads; a
            // relative link starts from the folder it lies in.
            todo = QDir::cleanPath(to.startsWith(QLatin1Char('/')) ? to : at + QLatin1Char('/') + to)
                       .split(QLatin1Char('/'), Qt::SkipEmptyParts)
                   + todo;
            at.clear();
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            return Way{Way::CannotMake, QString()};
        if (!ours(st))
            return risk(next, "%1 belongs to another user");
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
            return risk(next, "%1 can be changed by other users");
        at = next;
    }
    return Way{};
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
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// The files that ship with the program are read from a folder that nobody
// but this user and the system's administrator can change, the way to it
// included: anyone else could put a file of theirs where one is missing.
// Empty when the folder is such a one; else why not, for the reason of a
// failed read.
QString whyNotForShippedFiles(const QString &dir)
{
    const Way way = wayTo(dir, false);
    if (way.kind == Way::OthersMayChange)
        return way.why + QStringLiteral("; Tagsmith reads the files it ships with only from a folder that only you "
                                        "can change.");
    // A folder that is not there holds no file to read either; the read
    // says so.
    struct stat st;
    if (way.kind == Way::CannotMake || ::stat(QFile::encodeName(dir).constData(), &st) != 0)
        return QString();
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 can be changed by other users; Tagsmith reads the files it ships with only from "
                              "a folder that only you can change.")
            .arg(QDir::toNativeSeparators(dir));
    return QString();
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
    f.shippedRefused = whyNotForShippedFiles(f.shipped);
    // A program folder that others may change still has the installed data
    // to read from, when there is any.
    if (!f.shippedRefused.isEmpty() && !f.installed && !data.isEmpty() && holdsAShippedFile(data)
        && whyNotForShippedFiles(data).isEmpty()) {
        f.shipped = data;
        f.shippedRefused.clear();
    }
    f.shared = f.program;
    f.notice.clear();
    f.writable = true;
    const Risk risk = f.installed ? Risk::None : riskOf(f.program);
    if (f.installed || risk != Risk::None || !canWriteIn(f.program)) {
        const QString fallback = perUserFolder();
        const Way way = fallback.isEmpty() ? Way{Way::CannotMake, QString()} : wayTo(fallback, true);
        if (way.kind == Way::Ours && canWriteIn(fallback)) {
            f.shared = fallback;
            // An installed program keeps its working files there as a matter
            // of course; only a folder meant to be written is worth a word.
            if (!f.installed)
                f.notice = relocatedNotice(risk, f.program, fallback);
        } else if (way.kind == Way::OthersMayChange) {
            f.writable = false;
            f.notice = QStringLiteral("Tagsmith cannot keep its working files: the program folder %1 cannot be used, "
                                      "and %2, so other users could put links there in place of the working files. "
                                      "The preview and the backup do not work; use Save As to keep your page.")
                           .arg(QDir::toNativeSeparators(f.program), way.why);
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

QStringList ProgramFolder::stateFolders()
{
    const QString shared = decided().shared;
    QStringList folders{shared};
    for (int copy = 2; copy <= kMaxCopies; ++copy) {
        const QString folder = numberedFolder(shared, copy);
        if (usableNumberedFolder(folder, false))
            folders << folder;
    }
    return folders;
}

QString ProgramFolder::shippedPath(const QString &fileName)
{
    return decided().shipped + QLatin1Char('/') + fileName;
}

Outcome ProgramFolder::readShippedFile(const QString &fileName, QByteArray *bytes)
{
    const QString path = shippedPath(fileName);
    if (const QString refused = decided().shippedRefused; !refused.isEmpty())
        return Outcome::failed(QDir::toNativeSeparators(path), refused);
    return TextFile::readShippedBytes(path, bytes);
}

QUrl ProgramFolder::shippedPageUrl(const QString &fileName, const QString &headline)
{
    QByteArray page;
    const Outcome read = readShippedFile(fileName, &page);
    if (read.ok())
        return QUrl::fromLocalFile(shippedPath(fileName));
    // Text that says why, in place of a page that is not the program's own.
    return QUrl(QStringLiteral("data:text/plain;charset=utf-8,")
                + QString::fromLatin1(QUrl::toPercentEncoding(noticeText(headline, read))));
}

QString ProgramFolder::othersOnTheWayTo(const QString &folder, const QString &fileName)
{
    const Way way = wayTo(folder, true);
    if (way.kind == Way::OthersMayChange)
        return way.why;
    const QString file = folder + QLatin1Char('/') + fileName;
    if (const QString what = fileName.isEmpty() ? QString() : notOursAt(file, false); !what.isEmpty())
        return QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(file), what);
    return QString();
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
    // What stood where a numbered folder or a marker goes and was not the
    // program's own: "name (what)". It is passed over, never taken for
    // another copy at work.
    QStringList passedOver;
    bool sharedMarkerNotOurs = false;
    const auto notOurs = [&](int copy, const QString &path, bool folder) {
        const QString what = notOursAt(path, folder);
        if (what.isEmpty())
            return false;
        passedOver << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(QDir(f.shared).relativeFilePath(path)), what);
        sharedMarkerNotOurs = sharedMarkerNotOurs || copy == 1;
        return true;
    };
    for (int copy = 1; copy <= kMaxCopies && !taken; ++copy) {
        const QString folder = numberedFolder(f.shared, copy);
        if (copy > 1 && !usableNumberedFolder(folder, true)) {
            notOurs(copy, folder, true);
            continue;
        }
        const QString marker = folder + QLatin1Char('/') + StateFile::RunMarker;
        if (notOurs(copy, marker, false))
            continue;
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
        } else {
            // Something else may have taken the marker's place meanwhile.
            notOurs(copy, marker, false);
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
        if (sharedHeldElsewhere)
            claim.notice = QStringLiteral("Tagsmith on the computer %1 has used %2 within the last few minutes; "
                                          "this copy keeps its working files in %3.")
                               .arg(claim.heldElsewhere.front().host, shared, own);
        else if (!sharedMarkerNotOurs)
            claim.notice = QStringLiteral("Another copy of Tagsmith is using %1; this copy keeps its working files "
                                          "in %2.")
                               .arg(shared, own);
        const QString found = passedOver.join(QStringLiteral(", "));
        if (!found.isEmpty() && claim.notice.isEmpty())
            claim.notice = QStringLiteral("Tagsmith left alone what it found in %1 that is not its own: %2. This copy "
                                          "keeps its working files in %3.")
                               .arg(shared, found, own);
        else if (!found.isEmpty())
            claim.notice += QStringLiteral(" Tagsmith left alone what it found there that is not its own: %1.").arg(found);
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
