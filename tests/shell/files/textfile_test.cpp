/*
 * Exercises TextFile's write, read and decode functions against awkward targets: a small disk that
 * is nearly full or read-only, named pipes, device nodes, folders, symbolic and hard links, a
 * leftover part file, and text with byte-order marks. Each slot builds its scene in a
 * QTemporaryDir or a SmallDisk and calls one TextFile function. It then checks the Outcome's ok
 * flag and reason, and inspects the disk with kindAt, fileBytes and folderEntries. Data-driven
 * slots pair a _data method that fills QTest rows with a body that QFETCHes them by column name,
 * so names and types must match in both.
 */
#include "shell/files/textfile.h"
#include "tests/support/fixture.h"
#include "tests/support/smalldisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace TestSupport;
using TextFile::Mode;

// Registers the enum with Qt's meta-type system so that QTest::addColumn<Mode> and QFETCH(Mode,
// ...) can carry it through the row data.
Q_DECLARE_METATYPE(TextFile::Mode)

namespace {
// What stands at a path, links not followed: "file", "link", "fifo",
// "device", "folder" or "none".
QString kindAt(const QString &path)
{
    struct stat s;
    // Any lstat failure is reported as "none", not only a missing path.
    if (::lstat(QFile::encodeName(path).constData(), &s) != 0)
        return QStringLiteral("none");
    // The link test comes first because lstat describes the link itself, so a link to a folder
    // still reads as "link".
    if (S_ISLNK(s.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(s.st_mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(s.st_mode))
        return QStringLiteral("device");
    if (S_ISDIR(s.st_mode))
        return QStringLiteral("folder");
    // Anything not matched above, block devices and sockets included, falls through to "file".
    return QStringLiteral("file");
}

// Makes a thing of that kind at path: a named pipe, a device (the null
// device's numbers, made inside the temporary folder; only root may) or a
// folder. False when it cannot be made here.
bool make(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == QLatin1String("device"))
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    // Every other kind, "file" included, writes a regular file holding "outside\r\n"; later tests
    // compare against exactly those bytes.
    return writeFile(path, "outside\r\n");
}
} // namespace

// Each private slot runs as one test, or once per row when a matching _data slot exists.
class TextFileTest : public QObject
{
    Q_OBJECT

private slots:
    void writesOnAFullDisk_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("size");     // of the text to write
        QTest::addColumn<qint64>("room");  // free bytes left on the disk
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("oldKept"); // the former content survives
        const QString full = QStringLiteral("No space left on device");
        // Anchored regular expression; %1 is the byte count the write attempted.
        const QString shortWrite = QStringLiteral("^only \\d+ of %1 bytes could be written; the disk may be full$");
        QTest::newRow("atomic, small page, no room") << Mode::Atomic << 3000 << qint64(0) << full << true;
        // The text is 40000 bytes but the expected count is 40002, two more, matching the "\r\n"
        // ending the writes in these tests append.
        QTest::newRow("atomic, page larger than the room")
            << Mode::Atomic << 40000 << qint64(8192) << shortWrite.arg(40002) << true;
        QTest::newRow("beside, small page, no room") << Mode::Beside << 3000 << qint64(0) << full << true;
        QTest::newRow("beside, page larger than the room")
            << Mode::Beside << 40000 << qint64(8192) << shortWrite.arg(40002) << true;
        // In place and private rows set oldKept to false, so the former content is not checked for
        // them.
        QTest::newRow("in place, page larger than the room")
            << Mode::InPlace << 40000 << qint64(8192) << shortWrite.arg(40002) << false;
        QTest::newRow("private, page larger than the room")
            << Mode::Private << 40000 << qint64(8192) << shortWrite.arg(40002) << false;
    }
    void writesOnAFullDisk()
    {
        QFETCH(Mode, mode);
        QFETCH(int, size);
        QFETCH(qint64, room);
        QFETCH(QString, reason);
        QFETCH(bool, oldKept);
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        const QString path = disk.file(QStringLiteral("page.html"));
        QVERIFY(writeFile(path, "<p>the last good one</p>\r\n"));
        // A negative result from fill counts as failure; otherwise only room bytes stay free for
        // the write.
        QVERIFY(disk.fill(room) >= 0);
        // Taken after filling, so whatever fill created is already part of the snapshot and only
        // new leftovers would differ.
        const QStringList before = folderEntries(disk.path());

        const QByteArray text(size, 'x');
        const Outcome written = TextFile::writeBytes(path, text.constData(), text.size(), mode);
        QVERIFY(!written.ok());
        // The subject must be the target path in native separators.
        QCOMPARE(written.subject(), QDir::toNativeSeparators(path));
        // The expected reason is used as a regular expression even for the plain "No space left"
        // text, which holds no special characters.
        QVERIFY2(written.reason().contains(QRegularExpression(reason)), qPrintable(written.reason()));
        if (oldKept)
            QCOMPARE(fileBytes(path), QByteArray("<p>the last good one</p>\r\n"));
        QCOMPARE(folderEntries(disk.path()), before); // nothing half-written left behind
    }

