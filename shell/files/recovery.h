#pragma once

#include "shell/files/programfolder.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What a run that did not end normally left in its state folder: the
// preview copy holds the page as it was at the last keystroke, the backup
// copy as it was at most half a minute earlier. Both are moved out of the
// way before the next run writes its own, into files that keep them, and
// hold the page byte for byte, without the line break that every write of a
// state file adds.
//
// A rescued page waits for the user's answer, however many starts that
// takes: the list of waiting pages (StateFile::RescuedList) loses them only
// when the user has opened or declined them. The pages answered for stay
// until the user answers about a later one. A page that holds no more than
// a new page does ("<html>") is not worth keeping.
namespace Recovery {

// The files rescued from one run, as full paths; either may be empty.
struct Run
{
    QString page;
    QString backup;
    // The one worth opening: the page, else the older backup.
    QString main() const { return page.isEmpty() ? backup : page; }
};

struct Rescued
{
    // Best first: the most text, and the newest among equals.
    QList<Run> runs;

    bool any() const { return !runs.isEmpty(); }
    // The file the question offers to open.
    QString best() const { return any() ? runs.first().main() : QString(); }
};

// Moves the preview copy and the backup copy that the last run left in this
// run's own folder, each where it holds more than a new page, to
// "Recovered page <date> <time>.html" and "Recovered backup <date>
// <time>.html" in the same folder, the moment given (a name in use gets a
// number), and lists them as waiting.
void rescueLeftFiles(const QDateTime &moment);

// The other state folders the claim found: what a gone copy left in one is
// moved aside there in the same way, and what waited there waits here now;
// each folder is then let go of. From a folder that a copy on another
// machine may still use, the pages are copied, not moved.
void rescueOtherFolders(ProgramFolder::Claim &claim, const QDateTime &moment);

// Every rescued page still waiting for an answer, best first.
Rescued waiting();
// The user has answered the question about these pages: nothing waits any
// more, and the rescued pages of earlier answers, older than the newest of
// these, are removed from the state folders (never one that another copy
// still has to ask about).
void settle(const Rescued &answered);

// The question that offers the best page; the others are named in it.
QString question(const Rescued &rescued);
// Where the rescued files are kept, after the answer; empty when there is
// nothing worth saying (the only page was opened).
QString keptNotice(const Rescued &rescued, bool opened);

} // namespace Recovery
