/*
 * Exercises the main window's document commands by queuing answers for each modal dialog they
 * raise, then checking the editor text, the bytes on disk, the preview copy and the preview URL.
 * The commands covered are open, save as, add text from file, new page and print code, plus
 * opening from the command line or from Recent Pages. Each test slot gets a fresh temporary folder
 * in init and loses it in cleanup, so files from one row never reach the next. The helpers in the
 * anonymous namespace build or wrap those answers: one records how a file dialog looked before
 * passing it on, others type a path or change the file after it is chosen. Most tests are
 * data-driven, and their expected bytes spell out the rules the commands keep, such as one CR LF
 * added on every save.
 */
#include "snippets/formprompts.h"
#include "shell/commandmap.h"
#include "shell/window/documentcommands.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/files/recentpages.h"
#include "shell/editor/sourceeditor.h"
#include "shell/files/textfile.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace TestSupport;
using Action = ModalAnswers::Action;

namespace {
// Filter list that the open and save-as dialogs must show, in this order;
// fileDialogAsEachCommandShowsIt compares the whole list, so adding or reordering an entry fails
// that test.
const QStringList kDocumentFilters = {"All Files (*.*)", "HTML Files (*.html)", "HTML Files (*.htm)",
                                      "Tagsmith Files (*.tsp)", "Text Files (*.txt)"};
// The add-text command offers only this one filter.
const QStringList kAllFilesFilter = {"All Files (*.*)"};

// What a file dialog looked like when it came up.
struct DialogSeen
{
    QString objectName;
    QStringList filters;
    QString selectedFilter;
    QString fileName; // the name in its name box
    QString directory;
    // True for an accept-save dialog, false for an open dialog.
    bool save = false;
    // Starts true, as does confirmsOverwrite, so if the modal was not a file dialog the checks on
    // !native and !confirmsOverwrite fail rather than pass by default.
    bool native = true;
    bool confirmsOverwrite = true;
    QString defaultSuffix;
    // Compared with the window's fileDialog() to show that the commands share one instance; left
    // null when the modal was not a QFileDialog.
    QFileDialog *dialog = nullptr;
};

// Wraps another answer: it records the dialog's state into seen at the moment the dialog appears,
// then hands the same modal to then so it still gets answered. The seen object must outlive the
// action; the tests keep it on the stack beside the ModalAnswers that runs it.
Action inspect(DialogSeen *seen, Action then)
{
    return [seen, then](QWidget *modal) {
        // qobject_cast yields null for any other kind of modal, such as a message box; then
        // nothing is recorded, but then still runs.
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog) {
            seen->dialog = dialog;
            seen->objectName = dialog->objectName();
            seen->filters = dialog->nameFilters();
            seen->selectedFilter = dialog->selectedNameFilter();
            // The lookup goes by object name; when no such line edit is found, fileName stays
            // empty.
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                seen->fileName = edit->text();
            // An absolute path, so it compares equal with QDir(...).absolutePath() in the tests.
            seen->directory = dialog->directory().absolutePath();
            seen->save = dialog->acceptMode() == QFileDialog::AcceptSave;
            // Stored as positives by negating the Dont... options, so a test writes !seen.native
            // to require the widget dialog.
            seen->native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            seen->confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            seen->defaultSuffix = dialog->defaultSuffix();
        }
        then(modal);
    };
}

