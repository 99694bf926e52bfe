#pragma once

#include <QDateTime>
#include <QString>

// What a run that did not end normally left in its state folder: the
// preview copy holds the page as it was at the last keystroke, the backup
// copy as it was at most half a minute earlier. Both are moved out of the
// way before the next run writes its own, into files that keep them.
namespace Recovery {

struct Rescued
{
    QString page;   // full path of the rescued preview copy, or empty
    QString backup; // full path of the rescued backup copy, or empty

    bool any() const { return !page.isEmpty() || !backup.isEmpty(); }
    // The one worth opening: the page, else the older backup.
    QString best() const { return page.isEmpty() ? backup : page; }
};

// Moves the preview copy and the backup copy, each where it holds more than
// blanks, to "Recovered page <date> <time>.html" and "Recovered backup
// <date> <time>.html" in the same folder, the moment given; a name in use
// gets a number.
Rescued rescueLeftFiles(const QDateTime &moment);

} // namespace Recovery
