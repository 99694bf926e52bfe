// The program installed into a temporary prefix, as `cmake --install` lays
// it out: every file in its place, the desktop entry and the metadata
// accepted by their validators, and the installed program finding its
// shipped files and keeping its state files in the per-user folder.
#include "shell/mainwindow.h"
#include "shell/files/programfolder.h"
#include "shell/window/welcome.h"
#include "tests/support/fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace TestSupport;

namespace {
// Paths relative to the install prefix: the shipped files go under kShare, and the desktop entry
// and metainfo go to the standard share/applications and share/metainfo folders, which the
// validators below are run on.
const QString kShare = QStringLiteral("share/tagsmith");
const QString kDesktopFile = QStringLiteral("share/applications/com.quorvel.tagsmith.desktop");
const QString kMetainfo = QStringLiteral("share/metainfo/com.quorvel.tagsmith.metainfo.xml");

// Returns the whole file, or the marker "<missing>" when it cannot be opened, so a failed
// comparison shows that the file was absent rather than printing an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Outcome of one child process: exitCode stays -1 unless the process finished normally, and out
// holds standard output and standard error together.
struct Run
{
    int exitCode = -1;
    QByteArray out;
};

// Runs the program to completion with the given environment, waiting up to timeoutMs (one minute
// by default). A program that fails to start, runs past the timeout or crashes yields exit code
// -1, so callers that expect 0 see a failure along with whatever output was captured.
Run runTool(const QString &program, const QStringList &arguments,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Merging the channels lets a failing check print the tool's complaints from a single buffer.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.readAll()};
    return {process.exitCode(), process.readAll()};
}

// Environment variables set for as long as the object lives, and put back
// afterwards; an empty value unsets the variable.
class EnvironmentOverride
{
public:
    // Records the variable's prior state before changing it, so the destructor can put it back.
    void set(const char *name, const QByteArray &value)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        // Restores newest first, so a name set twice ends up as it was before its first set: the
        // older record is applied last.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved
    {
        // Kept as the pointer given; every caller here passes a string literal, which outlives the
        // object.
        const char *name;
        // Separates an unset variable from one set to an empty value, because qgetenv returns an
        // empty array for both.
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};
} // namespace

// initTestCase installs once into m_prefix, and every later slot inspects that tree or runs the
// program from it. The temporary prefix is removed when the object is destroyed.
class InstallTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefix;

    // Maps a path relative to the install prefix to an absolute one; bin() is the folder that
    // holds the installed executable.
    QString inPrefix(const QString &relative) const { return m_prefix.filePath(relative); }
    QString bin() const { return inPrefix(QStringLiteral("bin")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        // Runs cmake --install on the build tree into the temporary prefix; the cmake path and the
        // build folder come from compile-time definitions. If this fails, QTest skips the
        // remaining slots.
        const Run install = runTool(QStringLiteral(TAGSMITH_CMAKE),
                                    {QStringLiteral("--install"), QStringLiteral(TAGSMITH_BUILD_DIR),
                                     QStringLiteral("--prefix"), m_prefix.path()});
        // On failure the message is cmake's own output.
        QVERIFY2(install.exitCode == 0, install.out.constData());
    }

    // Each row pairs an installed path with the resource it must match byte for byte. An empty
    // source means only presence and a non-zero size are checked, as for the built program and the
    // generated MIME cache.
    void everyFileInItsPlace_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source"); // the file it is a copy of, if any
        const QString resources = QStringLiteral(TAGSMITH_RESOURCES_DIR "/");
        QTest::newRow("program") << "bin/tagsmith" << "";
        // One row per name in ShippedFile::All: each is expected under kShare with the same name
        // as in the resources folder.
        for (const QString &name : ShippedFile::All)
            QTest::newRow(qPrintable(name)) << kShare + QLatin1Char('/') + name << resources + name;
        QTest::newRow("MIME database") << kShare + QStringLiteral("/mime/mime.cache") << "";
        // The MIME source is installed under a different name than its resource file.
        QTest::newRow("MIME source") << kShare + QStringLiteral("/mime/packages/tagsmith.xml")
                                     << resources + QStringLiteral("tagsmith-mime.xml");
        QTest::newRow("desktop entry") << kDesktopFile << resources + QStringLiteral("desktop/com.quorvel.tagsmith.desktop");
        QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/tagsmith.svg"
                              << resources + QStringLiteral("icons/tagsmith.svg");
        QTest::newRow("metainfo") << kMetainfo << resources + QStringLiteral("desktop/com.quorvel.tagsmith.metainfo.xml");
    }
    void everyFileInItsPlace()
    {
        QFETCH(QString, file);
        QFETCH(QString, source);
        const QFileInfo info(inPrefix(file));
        // Rejects a missing path, a folder and an empty file alike.
        QVERIFY2(info.isFile() && info.size() > 0, qPrintable(file));
        if (source.isEmpty())
            return;
        QCOMPARE(readFile(info.filePath()), readFile(source));
    }