    void atomicWriteRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("reason");
        const QString notFile = QStringLiteral("It is not a regular file.");
        QTest::newRow("named pipe") << "fifo" << false << notFile;
        QTest::newRow("named pipe through a link") << "fifo" << true << notFile;
        QTest::newRow("device") << "device" << false << notFile;
        QTest::newRow("device through a link") << "device" << true << notFile;
        QTest::newRow("folder") << "folder" << false << QStringLiteral("It is a folder, not a file.");
        QTest::newRow("folder through a link") << "folder" << true << QStringLiteral("It is a folder, not a file.");
    }
    void atomicWriteRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughLink);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString thing = dir.filePath(QStringLiteral("thing"));
        // Any failure to make the thing skips the row, though in practice only the device node
        // needs root.
        if (!make(kind, thing))
            QSKIP("only root can make a device node");
        const QString target = throughLink ? dir.filePath(QStringLiteral("page.html")) : thing;
        // The link is symbolic, so target reads as "link" while thing keeps its own kind.
        if (throughLink)
            QVERIFY(QFile::link(thing, target));
        const QStringList before = folderEntries(dir.path());

        const Outcome written = TextFile::write(target, QStringLiteral("<p>"), Mode::Atomic);
        QVERIFY(!written.ok());
        QCOMPARE(written.reason(), reason);
        // Both the thing and the name written to must be unchanged in kind, and no temporary file
        // may remain.
        QCOMPARE(kindAt(thing), kind);
        QCOMPARE(kindAt(target), throughLink ? QStringLiteral("link") : kind);
        QCOMPARE(folderEntries(dir.path()), before);
    }

    void atomicWriteGoesThroughALinkToAFile()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.html"));
        const QString link = dir.filePath(QStringLiteral("page.html"));
        QVERIFY(writeFile(real, "old"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(TextFile::write(link, QStringLiteral("<p>new</p>"), Mode::Atomic).ok());
        QCOMPARE(kindAt(link), QStringLiteral("link"));
        // The link survives and the content, with "\r\n" appended, lands in the file it points to.
        QCOMPARE(fileBytes(real), QByteArray("<p>new</p>\r\n"));
    }

    void stateWriteReplacesALinkNotWhatItPointsTo_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hardLink"); // a second name of the thing, not a link to it
        for (const Mode mode : {Mode::Beside, Mode::Private}) {
            const char *name = mode == Mode::Beside ? "beside" : "private";
            QTest::addRow("%s, file outside the folder", name) << mode << "file" << false;
            QTest::addRow("%s, device", name) << mode << "device" << false;
            QTest::addRow("%s, named pipe", name) << mode << "fifo" << false;
            QTest::addRow("%s, folder", name) << mode << "folder" << false;
            QTest::addRow("%s, second name of a file outside", name) << mode << "file" << true;
        }
    }
    void stateWriteReplacesALinkNotWhatItPointsTo()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, kind);
        QFETCH(bool, hardLink);
        QTemporaryDir state;
        // The outside folder is created inside the state folder, which is why the final entry
        // count is two.
        QTemporaryDir outside(state.filePath(QStringLiteral("outside-XXXXXX")));
        const QString thing = outside.filePath(QStringLiteral("thing"));
        if (!make(kind, thing))
            QSKIP("only root can make a device node");
        const QString stateFile = state.filePath(QStringLiteral("Backupsave.tsd"));
        // A hard link is made with ::link because QFile::link only makes symbolic links.
        QVERIFY(hardLink ? ::link(QFile::encodeName(thing).constData(), QFile::encodeName(stateFile).constData()) == 0
                         : QFile::link(thing, stateFile));
        // Unlike the atomic mode, these modes must replace the name itself with a new regular file
        // rather than write through it.
        QVERIFY(TextFile::write(stateFile, QStringLiteral("<html>typed"), mode).ok());
        QCOMPARE(kindAt(stateFile), QStringLiteral("file"));
        QCOMPARE(fileBytes(stateFile), QByteArray("<html>typed\r\n"));
        // Readable by the owner alone.
        struct stat st;
        QVERIFY(::lstat(QFile::encodeName(stateFile).constData(), &st) == 0);
        // Masks off the type bits so that only permission, setuid, setgid and sticky bits are
        // compared with 0600.
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(kindAt(thing), kind);
        // Only a regular file has content to compare; the other kinds are checked by kind alone.
        if (kind == QLatin1String("file"))
            QCOMPARE(fileBytes(thing), QByteArray("outside\r\n"));
        QCOMPARE(folderEntries(state.path()).size(), 2); // the state file and the outside folder
    }

    void readOwnBytesTakesOnlyAPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("reason"); // empty: read
        QTest::newRow("file") << "file" << false << "";
        // A link is refused even when it points to a plain file; the reason only has to start with
        // this text.
        QTest::newRow("file through a link") << "file" << true << "It is a link";
        QTest::newRow("named pipe") << "fifo" << false << "It is not a regular file.";
        QTest::newRow("folder") << "folder" << false << "It is a folder, not a file.";
        QTest::newRow("missing") << "none" << false << "The file does not exist.";
    }
    void readOwnBytesTakesOnlyAPlainFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughLink);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString thing = dir.filePath(QStringLiteral("thing"));
        // The "none" row makes nothing, so the path is missing.
        if (kind != QLatin1String("none"))
            QVERIFY(make(kind, thing));
        const QString path = throughLink ? dir.filePath(QStringLiteral("TempKill.tsd")) : thing;
        if (throughLink)
            QVERIFY(QFile::link(thing, path));
        QByteArray bytes;
        const Outcome read = TextFile::readOwnBytes(path, &bytes);
        QCOMPARE(read.ok(), reason.isEmpty());
        QVERIFY2(reason.isEmpty() ? read.reason().isEmpty() : read.reason().startsWith(reason), qPrintable(read.reason()));
        // On any failure the output buffer must be left empty.
        QCOMPARE(bytes, reason.isEmpty() ? QByteArray("outside\r\n") : QByteArray());
    }

    void besideReplacesAWholeFileAndWhatAnEndedRunLeft()
    {
        QTemporaryDir state;
        const QString backup = state.filePath(QStringLiteral("Backupsave.tsd"));
        // 5000 bytes, far longer than the new text, so a leftover tail would show if the file were
        // not replaced whole.
        QVERIFY(writeFile(backup, QByteArray(5000, 'o')));
        // A run that ended in the middle of a write left its part behind,
        // here even as a link out of the folder.
        QTemporaryDir outside;
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QVERIFY(writeFile(victim, "untouched"));
        // The part file's name is the target's name with ".part" appended; here it is a symbolic
        // link to a file in another folder.
        QVERIFY(QFile::link(victim, backup + QStringLiteral(".part")));
        QVERIFY(TextFile::write(backup, QStringLiteral("short"), Mode::Beside).ok());
        QCOMPARE(fileBytes(backup), QByteArray("short\r\n"));
        QCOMPARE(fileBytes(victim), QByteArray("untouched"));
        // The leftover part link is gone afterwards and nothing else is left in the folder.
        QCOMPARE(folderEntries(state.path()), QStringList{QStringLiteral("Backupsave.tsd")});
    }

    void writesIntoAReadOnlyDisk_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("atomic") << Mode::Atomic;
        QTest::newRow("beside") << Mode::Beside;
        QTest::newRow("in place") << Mode::InPlace;
        QTest::newRow("private") << Mode::Private;
    }
    void writesIntoAReadOnlyDisk()
    {
        QFETCH(Mode, mode);
        SmallDisk disk;
        SKIP_UNLESS_MOUNTED(disk);
        const QString path = disk.file(QStringLiteral("page.html"));
        QVERIFY(writeFile(path, "kept"));
        QVERIFY(disk.setReadOnly(true));
        const Outcome written = TextFile::write(path, QStringLiteral("<p>"), mode);
        QVERIFY(!written.ok());
        // The system's own words, or the save file's, which looks first.
        QVERIFY2(written.reason().contains(QStringLiteral("Read-only file system"))
                     || written.reason().contains(QStringLiteral("is not writable")),
                 qPrintable(written.reason()));
        // Whatever the mode, a failed write leaves the former bytes in place.
        QCOMPARE(fileBytes(path), QByteArray("kept"));
    }

    void binaryWriteAddsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        // The explicit length keeps the bytes that follow the embedded zero byte in the array.
        const QByteArray bytes("%PDF-1.4\n\0\xff%%EOF\n", 18);
        QVERIFY(TextFile::writeBinary(path, bytes, Mode::Atomic).ok());
        // Unlike the text writes, no "\r\n" is appended.
        QCOMPARE(fileBytes(path), bytes);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-16 little endian")
            << QByteArray("\xff\xfe<\0p\0>\0\xe9\0\xac\x20", 12) << QString::fromUtf8("<p>\xc3\xa9\xe2\x82\xac");
        QTest::newRow("UTF-16 big endian")
            << QByteArray("\xfe\xff\0<\0p\0>\0\xe9\x20\xac", 12) << QString::fromUtf8("<p>\xc3\xa9\xe2\x82\xac");
        QTest::newRow("UTF-16 with a character beyond 16 bits")
            << QByteArray("\xff\xfe\x3d\xd8\x00\xde", 6) << QString::fromUtf8("\xf0\x9f\x98\x80");
        // A mark with nothing after it decodes to an empty string.
        QTest::newRow("only the mark") << QByteArray("\xff\xfe") << QString();
        // Only the leading mark is consumed; a repeated one stays in the text as the character
        // U+FEFF.
        QTest::newRow("a second mark is text")
            << QByteArray("\xff\xfe\xff\xfe") << QString(QChar(0xFEFF));
        // An odd byte left after the last full 16-bit unit becomes the replacement character
        // U+FFFD.
        QTest::newRow("a lone last byte") << QByteArray("\xff\xfe" "a\0b", 5) << QStringLiteral("a\uFFFD");
        // The mark counts only at the very start; elsewhere each byte is decoded as Windows-1252.
        QTest::newRow("FF FE later on is Windows-1252") << QByteArray("a\xff\xfe") << QString::fromUtf8("a\xc3\xbf\xc3\xbe");
        // One byte is too short to be a mark, so it decodes as Windows-1252 too.
        QTest::newRow("a single FF") << QByteArray("\xff") << QString::fromUtf8("\xc3\xbf");
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextFile::decode(bytes), text);
        // toUtf8 must give the same result as decoding and then encoding to UTF-8.
        QCOMPARE(TextFile::toUtf8(bytes), text.toUtf8());
    }
};

// Expands to a main that creates a QCoreApplication, with no GUI, and runs every slot of
// TextFileTest.
QTEST_GUILESS_MAIN(TextFileTest)

#include "textfile_test.moc"