// Types a whole path into the name box, as a user may, folders included.
Action typePath(const QString &path)
{
    // Sets the name box text and accepts at once, so how the dialog resolves the typed text
    // decides the chosen path; the tests use it for targets such as a missing folder or a named
    // pipe.
    return [path](QWidget *modal) {
        if (auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        // The static_cast assumes the modal is a QDialog, so an action from this helper may only
        // be queued at a point where a dialog comes up.
        static_cast<QDialog *>(modal)->accept();
    };
}

// Chooses the file, then something else takes its place before the command
// reads or writes it.
Action chooseThen(const QString &path, const std::function<void()> &meanwhile)
{
    // Captures path and meanwhile by value, so the action stays valid after the caller's
    // temporaries are gone; meanwhile runs right after chooseFile's action returns, with the
    // dialog already answered.
    return [path, meanwhile](QWidget *modal) {
        chooseFile(path)(modal);
        meanwhile();
    };
}

// Runs an external program and returns its standard output decoded as UTF-8. It returns an empty
// string when the program does not finish within 30 seconds or exits with a non-zero code, and the
// caller treats an empty result as failure.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot start also fails waitForFinished, which ends in the same empty result.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Runs as a Qt Test object: the private slots are the test functions, and each slot ending in
// _data supplies the rows for the slot of the same name without it.
class DocumentFilesTest : public EditorTestCase
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_docs;

    // Path of a name inside this test's temporary folder; usable only between init and cleanup,
    // because m_docs is null outside them.
    QString doc(const QString &name) const { return m_docs->filePath(name); }

    // Maps a row's command word to the document command it triggers, so data rows can name
    // commands as strings; "save" runs saveAs. An unknown word fails through QFAIL, which returns
    // only from this helper, so the caller carries on after it.
    void runCommand(const QString &command)
    {
        if (command == QLatin1String("open"))
            m_window->documents()->open();
        else if (command == QLatin1String("save"))
            m_window->documents()->saveAs();
        else if (command == QLatin1String("add"))
            m_window->documents()->addTextFromFile();
        else if (command == QLatin1String("new"))
            m_window->documents()->newPage();
        else
            QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
    }

    // Opens from and then saves as to, each through a file dialog answered by chooseFile. The
    // inner block destroys the first ModalAnswers before the second is built, so the two sets of
    // answers never exist at once.
    void openThenSave(const QString &from, const QString &to)
    {
        {
            ModalAnswers answers({chooseFile(from)});
            m_window->documents()->open();
            QVERIFY(answers.allAnswered());
        }
        ModalAnswers answers({chooseFile(to)});
        // Only the save step has a result to check; the effect of open shows in the bytes the save
        // then writes.
        QCOMPARE(m_window->documents()->saveAs(), MainWindow::SaveResult::Written);
        QVERIFY(answers.allAnswered());
    }

private slots:
    void init()
    {
        // Base class setup runs first, then a new temporary folder is made for this slot.
        EditorTestCase::init();
        m_docs = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        EditorTestCase::cleanup();
        // Resetting the QTemporaryDir removes the folder and everything the test left in it.
        m_docs.reset();
    }

    // Three rows: open and save as show the five document filters with the HTML one selected,
    // while add text from file shows only All Files; the save column says which rows expect an
    // accept-save dialog.
    void fileDialogAsEachCommandShowsIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << "open" << kDocumentFilters << "HTML Files (*.html)" << false;
        QTest::newRow("save as") << "save" << kDocumentFilters << "HTML Files (*.html)" << true;
        QTest::newRow("add text from file") << "add" << kAllFilesFilter << "All Files (*.*)" << false;
    }
    void fileDialogAsEachCommandShowsIt()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, filters);
        QFETCH(QString, selected);
        QFETCH(bool, save);
        // The text, the count of preview writes, the preview URL and the folder listing are all
        // taken before the command, so the cancel path can be shown to change none of them.
        m_editor->SetSourceText(QStringLiteral("<html>kept"));
        const quint64 writes = m_copies->previewWrites();
        const QUrl shown = m_preview->url();
        const QStringList before = QDir(m_docs->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

        DialogSeen seen;
        // inspect records the dialog, then pressCancel closes it.
        ModalAnswers answers({inspect(&seen, pressCancel())});
        runCommand(command);
        QVERIFY(answers.allAnswered());
        // All three commands must use the same object name and the very same dialog object.
        QCOMPARE(seen.objectName, QStringLiteral("CommonDialog1"));
        QCOMPARE(seen.dialog, m_window->documents()->fileDialog()); // one dialog shared by the commands
        QCOMPARE(seen.filters, filters);
        QCOMPARE(seen.selectedFilter, selected);
        QCOMPARE(seen.save, save);
        // The dialog must be the widget one and must not ask before overwriting; the saveAs rows
        // rely on an overwrite going through without a question.
        QVERIFY(!seen.native);
        QVERIFY(!seen.confirmsOverwrite);
        // No default suffix, so a name typed without an extension keeps none, as the "no extension
        // added" row of saveAs checks.
        QCOMPARE(seen.defaultSuffix, QString());
        QCOMPARE(seen.fileName, QString()); // nothing chosen before

        // Cancelled: no effect at all.
        QCOMPARE(m_editor->text(), QStringLiteral("<html>kept"));
        QCOMPARE(m_copies->previewWrites(), writes);
        QCOMPARE(m_preview->url(), shown);
        QCOMPARE(QDir(m_docs->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    }

    // Each row pairs a first command that picks notes.txt with a second command whose dialog is
    // cancelled; the pairs mix open, add and save, including save followed by save.
    void fileDialogStartsWithTheLastChosenName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("save, then open") << "save" << "open";
        QTest::newRow("open, then save") << "open" << "save";
        QTest::newRow("add, then save") << "add" << "save";
        QTest::newRow("save, then save") << "save" << "save";
        QTest::newRow("save, then add") << "save" << "add";
    }
    void fileDialogStartsWithTheLastChosenName()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // A name whose extension differs from the filter the dialog opens
        // with, and a file without a dot that "*.*" must still list.
        const QString chosen = doc(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(chosen, "text"));
        QVERIFY(writeFile(doc(QStringLiteral("README")), "x"));
        {
            // The first command picks notes.txt; when it is save, this overwrites the file with
            // the editor's empty page.
            ModalAnswers answers({chooseFile(chosen)});
            runCommand(first);
            QVERIFY(answers.allAnswered());
        }
        DialogSeen seen;
        ModalAnswers answers({inspect(&seen, pressCancel())});
        runCommand(second);
        QVERIFY(answers.allAnswered());
        // Only the bare name goes into the name box; the folder comes back separately as the
        // dialog's directory.
        QCOMPARE(seen.fileName, QStringLiteral("notes.txt"));
        QCOMPARE(seen.directory, QDir(m_docs->path()).absolutePath());
        // A save first writes the empty page, which the save rule turns into a single CR LF; open
        // and add leave the file as it was.
        QCOMPARE(fileBytes(chosen), first == QLatin1String("save") ? QByteArray("\r\n") : QByteArray("text"));
    }

    // Checks that All Files (*.*) also enables a name that has no dot in it.
    void allFilesFilterListsFilesWithoutExtension()
    {
        QVERIFY(writeFile(doc(QStringLiteral("README")), "plain"));
        QVERIFY(writeFile(doc(QStringLiteral("page.html")), "<p>"));
        QStringList listed;
        ModalAnswers answers({[&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            // setDirectory makes the model load this folder, which fills in without blocking,
            // hence the wait of up to 5 seconds for both files to appear as rows.
            dialog->setDirectory(m_docs->path());
            auto *model = dialog->findChild<QFileSystemModel *>();
            const QModelIndex root = model->index(m_docs->path());
            waitFor([&] { return model->rowCount(root) >= 2; }, 5000);
            // Rows the filter hides stay in the model but are disabled.
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, 0, root);
                if (model->flags(index) & Qt::ItemIsEnabled)
                    listed << index.data().toString();
            }
            pressCancel()(modal);
        }});
        m_window->documents()->addTextFromFile();
        QVERIFY(answers.allAnswered());
        // Sorted so the comparison does not depend on the order in which the model lists rows.
        listed.sort();
        QCOMPARE(listed, QStringList({"README", "page.html"}));
    }

    // Each row gives the file name, any content already there, the editor text and the exact bytes
    // expected on disk: the text as UTF-8 plus one CR LF. For example, "<p>" saved over a longer
    // old file gives just "<p>\r\n", so the old content is cut off and not merely overwritten in
    // place.
    void saveAs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("new file") << "page.html" << QByteArray() << "<html>\r\n<b>x</b>" << QByteArray("<html>\r\n<b>x</b>\r\n");
        QTest::newRow("existing file replaced without a question")
            << "page.html" << QByteArray("a much longer former content") << "<p>" << QByteArray("<p>\r\n");
        // A name without an extension stays as it is: no suffix is appended.
        QTest::newRow("no extension added") << "page" << QByteArray() << "<html>" << QByteArray("<html>\r\n");
        QTest::newRow("other extension kept") << "page.tsp" << QByteArray() << "<html>" << QByteArray("<html>\r\n");
        QTest::newRow("empty text gives just CR LF") << "empty.html" << QByteArray() << "" << QByteArray("\r\n");
        QTest::newRow("non-ASCII written as UTF-8")
            << "u.html" << QByteArray() << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac") << QByteArray("caf\xc3\xa9 \xe2\x82\xac\r\n");
    }
    void saveAs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, existing);
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        // An empty existing column means no file is there before the save.
        if (!existing.isEmpty())
            QVERIFY(writeFile(doc(name), existing));
        m_editor->SetSourceText(text);
        // The second answer only comes into play if a question followed the
        // dialog, which must not happen.
        ModalAnswers answers({chooseFile(doc(name)), pressCancel()});
        QCOMPARE(m_window->documents()->saveAs(), MainWindow::SaveResult::Written);
        // Exactly one answer used shows that no overwrite question came up after the dialog.
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(fileBytes(doc(name)), written);
        // Only the chosen name exists afterwards, with no backup or temporary file left beside it.
        QCOMPARE(QDir(m_docs->path()).entryList(QDir::Files), QStringList{name});
        // Saving leaves the editor text unchanged; the trailing CR LF goes only into the file.
        QCOMPARE(m_editor->text(), text);
    }

    void saveAsCancelledWritesNothing()
    {
        // Cancel must return Cancelled and leave the temporary folder empty.
        ModalAnswers answers({pressCancel()});
        QCOMPARE(m_window->documents()->saveAs(), MainWindow::SaveResult::Cancelled);
        QVERIFY(answers.allAnswered());
        QVERIFY(QDir(m_docs->path()).isEmpty());
    }

    // Four ways in which the chosen target cannot take a plain file; each must end as Failed, with
    // a message naming the path.
    void saveAsThatCannotWrite_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("missing folder") << "missing folder";
        QTest::newRow("folder in place of the file") << "folder";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("link to a named pipe") << "link to fifo";
    }
    void saveAsThatCannotWrite()
    {
        QFETCH(QString, how);
        m_editor->SetSourceText(QStringLiteral("<html>precious"));
        QString target;
        Action choose;
        // The pipe path is computed for every row but only made in the two fifo rows.
        const QString pipe = doc(QStringLiteral("pipe"));
        if (how == QLatin1String("missing folder")) {
            // A name inside a folder that was never made, handed over by typePath as typed.
            target = doc(QStringLiteral("no such folder/page.html"));
            choose = typePath(target);
        } else if (how.endsWith(QLatin1String("fifo"))) {
            // Never replaced by a plain file, also not through a link.
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
            // mkfifo returning 0 means the pipe now exists; the test stops at the comparison above
            // if it could not be made.
            target = pipe;
            if (how.startsWith(QLatin1String("link"))) {
                // The link row picks page.html, made here as a symbolic link that points to the
                // pipe.
                target = doc(QStringLiteral("page.html"));
                QVERIFY(QFile::link(pipe, target));
            }
            choose = typePath(target);
        } else {
            target = doc(QStringLiteral("page.html"));
            // The folder row picks a free name, and a folder is then made at that exact path, so
            // the dialog itself never sees a folder there.
            choose = chooseThen(target, [target] { QDir().mkpath(target); });
        }
        // The second answer presses OK on the error message that must follow the dialog.
        ModalAnswers answers({choose, pressButton(QStringLiteral("OK"))});
        QCOMPARE(m_window->documents()->saveAs(), MainWindow::SaveResult::Failed);
        QVERIFY(answers.allAnswered());
        // The message at index 1 is the error, and it must name the target in the platform's
        // separators.
        QVERIFY2(answers.texts().value(1).contains(QDir::toNativeSeparators(target)), qPrintable(answers.texts().value(1)));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>precious"));
        // No row may leave a plain file at the target.
        QVERIFY(!QFileInfo(target).isFile());
        if (how.endsWith(QLatin1String("fifo"))) {
            QVERIFY2(answers.texts().value(1).contains(QStringLiteral("It is not a regular file.")),
                     qPrintable(answers.texts().value(1)));
            struct stat st;
            // lstat rather than stat, so a link is not followed: the pipe itself must still be a
            // FIFO and not have been replaced.
            QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
            // The link row must still be a link, and the plain pipe row must never be one.
            QCOMPARE(QFileInfo(target).isSymLink(), how.startsWith(QLatin1String("link")));
        }
    }

    // Rows give the raw file bytes, the UTF-8 the editor should hold afterwards, and whether the
    // not-text question comes first. Valid UTF-8 is kept as is and other bytes are read as
    // Windows-1252; a byte-order mark selects UTF-16 and is itself dropped from the result.
    void open_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("source"); // UTF-8
        QTest::addColumn<bool>("asks");         // whether it is text is asked first (and answered Yes)
        QTest::newRow("UTF-8 taken as it is") << QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac</p>\r\n")
                                             << QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac</p>\r\n") << false;
        QTest::newRow("Windows-1252 when not UTF-8") << QByteArray("<p>caf\xe9 \x80 \x96</p>")
                                                    << QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x93</p>") << false;
        // CR, LF and CR LF each come through unchanged, so open does not normalise line breaks.
        QTest::newRow("line breaks kept as they are") << QByteArray("a\nb\r\nc\r") << QByteArray("a\nb\r\nc\r") << false;
        QTest::newRow("empty file") << QByteArray() << QByteArray() << false;
        // NUL bytes raise the not-text question; answered Yes, all 3 bytes reach the editor
        // unchanged.
        QTest::newRow("NUL bytes kept") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3) << true;
        QTest::newRow("UTF-16 little endian with its mark")
            << QByteArray("\xff\xfe<\0p\0>\0\xe9\0\r\0\n\0", 14) << QByteArray("<p>\xc3\xa9\r\n") << false;
        QTest::newRow("UTF-16 big endian with its mark") << QByteArray("\xfe\xff\0<\0b\0>\x20\xac", 10)
                                                         << QByteArray("<b>\xe2\x82\xac") << false;
    }
    void open()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, source);
        QFETCH(bool, asks);
        QVERIFY(writeFile(doc(QStringLiteral("in.html")), file));
        m_editor->SetSourceText(QStringLiteral("former text"));
        // A caret and a selection are set beforehand, so the test can see open reset both to 0.
        m_editor->setCaretSelection(3, 2);
        // The spy is attached before the command, so a load that finishes during the command is
        // not missed.
        QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
        QList<Action> steps{chooseFile(doc(QStringLiteral("in.html")))};
        // Only the NUL row expects the Yes/No question after the dialog.
        if (asks)
            steps << pressButton(QStringLiteral("&Yes"));
        ModalAnswers answers(steps);
        m_window->documents()->open();
        QVERIFY(answers.allAnswered());
        QCOMPARE(m_editor->sourceBytes(), source);
        QCOMPARE(m_editor->caretPosition(), 0);
        QCOMPARE(m_editor->selectionLength(), 0);
        // The preview copy is the source plus one CR LF, the same rule as Save As.
        QCOMPARE(previewCopy(), source + "\r\n");
        // Waits up to 20 seconds for the preview to finish loading before the URL is checked.
        QVERIFY(loaded.wait(20000));
        QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
    }

    // A file that is not text is opened, or added, only when the user says
    // so, however it comes in; No leaves the page as it was.
    void fileThatIsNotTextAsksFirst_data()
    {
        QTest::addColumn<QString>("command"); // "open", "add", "command line", "recent"
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("yes");        // the answer
        // Both inputs must be judged not text: one holds NUL bytes, the other mostly control codes
        // with no NUL among them.
        const QByteArray picture = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10");
        const QByteArray controls = QByteArrayLiteral("\x01\x02<p>\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14");
        // Four ways in, each answered Yes and No, make eight NUL rows; the control-code rows run
        // through open only.
        for (const char *command : {"open", "add", "command line", "recent"}) {
            QTest::addRow("%s: NUL bytes, No", command) << command << picture << false;
            QTest::addRow("%s: NUL bytes, Yes", command) << command << picture << true;
        }
        QTest::newRow("open: mostly control codes, No") << "open" << controls << false;
        QTest::newRow("open: mostly control codes, Yes") << "open" << controls << true;
    }
    void fileThatIsNotTextAsksFirst()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, file);
        QFETCH(bool, yes);
        const QString path = doc(QStringLiteral("picture.png"));
        QVERIFY(writeFile(path, file));
        // For the recent row the path is stored and the menu rebuilt, so entry 0 is this file.
        if (command == QLatin1String("recent")) {
            RecentPages::remember(path);
            m_window->documents()->updateRecentPagesMenu();
        }
        const QByteArray former = "<html>unchanged";
        // SetSourceBytes is used so the former page can be compared byte for byte afterwards.
        m_editor->SetSourceBytes(former);
        const quint64 writes = m_copies->previewWrites();
        QList<Action> steps;
        // Only open and add show a file dialog first; the command line and Recent Pages pass the
        // path directly, so for them the question is the only modal.
        if (command == QLatin1String("open") || command == QLatin1String("add"))
            steps << chooseFile(path);
        steps << pressButton(yes ? QStringLiteral("&Yes") : QStringLiteral("&No"));
        ModalAnswers answers(steps);
        if (command == QLatin1String("command line"))
            m_window->documents()->openStartArgument(path);
        else if (command == QLatin1String("recent"))
            trigger(CommandMap::recentPageEntry(0));
        else
            runCommand(command);
        QVERIFY(answers.allAnswered());
        // Add ends its message with a different question from the three ways of opening.
        const QString question = command == QLatin1String("add") ? QStringLiteral("Add it to the page as text anyway?")
                                                                  : QStringLiteral("Open it as text anyway?");
        // The question is the last modal in every row; its title and full text are compared, with
        // the path in native separators.
        QCOMPARE(answers.titles().constLast(), QStringLiteral("Tagsmith"));
        QCOMPARE(answers.texts().constLast(),
                 QStringLiteral("The file %1 does not look like text: it holds codes that pictures and programs are "
                                "made of, not letters. %2")
                     .arg(QDir::toNativeSeparators(path), question));
        // TextFile::toUtf8 gives the decoded bytes to expect, so this test checks where the text
        // ends up rather than how it is decoded.
        const QByteArray text = TextFile::toUtf8(file);
        if (!yes) {
            QCOMPARE(m_editor->sourceBytes(), former);
            QCOMPARE(m_copies->previewWrites(), writes);
        } else {
            // Yes on add appends to the former page; on the three ways of opening it replaces the
            // page.
            QCOMPARE(m_editor->sourceBytes(), command == QLatin1String("add") ? former + text : text);
            QCOMPARE(previewCopy(), m_editor->sourceBytes() + "\r\n");
        }
        // A page the user chose not to open stays in Recent Pages.
        if (command == QLatin1String("recent"))
            QCOMPARE(RecentPages::list().value(0), path);
    }

    // Added bytes are decoded as open decodes them, with UTF-8 kept as is and otherwise
    // Windows-1252; an empty file adds nothing.
    void addTextFromFileGoesToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("added"); // UTF-8
        QTest::newRow("UTF-8") << QByteArray("<b>\xc3\xa9</b>\r\n") << QByteArray("<b>\xc3\xa9</b>\r\n");
        QTest::newRow("Windows-1252") << QByteArray("<b>\xe9\x99</b>") << QByteArray("<b>\xc3\xa9\xe2\x84\xa2</b>");
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void addTextFromFileGoesToTheEnd()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, added);
        QVERIFY(writeFile(doc(QStringLiteral("part.txt")), file));
        m_editor->SetSourceText(QStringLiteral("<html>\r\n<body>"));
        // The caret and selection are set away from the end, to show that the text still goes to
        // the end and both are then reset to 0.
        m_editor->setCaretSelection(2, 3);
        QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
        ModalAnswers answers({chooseFile(doc(QStringLiteral("part.txt")))});
        m_window->documents()->addTextFromFile();
        QVERIFY(answers.allAnswered());
        // No line break is inserted between the old text and the added text.
        const QByteArray expected = "<html>\r\n<body>" + added;
        QCOMPARE(m_editor->sourceBytes(), expected);
        QCOMPARE(m_editor->caretPosition(), 0);
        QCOMPARE(m_editor->selectionLength(), 0);
        QCOMPARE(previewCopy(), expected + "\r\n");
        QVERIFY(loaded.wait(20000));
        QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
    }

    // Open and add each meet three read failures: the file removed after it was chosen, a folder
    // put in its place, and a named pipe. The reason column holds a word the error must contain,
    // compared without regard to case.
    void readThatFails_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        for (const char *command : {"open", "add"}) {
            QTest::addRow("%s: file gone", command) << command << "gone" << "does not exist";
            QTest::addRow("%s: folder in its place", command) << command << "folder" << "folder";
            QTest::addRow("%s: named pipe", command) << command << "fifo" << "not a regular file";
        }
    }
    void readThatFails()
    {
        QFETCH(QString, command);
        QFETCH(QString, how);
        QFETCH(QString, reason);
        const QString path = doc(QStringLiteral("victim.html"));
        Action choose;
        // A pipe can be chosen as it is; the other two cases need a real file when the dialog
        // accepts it and change it only afterwards.
        if (how == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            choose = chooseFile(path);
        } else {
            QVERIFY(writeFile(path, "<p>was here</p>"));
            // chooseThen removes the file once it is picked, and in the folder row makes a folder
            // under the same name.
            choose = chooseThen(path, [path, how] {
                QFile::remove(path);
                if (how == QLatin1String("folder"))
                    QDir().mkpath(path);
            });
        }
        m_editor->SetSourceText(QStringLiteral("<html>unchanged"));
        // The length-1 selection is checked after the failure, to show the editor state was not
        // touched.
        m_editor->setCaretSelection(2, 1);
        const quint64 writes = m_copies->previewWrites();
        const QUrl shown = m_preview->url();
        ModalAnswers answers({choose, pressButton(QStringLiteral("OK"))});
        runCommand(command);
        QVERIFY(answers.allAnswered());
        // Index 1 is the error box that follows the dialog.
        const QString message = answers.texts().value(1);
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>unchanged"));
        QCOMPARE(m_editor->selectionLength(), 1);
        QCOMPARE(m_copies->previewWrites(), writes);
        QCOMPARE(m_preview->url(), shown);
    }

    // original is the file first opened and saved is what Save As then writes; since open keeps
    // the bytes and save appends one CR LF, each open-then-save grows the file by one CR LF.
    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("original"); // the file first opened
        QTest::addColumn<QByteArray>("saved");    // what Save As writes after opening it
        QTest::newRow("grows by one CR LF") << QByteArray("<html>\r\n") << QByteArray("<html>\r\n\r\n");
        QTest::newRow("UTF-8 comes back byte for byte")
            << QByteArray("<p>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</p>") << QByteArray("<p>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</p>\r\n");
        QTest::newRow("Windows-1252 is saved as UTF-8") << QByteArray("caf\xe9") << QByteArray("caf\xc3\xa9\r\n");
    }
    void roundTrips()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, saved);
        QVERIFY(writeFile(doc(QStringLiteral("a.html")), original));
        // a.html is opened and saved as b.html.
        openThenSave(doc(QStringLiteral("a.html")), doc(QStringLiteral("b.html")));
        QCOMPARE(fileBytes(doc(QStringLiteral("b.html"))), saved);
        // Once more: each save adds one CR LF.
        openThenSave(doc(QStringLiteral("b.html")), doc(QStringLiteral("c.html")));
        // For example, "<html>\r\n" becomes "<html>\r\n\r\n" in b.html and "<html>\r\n\r\n\r\n" in
        // c.html.
        QCOMPARE(fileBytes(doc(QStringLiteral("c.html"))), saved + "\r\n");
    }

    // The first answer goes to the save question, and dialog says what then happens in the file
    // dialog; the fail row types a path into a missing folder and then presses OK on the error.
    void newDocument_data()
    {
        QTest::addColumn<QString>("question"); // the answer to the save question
        QTest::addColumn<QString>("dialog");   // then, in the file dialog
        QTest::addColumn<QByteArray>("saved"); // what the offered save wrote
        QTest::newRow("no save") << "&No" << "" << QByteArray("<missing>");
        QTest::newRow("save, then cancel the dialog") << "&Yes" << "cancel" << QByteArray("<missing>");
        QTest::newRow("save") << "&Yes" << "choose" << QByteArray("<p>old page</p>\r\n");
        QTest::newRow("save that fails keeps the page") << "&Yes" << "fail" << QByteArray("<missing>");
    }
    void newDocument()
    {
        QFETCH(QString, question);
        QFETCH(QString, dialog);
        QFETCH(QByteArray, saved);
        QList<Action> answers{pressButton(question)};
        if (dialog == QLatin1String("cancel"))
            answers << pressCancel();
        else if (dialog == QLatin1String("choose"))
            answers << chooseFile(doc(QStringLiteral("old.html")));
        else if (dialog == QLatin1String("fail"))
            answers << typePath(doc(QStringLiteral("no such folder/old.html"))) << pressButton(QStringLiteral("OK"));
        // Computed once, because the fail row differs from the others in every check that follows.
        const bool fails = dialog == QLatin1String("fail");
        m_editor->SetSourceText(QStringLiteral("<p>old page</p>"));
        // Refreshing and then waiting for the preview URL ensures the old page is loaded before
        // the spy starts counting loads.
        m_window->refreshButton();
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->url(), Preview::previewCopyUrl(), 20000);
        // Counts every load that starts during and after newPage, and none may start.
        QSignalSpy loads(m_preview, &QWebEngineView::loadStarted);
        // Marks a form as opened, so the test can see newPage clear the mark on success and keep
        // it after a failed save.
        FormPrompts::setFormOpened(*m_window, true);

        ModalAnswers modal(answers);
        m_window->documents()->newPage();
        QVERIFY(modal.allAnswered());
        // Index 0 is the save question, titled Save.
        QCOMPARE(modal.titles().value(0), QStringLiteral("Save"));
        QCOMPARE(modal.texts().value(0), QStringLiteral("Would you like to save this document?"));
        QCOMPARE(fileBytes(doc(QStringLiteral("old.html"))), saved);
        if (fails) {
            // Index 2 is the error after the dialog; on failure the old page, its preview copy and
            // the form mark all stay.
            QVERIFY2(modal.texts().value(2).contains(QStringLiteral("Could not save")), qPrintable(modal.texts().value(2)));
            QCOMPARE(m_editor->text(), QStringLiteral("<p>old page</p>"));
            QCOMPARE(previewCopy(), QByteArray("<p>old page</p>\r\n"));
            QVERIFY(FormPrompts::formOpened(*m_window));
        } else {
            // A new page holds just "<html>", with the caret after its 6 characters and a preview
            // copy that gets the usual CR LF.
            QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
            QCOMPARE(m_editor->caretPosition(), 6);
            QCOMPARE(previewCopy(), QByteArray("<html>\r\n"));
            QVERIFY(!FormPrompts::formOpened(*m_window));
        }
        // The preview still shows the former page.
        QTest::qWait(200);
        QCOMPARE(loads.count(), 0);
    }

    // 250 lines of "<p>line N</p>" give 250 LF, over the 200 above which several pages are
    // required; the long line has 600 'w' characters, well past the 100 at which a cut line is
    // accepted.
    void printCodeToPdf_data()
    {
        QTest::addColumn<QByteArray>("source");
        QByteArray many;
        for (int i = 1; i <= 250; ++i)
            many += QByteArray("<p>line ") + QByteArray::number(i) + "</p>\r\n";
        QTest::newRow("many lines over several pages") << many;
        QTest::newRow("long line not wrapped")
            << QByteArray("<p>first</p>\r\n<p>") + QByteArray(600, 'w') + "</p>\r\n<p>after</p>";
        QTest::newRow("LF and CR alone end lines too") << QByteArray("<p>one</p>\n<p>two</p>\r<p>three</p>");
        QTest::newRow("tabs") << QByteArray("<ul>\r\n\t<li>item</li>\r\n</ul>");
    }
    void printCodeToPdf()
    {
        QFETCH(QByteArray, source);
        // This test needs the path with no default printer, where the command offers to write a
        // PDF instead.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("A printer is installed here; the printout would go to it.");
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext is missing: run scripts/install-deps");
        m_editor->SetSourceBytes(source);
        const QString pdf = doc(QStringLiteral("code.pdf"));
        // Yes to printing, Yes to the PDF offered when no printer is found, then the PDF file
        // name.
        ModalAnswers answers({pressButton(QStringLiteral("&Yes")), pressButton(QStringLiteral("&Yes")), chooseFile(pdf)});
        m_window->documents()->printCode();
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.titles().value(0), QStringLiteral("Print Code"));
        QCOMPARE(answers.texts().value(0), QStringLiteral("Would you like to print the HTML code?"));
        QVERIFY2(answers.texts().value(1).contains(QStringLiteral("No printer")), qPrintable(answers.texts().value(1)));
        QCOMPARE(m_editor->sourceBytes(), source);

        // The printed lines, page by page, are the source lines in order,
        // with every full page holding as many as the first.
        // The font may join letters such as "fi" into one glyph.
        const QString text = runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                 .normalized(QString::NormalizationForm_KC);
        QVERIFY2(!text.isEmpty(), "no text in the printout");
        // pdftotext ends each page with a form feed, so the last piece of the split is blank and
        // gets removed.
        QStringList pages = text.split(QLatin1Char('\f'));
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        QStringList printed;
        QList<int> perPage;
        // Counts the non-blank lines on each page and collects them, trimmed, in print order.
        for (const QString &page : pages) {
            int count = 0;
            for (const QString &line : page.split(QLatin1Char('\n'))) {
                if (line.trimmed().isEmpty())
                    continue;
                printed << line.trimmed();
                ++count;
            }
            perPage << count;
        }
        QStringList expected;
        // The source is split on CR LF, LF or CR alone; CR LF comes first among the alternatives,
        // so it counts as one break and not as two.
        for (const QString &line : QString::fromUtf8(source).split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            if (!line.trimmed().isEmpty())
                expected << line.trimmed();
        QCOMPARE(printed.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            // A long line is cut at the page's edge, never carried on below.
            if (expected[i].size() > 100)
                QVERIFY2(expected[i].startsWith(printed[i]) && printed[i].size() > 20, qPrintable(printed[i]));
            else
                QCOMPARE(printed[i], expected[i]);
        }
        // Every page but the last must hold as many lines as the first; the last may be shorter.
        for (int i = 0; i + 1 < perPage.size(); ++i)
            QCOMPARE(perPage[i], perPage.first());
        // For example, 250 lines count 250 LF, more than 200, so the printout must run to more
        // than one page.
        if (source.count('\n') > 200)
            QVERIFY(pages.size() > 1);
    }

    // answerCount is how many modals come up before the command stops: 1 after No to printing, 2
    // after No to the PDF, 3 after cancelling the file dialog, and 4 when the write fails and its
    // error is acknowledged.
    void printCodeThatDoesNotPrint_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answerCount");
        QTest::addColumn<bool>("message");
        QTest::newRow("No to printing") << "no print" << 1 << false;
        QTest::newRow("No to the PDF file") << "no pdf" << 2 << false;
        QTest::newRow("PDF dialog cancelled") << "cancel" << 3 << false;
        QTest::newRow("PDF in a missing folder") << "missing folder" << 4 << true;
    }
    void printCodeThatDoesNotPrint()
    {
        QFETCH(QString, how);
        QFETCH(int, answerCount);
        QFETCH(bool, message);
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("A printer is installed here; the printout would go to it.");
        m_editor->SetSourceText(QStringLiteral("<html>code"));
        // The missing folder is never created, so the typed path cannot be written.
        const QString pdf = doc(QStringLiteral("missing/code.pdf"));
        QList<Action> all{pressButton(QStringLiteral("&Yes")), pressButton(QStringLiteral("&Yes")), typePath(pdf),
                          pressButton(QStringLiteral("OK"))};
        // Each row swaps one answer in the full list, then queues only the first answerCount of
        // them, so a row that stops early leaves no answers unused.
        if (how == QLatin1String("no print"))
            all[0] = pressButton(QStringLiteral("&No"));
        else if (how == QLatin1String("no pdf"))
            all[1] = pressButton(QStringLiteral("&No"));
        else if (how == QLatin1String("cancel"))
            all[2] = pressCancel();
        ModalAnswers answers(all.mid(0, answerCount));
        m_window->documents()->printCode();
        QVERIFY(answers.allAnswered());
        if (message)
            QVERIFY2(answers.texts().value(3).contains(QStringLiteral("Could not write the file ") +
                                                       QDir::toNativeSeparators(pdf)),
                     qPrintable(answers.texts().value(3)));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>code"));
        // No row may leave a PDF or the missing folder behind.
        QVERIFY(QDir(m_docs->path()).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    // TestSupport::initMain is called before the QApplication is built; QTest::qExec then runs
    // every private slot with the command-line arguments.
    TestSupport::initMain();
    QApplication app(argc, argv);
    DocumentFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "documentfiles_test.moc"