    void programIsExecutable()
    {
        QVERIFY(QFileInfo(inPrefix(QStringLiteral("bin/tagsmith"))).isExecutable());
    }

    void validatorsAcceptTheDesktopFiles_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        // desktop-file-validate takes only the file. appstreamcli runs in strict mode with no
        // network access, so the result does not depend on remote lookups.
        QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList() << kDesktopFile;
        QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net", "--strict"} << kMetainfo;
    }
    void validatorsAcceptTheDesktopFiles()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const QString program = QStandardPaths::findExecutable(tool);
        // A validator missing from PATH fails the test rather than skipping it, and the message
        // points to the dependency script.
        QVERIFY2(!program.isEmpty(), qPrintable(tool + QStringLiteral(" is not installed (scripts/install-deps)")));
        // arguments is the slot's local copy, so appending the file leaves the data row as it is.
        const Run run = runTool(program, arguments << inPrefix(file));
        QVERIFY2(run.exitCode == 0, run.out.constData());
    }

    // What a desktop needs to offer the program for HTML files.
    void desktopEntryOpensHtmlFiles()
    {
        // Desktop entry lines must match whole lines exactly, so a key with extra values fails.
        // The metainfo is searched for substrings, so its indentation and order do not matter.
        const QList<QByteArray> lines = readFile(inPrefix(kDesktopFile)).split('\n');
        for (const char *line : {"Exec=tagsmith %f", "Categories=Development;WebDevelopment;", "MimeType=text/html;",
                                 "Icon=tagsmith", "Type=Application"})
            QVERIFY2(lines.contains(QByteArray(line)), line);
        const QByteArray metainfo = readFile(inPrefix(kMetainfo));
        for (const char *part : {"<description>", "<screenshot type=\"default\">",
                                 "<launchable type=\"desktop-id\">com.quorvel.tagsmith.desktop</launchable>"})
            QVERIFY2(metainfo.contains(part), part);
    }

    void programFolderLayouts_data()
    {
        QTest::addColumn<QString>("executableFolder"); // "<bin>", "<build>"
        QTest::addColumn<bool>("folderNamed");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("shippedFrom");      // "<share>", "<named>", "<build>"
        // An executable in prefix/bin with no folder named counts as installed and finds its
        // shipped files under kShare in the prefix.
        QTest::newRow("installed") << "<bin>" << false << true << "<share>";
        // A folder given on purpose is the program folder, even one that
        // lacks the shipped files.
        QTest::newRow("installed, folder named") << "<bin>" << true << false << "<named>";
        // From the build folder the program is not installed, and its shipped files resolve to the
        // build folder itself.
        QTest::newRow("build tree") << "<build>" << false << false << "<build>";
    }
    void programFolderLayouts()
    {
        QFETCH(QString, executableFolder);
        QFETCH(bool, folderNamed);
        QFETCH(bool, installed);
        QFETCH(QString, shippedFrom);
        QTemporaryDir named;
        EnvironmentOverride env;
        // An empty value unsets the variable, so rows without folderNamed run with no override
        // even if the test's own environment has one. The variable is restored when env goes out
        // of scope.
        env.set("TAGSMITH_PROGRAM_FOLDER", folderNamed ? named.path().toUtf8() : QByteArray());
        // The placeholders in the data rows are resolved here because the prefix and the named
        // folder exist only at run time.
        const QHash<QString, QString> folders = {
            {QStringLiteral("<bin>"), bin()},
            {QStringLiteral("<share>"), inPrefix(kShare)},
            {QStringLiteral("<named>"), named.path()},
            {QStringLiteral("<build>"), QStringLiteral(TAGSMITH_BUILD_DIR)},
        };
        // Initialised again for each row from that row's executable folder, before the checks that
        // follow.
        ProgramFolder::init(folders.value(executableFolder));
        QCOMPARE(ProgramFolder::isInstalled(), installed);
        for (const QString &name : ShippedFile::All)
            QCOMPARE(ProgramFolder::shippedPath(name), QDir(folders.value(shippedFrom)).filePath(name));
        // The MIME database is found from the program's folder either way.
        const QString data = ProgramFolder::dataFolder(folders.value(executableFolder));
        QVERIFY2(QFileInfo::exists(data + QStringLiteral("/mime/mime.cache")), qPrintable(data));
    }

    // The installed program, started with no program folder named and a
    // home of its own: the welcome window shows the shipped reference page,
    // the state files go to the per-user folder, and the status bar says
    // nothing about it.
    void installedProgramUsesThePerUserFolder()
    {
        QTemporaryDir home;
        EnvironmentOverride env;
        // With no override, a home of its own and no XDG_DATA_HOME, the per-user folder is derived
        // from HOME, which the startsWith check confirms.
        env.set("TAGSMITH_PROGRAM_FOLDER", QByteArray());
        env.set("HOME", home.path().toUtf8());
        env.set("XDG_DATA_HOME", QByteArray());
        // The final check expects guard.closed() to be empty.
        UnexpectedModalGuard guard;
        ProgramFolder::init(bin());
        const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY2(perUser.startsWith(home.path()), qPrintable(perUser));
        QCOMPARE(ProgramFolder::statePath(StateFile::PreviewCopy), perUser + QStringLiteral("/tempfile.tsd"));
        // The relocation notice must be empty; the status bar is checked below to show no message
        // either.
        QCOMPARE(ProgramFolder::relocationNotice(), QString());
        {
            // The window is destroyed at the end of this block, before the bin folder is listed,
            // so anything written while it closes is counted too.
            MainWindow window;
            window.startUp();
            auto *welcome = window.findChild<WelcomeWindow *>(QLatin1String(WelcomeWindow::kName));
            QVERIFY(welcome && welcome->isVisible());
            // Polled for up to 20 seconds because the web view loads the reference page
            // asynchronously.
            QTRY_COMPARE_WITH_TIMEOUT(welcome->browser()->url(),
                                      QUrl::fromLocalFile(inPrefix(kShare + QStringLiteral("/Tagsmith Reference.html"))),
                                      20000);
            QTRY_COMPARE_WITH_TIMEOUT(welcome->browser()->title(), QStringLiteral("Tagsmith Reference"), 20000);
            QCOMPARE(window.statusBar()->currentMessage(), QString());
            // The three state files and their exact contents after this start, each ending in
            // CRLF.
            QCOMPARE(readFile(perUser + QStringLiteral("/tempfile.tsd")), QByteArray("<html>\r\n"));
            QCOMPARE(readFile(perUser + QStringLiteral("/TempKill.tsd")), QByteArray("0\r\n"));
            QCOMPARE(readFile(perUser + QStringLiteral("/Donotshow.tsd")), QByteArray("Yes\r\n"));
        }
        // bin must hold only the executable: no state file, hidden ones included, may be written
        // next to it.
        QCOMPARE(QDir(bin()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tagsmith")});
        QVERIFY(guard.closed().isEmpty());
    }

    void commandLineOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // a part of what it prints
        QTest::addColumn<bool>("display");   // whether there is one to open windows on
        // Rows without a display must still exit with the given code and output when no window
        // system is available at all.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "tagsmith 1.00\n" << false;
        QTest::newRow("help") << QStringList{"--help"} << 0 << "[FILE]" << false;
        QTest::newRow("short help after a page") << QStringList{"a.html", "-h"} << 0 << "[FILE]" << false;
        // Two page names end with exit code 2 and the message quoted; this row runs on the
        // offscreen platform.
        QTest::newRow("two pages") << QStringList{"a.html", "b.html"} << 2 << "give one page to open at most" << true;
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << "frobnicate" << true;
    }
    void commandLineOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(bool, display);
        // DISPLAY and WAYLAND_DISPLAY are removed in every row, so only the offscreen platform,
        // when inserted, gives the program a place to open windows.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const Run run = runTool(inPrefix(QStringLiteral("bin/tagsmith")), arguments, env);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(output.toUtf8()), run.out.constData());
    }

    // `tagsmith FILE` as a desktop starts it: the page is read into the
    // editor and its preview copy lies in the per-user folder.
    void installedProgramOpensTheFileGiven()
    {
        QTemporaryDir home;
        // The per-user folder as it is derived from HOME with no XDG_DATA_HOME set. It is created
        // in advance so the switch file can be placed in it before the program starts.
        const QString perUser = home.filePath(QStringLiteral(".local/share/Quorvel/tagsmith"));
        QVERIFY(QDir().mkpath(perUser));
        // No welcome window, so that the main window takes input and says so.
        QFile switchFile(perUser + QStringLiteral("/Donotshow.tsd"));
        QVERIFY(switchFile.open(QIODevice::WriteOnly));
        switchFile.write("No \r\n");
        switchFile.close();
        const QString page = home.filePath(QStringLiteral("my page.html"));
        QFile pageFile(page);
        QVERIFY(pageFile.open(QIODevice::WriteOnly));
        // Written without a trailing line break; the preview copy checked below must hold
        // "<html><p>given</p>" followed by CRLF.
        pageFile.write("<html><p>given</p>");
        pageFile.close();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TAGSMITH_PROGRAM_FOLDER"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With this set, the wait below looks for the line "tagsmith: ready" on standard output.
        env.insert(QStringLiteral("TAGSMITH_REPORT_READY"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        // The page is given by a relative name that contains a space, so it must resolve against
        // this working directory.
        program.setWorkingDirectory(home.path());
        program.start(inPrefix(QStringLiteral("bin/tagsmith")), {QStringLiteral("my page.html")});
        QVERIFY(program.waitForStarted());
        QByteArray printed;
        // Output is accumulated across polls because each read drains the buffer. The wait also
        // ends if the program exits early, and the next check then fails the test.
        QTRY_VERIFY_WITH_TIMEOUT((printed += program.readAllStandardOutput()).contains("tagsmith: ready")
                                     || program.state() == QProcess::NotRunning,
                                 60000);
        QCOMPARE(program.state(), QProcess::Running);
        QTRY_COMPARE_WITH_TIMEOUT(readFile(perUser + QStringLiteral("/tempfile.tsd")),
                                  QByteArray("<html><p>given</p>\r\n"), 20000);
        // Killing the program skips any shutdown code, so the TempKill.tsd contents checked next
        // must already be on disk while the program runs.
        program.kill();
        program.waitForFinished();
        QCOMPARE(readFile(perUser + QStringLiteral("/TempKill.tsd")), QByteArray("0\r\n"));
        QCOMPARE(QDir(bin()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tagsmith")});
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    // A QApplication rather than a QCoreApplication, because MainWindow and the web view need
    // widgets.
    QApplication app(argc, argv);
    InstallTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "install_test.moc"
