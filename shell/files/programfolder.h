#pragma once

#include "shell/kit/outcome.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <vector>

class QLockFile;

// The state files the program keeps in its folder.
namespace StateFile {
inline const QString PreviewCopy = QStringLiteral("tempfile.tsd");
inline const QString BackupCopy = QStringLiteral("Backupsave.tsd");
inline const QString OpenBlockFlag = QStringLiteral("TempKill.tsd");
inline const QString WelcomeSwitch = QStringLiteral("Donotshow.tsd");
// Present while a run uses the folder; left behind by a run that did not end
// normally.
inline const QString RunMarker = QStringLiteral("Running.lock");
// The pages rescued from runs that did not end normally that the user has
// neither opened nor declined yet.
inline const QString RescuedList = QStringLiteral("Recovered.tsd");
} // namespace StateFile

// The files that ship with the program and are only read.
namespace ShippedFile {
inline const QString ReferencePage = QStringLiteral("Tagsmith Reference.html");
inline const QString Agreement = QStringLiteral("QVTR.txt");
inline const QString Tips = QStringLiteral("TIPOFDAY.TXT");
inline const QString All[] = {ReferencePage, Agreement, Tips};
} // namespace ShippedFile

// The folder that holds the program and its state files. It is the folder of
// the executable unless TAGSMITH_PROGRAM_FOLDER names another one. When that
// folder cannot be written, or when other users could change it (it belongs
// to another user, or its group or everyone may write to it without the
// sticky bit), the state files go to the per-user data folder instead and a
// notice is kept for the user. The per-user folder, and the way to it, must
// be this user's alone as well (no link of another user's on it).
//
// The files that ship with the program are read from the program folder
// only when nobody but this user and the system's administrator can change
// it; else from the installed data, when the program has any; never through
// a link.
//
// The state files are this user's alone: readable by the owner only, never
// read or written through a link, and a link or anything else that is not
// this user's own folder where a numbered folder goes is passed over.
//
// An installed program is the exception: its executable lies in bin/, shared
// with every other program, and its shipped files in share/tagsmith/. Its
// state files always go to the per-user data folder, which is then no news
// to tell the user.
class ProgramFolder
{
public:
    // Decides where the state files go. Called once at start; calling it again
    // (a test switching folders) decides anew. executableFolder stands for
    // the folder of the running executable (a test playing an installed
    // program); empty means the real one.
    static void init(const QString &executableFolder = QString());

    // The folder of the running executable; usable before the application
    // object exists.
    static QString executableFolder();
    // share/tagsmith as seen from an executable folder: beside bin/ in an
    // installed tree, inside the build tree for a build. Empty when there is
    // none. It holds the MIME database, and the shipped files when installed.
    static QString dataFolder(const QString &executableFolder);
    // Run from an installed tree: no program folder was named and the
    // executable's folder lacks the shipped files that the data folder holds.
    static bool isInstalled();

    // The folder the program ships in.
    static QString path();
    // Full path of a state file (preview copy, backup, flags). The files of
    // one run live in the folder this run claimed; the welcome switch is a
    // choice of the user and is shared by every copy of the program.
    static QString statePath(const QString &fileName);
    // The folder the state files went to at start, and the one this run
    // claimed (the same, or a numbered folder inside it).
    static QString sharedStateFolder();
    static QString ownStateFolder();
    // The shared state folder and the numbered folders in it that are this
    // user's own.
    static QStringList stateFolders();
    // Full path of a file that ships beside the program.
    static QString shippedPath(const QString &fileName);
    // Reads a shipped file whole: never through a link, and only from a
    // folder that nobody but this user and the system's administrator can
    // change; the installed data stands in for a program folder that others
    // may change.
    static Outcome readShippedFile(const QString &fileName, QByteArray *bytes);
    // Where a browser finds a shipped page: the file, when readShippedFile()
    // reads it, else a plain text that says why not (headline as for
    // noticeText(), with %1 for the file).
    static QUrl shippedPageUrl(const QString &fileName, const QString &headline);

    // Where another user could change a folder the program keeps files of
    // its own in, or the way to it (a link of theirs, a folder that is
    // theirs or that they may write to), or what stands at fileName in it
    // when that is not the program's own file (a link, another user's): a
    // phrase naming the place and what is wrong there, or empty. Missing
    // folders on the way are made, for this user alone.
    static QString othersOnTheWayTo(const QString &folder, const QString &fileName = QString());

    // Writes a state file whole, followed by CR LF. The backup copy is
    // written beside itself and renamed, so that a failed write leaves the
    // last good backup.
    static Outcome writeStateFile(const QString &fileName, const QString &text);
    static Outcome writeStateFile(const QString &fileName, const char *data, qsizetype size);
    // Reads a state file whole; a link, or a file of another user's, is not
    // read.
    static Outcome readStateFile(const QString &fileName, QByteArray *bytes);
    // The status-bar line for a state file that could not be written.
    static QString stateFileNotice(const Outcome &outcome);

    // Non-empty when the state files had to move, or cannot be kept at all;
    // says where to, or that nothing can be kept.
    static QString relocationNotice();
    // False when neither the program folder nor the per-user folder can be
    // written; relocationNotice() has then said so once for every state file.
    static bool canKeepStateFiles();

    // Another state folder (the shared one or a numbered one) that no
    // running copy holds, taken for a moment so that what a gone run left
    // there can be rescued; letting go of the lock frees the folder.
    struct LeftFolder
    {
        QString path;
        std::unique_ptr<QLockFile> lock;
        // The marker of a run that is no longer alive was in the folder.
        bool runDidNotEnd = false;
    };
    // A state folder whose lock names another machine that touched it within
    // the last few minutes: a copy there may still be at work.
    struct HeldElsewhere
    {
        QString path;
        QString host;
    };

    // What this run found when it claimed its state folder.
    struct Claim
    {
        // Held for as long as the run lasts; its file is the run marker.
        std::unique_ptr<QLockFile> lock;
        // The marker of a run that is no longer alive was in the folder.
        bool lastRunDidNotEnd = false;
        // Non-empty when this run uses a numbered folder of its own; says
        // why (another running copy holds the folder, or what stood there
        // is not the program's own) and where.
        QString notice;
        // The other state folders worth a look: ones left by gone runs, or
        // still holding pages nobody answered for, and ones that another
        // machine holds.
        std::vector<LeftFolder> leftFolders;
        std::vector<HeldElsewhere> heldElsewhere;
    };
    // Marks the state folder as used by this run. A copy of the program that
    // finds the folder held by another running copy takes the first numbered
    // subfolder that no running copy holds. A marker or a numbered folder
    // that is not the program's own (a link, another user's) is passed over
    // and named in the notice, never taken for another copy. A lock written on another machine
    // (a folder on a shared disk, a renamed machine) is taken for stale once
    // it has gone untouched for kForeignLockStaleMs; a running copy touches
    // its own lock every kTouchLockMs.
    static Claim claimStateFolder();
    static constexpr int kForeignLockStaleMs = 5 * 60 * 1000;
    static constexpr int kTouchLockMs = 60 * 1000;
};
