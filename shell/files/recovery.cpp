#include "shell/files/recovery.h"

#include "shell/files/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>

namespace Recovery {

namespace {
const QString kQuestion = QStringLiteral("Tagsmith did not close normally last time. Open the page it was working on?");

// The state files a run keeps its page in, each with the word its rescued
// copy is named with.
QList<std::pair<QString, QString>> leftFiles()
{
    return {{StateFile::PreviewCopy, QStringLiteral("page")}, {StateFile::BackupCopy, QStringLiteral("backup")}};
}

// The text of a state file, without the line break every write adds.
QByteArray withoutClosingLineBreak(QByteArray text)
{
    if (text.endsWith("\r\n"))
        text.chop(2);
    return text;
}

// What a new page holds, and what every start writes before anything is
// typed: losing it loses nothing.
bool worthKeeping(const QByteArray &text)
{
    const QByteArray page = withoutClosingLineBreak(text).trimmed();
    return !page.isEmpty() && page != "<html>";
}

// A name in the folder that nothing stands at yet.
QString freeName(const QString &folder, const QString &what, const QDateTime &moment)
{
    const QString stamp = moment.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n <= 99; ++n) {
        QString name = QStringLiteral("Recovered %1 %2").arg(what, stamp);
        if (n > 1)
            name += QStringLiteral(" (%1)").arg(n);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".html");
        if (!TextFile::existsAsItIs(path))
            return path;
    }
    return QString();
}

// The waiting list names its files from the shared state folder, so that
// any copy, whichever folder it claimed, finds them.
QString fromShared(const QString &path)
{
    return QDir(ProgramFolder::sharedStateFolder()).relativeFilePath(path);
}

QString inShared(const QString &relative)
{
    return ProgramFolder::sharedStateFolder() + QLatin1Char('/') + relative;
}

// A line of a waiting list names a rescued file of a state folder, never
// anything else.
bool namesARescuedFile(const QString &relative)
{
    static const QRegularExpression re(QStringLiteral("^(?:[0-9]{1,2}/)?Recovered (?:page|backup) [^/\\t]+\\.html$"));
    return re.match(relative).hasMatch();
}

// The lines of a waiting list: "page<TAB>backup" for each run, either
// part possibly empty.
QStringList readList(const QString &path)
{
    QByteArray bytes;
    if (!TextFile::readOwnBytes(path, &bytes).ok())
        return {};
    QStringList lines;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromUtf8(line).remove(QLatin1Char('\r'));
        if (!text.isEmpty() && !lines.contains(text))
            lines << text;
    }
    return lines;
}

void addToList(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    QStringList list = readList(ProgramFolder::statePath(StateFile::RescuedList));
    for (const QString &line : lines) {
        if (!list.contains(line))
            list << line;
    }
    ProgramFolder::writeStateFile(StateFile::RescuedList, list.join(QLatin1Char('\n')));
}

// The page and backup a gone run left in the folder, moved aside there. The
// list names them before they move, so that a start killed in between
// loses nothing: a name without its file is passed over, and the file not
// yet moved is found again by the next start.
void moveAside(const QString &folder, const QDateTime &moment)
{
    struct Move
    {
        QString from;
        QString to;
    };
    QList<Move> moves;
    QStringList names;
    for (const auto &[stateFile, what] : leftFiles()) {
        const QString from = folder + QLatin1Char('/') + stateFile;
        QByteArray text;
        QString to;
        // A link or a file of someone else's is not the program's to keep.
        if (TextFile::readOwnBytes(from, &text).ok() && worthKeeping(text))
            to = freeName(folder, what, moment);
        if (!to.isEmpty())
            moves.append({from, to});
        names << (to.isEmpty() ? QString() : fromShared(to));
    }
    if (moves.isEmpty())
        return;
    addToList({names.join(QLatin1Char('\t'))});
    for (const Move &move : moves) {
        // A rename never replaces a file that exists.
        if (QFile::rename(move.from, move.to))
            TextFile::dropClosingLineBreak(move.to);
    }
}

// The pages a copy on another machine keeps in its folder, copied into this
// run's own folder: that copy may still be at work on them.
void copyAside(const QString &folder, const QDateTime &moment)
{
    QStringList names;
    for (const auto &[stateFile, what] : leftFiles()) {
        QByteArray text;
        QString to;
        if (TextFile::readOwnBytes(folder + QLatin1Char('/') + stateFile, &text).ok() && worthKeeping(text)) {
            to = freeName(ProgramFolder::ownStateFolder(), what, moment);
            if (!to.isEmpty() && !TextFile::writeBinary(to, withoutClosingLineBreak(text), TextFile::Mode::New).ok())
                to.clear();
        }
        names << (to.isEmpty() ? QString() : fromShared(to));
    }
    if (!names.join(QString()).isEmpty())
        addToList({names.join(QLatin1Char('\t'))});
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every file of the runs after the first, each run's page before its backup.
QStringList filesAfterTheBest(const Rescued &rescued)
{
    QStringList files;
    for (qsizetype i = 1; i < rescued.runs.size(); ++i) {
        for (const QString &file : {rescued.runs[i].page, rescued.runs[i].backup}) {
            if (!file.isEmpty())
                files << shown(file);
        }
    }
    return files;
}
} // namespace

