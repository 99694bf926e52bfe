#pragma once

#include "shell/outcome.h"

#include <QString>

// The state files the program keeps in its folder.
namespace StateFile {
inline const QString PreviewCopy = QStringLiteral("tempfile.tsd");
inline const QString BackupCopy = QStringLiteral("Backupsave.tsd");
inline const QString OpenBlockFlag = QStringLiteral("TempKill.tsd");
inline const QString WelcomeSwitch = QStringLiteral("Donotshow.tsd");
} // namespace StateFile

// The folder that holds the program and its state files. It is the folder of
// the executable unless TAGSMITH_PROGRAM_FOLDER names another one. When that
// folder cannot be written, the state files go to the per-user data folder
// instead and a notice is kept for the user; the files that ship with the
// program are still read from the program folder itself.
class ProgramFolder
{
public:
    // Decides where the state files go. Called once at start; calling it again
    // (a test switching folders) decides anew.
    static void init();

    // The folder the program ships in.
    static QString path();
    // Full path of a state file (preview copy, backup, flags).
    static QString statePath(const QString &fileName);
    // Full path of a file that ships beside the program.
    static QString shippedPath(const QString &fileName);

    // Writes a state file whole, followed by CR LF.
    static Outcome writeStateFile(const QString &fileName, const QString &text);
    static Outcome writeStateFile(const QString &fileName, const char *data, qsizetype size);
    // The status-bar line for a state file that could not be written.
    static QString stateFileNotice(const Outcome &outcome);

    // Non-empty when the state files had to move; says where to.
    static QString relocationNotice();
};

// The open-block flag file: "1" while the last text block was left without
// its closing tag, "0" otherwise.
namespace OpenBlockFlag {
// Open when the file holds the whole number 1. A missing, empty or
// unreadable file, or anything that is not a number, counts as closed.
bool isOpen(const QByteArray &content);
bool read();
Outcome write(bool open);
} // namespace OpenBlockFlag