void rescueLeftFiles(const QDateTime &moment)
{
    moveAside(ProgramFolder::ownStateFolder(), moment);
}

void rescueOtherFolders(ProgramFolder::Claim &claim, const QDateTime &moment)
{
    for (ProgramFolder::LeftFolder &left : claim.leftFolders) {
        if (left.runDidNotEnd)
            moveAside(left.path, moment);
        const QString list = left.path + QLatin1Char('/') + StateFile::RescuedList;
        addToList(readList(list));
        QFile::remove(list);
        // The folder is free again for the next copy.
        left.lock.reset();
    }
    claim.leftFolders.clear();
    for (const ProgramFolder::HeldElsewhere &held : claim.heldElsewhere)
        copyAside(held.path, moment);
}

Rescued waiting()
{
    struct Ranked
    {
        Run run;
        qint64 size;
        QDateTime changed;
    };
    QList<Ranked> ranked;
    for (const QString &line : readList(ProgramFolder::statePath(StateFile::RescuedList))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        Run run;
        for (int i = 0; i < 2; ++i) {
            const QString relative = parts.value(i);
            if (relative.isEmpty() || !namesARescuedFile(relative) || !TextFile::isOwnFile(inShared(relative)))
                continue;
            (i == 0 ? run.page : run.backup) = inShared(relative);
        }
        if (run.main().isEmpty())
            continue;
        const QFileInfo main(run.main());
        ranked.append({run, main.size(), main.lastModified()});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.size != b.size ? a.size > b.size : a.changed > b.changed;
    });
    Rescued rescued;
    for (const Ranked &r : ranked)
        rescued.runs.append(r.run);
    return rescued;
}

void settle(const Rescued &answered)
{
    QFile::remove(ProgramFolder::statePath(StateFile::RescuedList));
    // Every run that does not end normally leaves its pages: those of
    // earlier answers, older than the newest page just answered for, go.
    // The pages just answered for stay, as the notice says, and so do those
    // that another copy still has to ask about.
    QStringList keep;
    QDateTime newest;
    for (const Run &run : answered.runs) {
        for (const QString &file : {run.page, run.backup}) {
            if (file.isEmpty())
                continue;
            keep << file;
            newest = qMax(newest, QFileInfo(file).lastModified());
        }
    }
    const QStringList folders = ProgramFolder::stateFolders();
    for (const QString &folder : folders) {
        for (const QString &line : readList(folder + QLatin1Char('/') + StateFile::RescuedList)) {
            for (const QString &relative : line.split(QLatin1Char('\t')))
                keep << inShared(relative);
        }
    }
    if (!newest.isValid())
        return;
    for (const QString &folder : folders) {
        const QStringList rescued = QDir(folder).entryList(
            {QStringLiteral("Recovered page *.html"), QStringLiteral("Recovered backup *.html")}, QDir::Files | QDir::Hidden);
        for (const QString &name : rescued) {
            const QString file = folder + QLatin1Char('/') + name;
            // Only the program's own files, never what a link names.
            if (keep.contains(file) || !namesARescuedFile(fromShared(file)) || !TextFile::isOwnFile(file))
                continue;
            if (QFileInfo(file).lastModified() < newest)
                QFile::remove(file);
        }
    }
}

QString question(const Rescued &rescued)
{
    QStringList others;
    for (qsizetype i = 1; i < rescued.runs.size(); ++i)
        others << shown(rescued.runs[i].main());
    if (others.isEmpty())
        return kQuestion;
    return kQuestion + QStringLiteral("\n\nPages from other runs that did not close normally are kept too:\n")
           + others.join(QLatin1Char('\n'));
}

QString keptNotice(const Rescued &rescued, bool opened)
{
    if (!rescued.any())
        return QString();
    QString where;
    if (!opened) {
        const QString page = rescued.runs.first().page.isEmpty() ? QString() : shown(rescued.runs.first().page);
        const QString backup = rescued.runs.first().backup.isEmpty() ? QString() : shown(rescued.runs.first().backup);
        if (page.isEmpty())
            where = QStringLiteral("The last backup from last time is kept in %1.").arg(backup);
        else if (backup.isEmpty())
            where = QStringLiteral("The page from last time is kept in %1.").arg(page);
        else
            where = QStringLiteral("The page from last time is kept in %1, its last backup in %2.").arg(page, backup);
    }
    const QStringList others = filesAfterTheBest(rescued);
    if (!others.isEmpty()) {
        if (!where.isEmpty())
            where += QLatin1Char(' ');
        where += QStringLiteral("Pages from other runs that did not close normally are kept in %1.")
                     .arg(others.join(QStringLiteral(", ")));
    }
    return where;
}

} // namespace Recovery
