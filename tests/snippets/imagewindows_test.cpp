// "Add Image" and its twins: the table's "Table Image Adder" and the
// wizard's "Image Creator".
#include "snippets/imagefile.h"
#include "snippets/imagewindows.h"
#include "tests/support/controls.h"
#include "tests/support/pictures.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>

using namespace TestSupport;
using Kind = ImageWindow::Kind;

// Lets Kind be used as a QTest column type and fetched with QFETCH.
Q_DECLARE_METATYPE(Kind)

class ImageWindowsTest : public EditorTestCase
{
    Q_OBJECT

    QTemporaryDir m_files;

    // Types into the boxes by object name; an empty option clicks no alignment button.
    static void fill(QWidget *w, const QString &location, const QString &width, const QString &height,
                     const QString &option)
    {
        type(w, QStringLiteral("txtimgloc"), location);
        type(w, QStringLiteral("txtwidth"), width);
        type(w, QStringLiteral("txtheight"), height);
        if (!option.isEmpty())
            click(w, option);
    }

private slots:

    void openingState_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("addCaption");
        QTest::addColumn<bool>("wizard");
        QTest::newRow("Add Image") << Kind::AddImage << "Form4" << "Add Image" << "Add Image" << false;
        QTest::newRow("Table Image Adder") << Kind::TableImage << "Form39" << "Table Image Adder" << "Add Image"
                                           << false;
        // Only the wizard's page labels its add button "Next >>" and has a back button,
        // "Command3".
        QTest::newRow("Image Creator") << Kind::WizardImage << "Form19" << "Image Creator" << "Next >>" << true;
    }
    void openingState()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, addCaption);
        QFETCH(bool, wizard);
        // open parents the window to the main window and registers it under its object name, so
        // openWindow finds it.
        QWidget *w = ImageWindow::open(*m_window, kind);
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(openWindow(name), w);
        struct Label
        {
            const char *name;
            const char *text;
        };
        // Label2 is the height caption and Label3 the width caption, which is the reverse of the
        // box order used elsewhere.
        for (const Label &l : {Label{"Label1", "Location of image."}, Label{"Label2", "Height of image."},
                               Label{"Label3", "Width of image."}})
            QCOMPARE(textOf<QLabel>(w, QString::fromLatin1(l.name)), QString::fromLatin1(l.text));
        // All three boxes start empty in every kind.
        for (const char *box : {"txtimgloc", "txtheight", "txtwidth"})
            QCOMPARE(fieldText(w, QString::fromLatin1(box)), QString());
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command2")), QStringLiteral("Find Image Location"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command1")),
                 QStringLiteral("Find Default Image Height And Width"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("cmdimage")), addCaption);
        checkAlignmentFrame(w, {"Optleft", "Optcenter", "Optright"}, -1);
        // The hidden picture holder sits in the frame.
        auto *holder = control<QLabel>(w, QStringLiteral("Image1"));
        QVERIFY(holder);
        QVERIFY(holder->isHidden());
        QCOMPARE(holder->parentWidget()->objectName(), QStringLiteral("Frame1"));
        auto *back = control<QAbstractButton>(w, QStringLiteral("Command3"));
        QCOMPARE(back != nullptr, wizard);
        if (back) {
            QCOMPARE(back->text(), QStringLiteral("<< Back"));
            // On the wizard's page the back button sits to the left of the add button.
            QVERIFY(back->x() < control(w, QStringLiteral("cmdimage"))->x());
        }
    }

    void addImage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("snippet");
        // The backslashes and the space are written into src without any change.
        const QString loc = QStringLiteral("C:\\My Pictures\\a b.gif");
        QTest::newRow("left") << loc << "100" << "50" << "Optleft"
                              << "<p align = 'left'><img src = 'C:\\My Pictures\\a b.gif' width = '100' height = "
                                 "'50'></p>";
        QTest::newRow("center") << "/home/u/x.png" << "80.8" << "40" << "Optcenter"
                                << "<p align = 'center'><img src = '/home/u/x.png' width = '80.8' height = "
                                   "'40'></p>";
        QTest::newRow("right") << "http://h/p.jpg" << "1" << "2" << "Optright"
                               << "<p align = 'right'><img src = 'http://h/p.jpg' width = '1' height = '2'></p>";
        // Empty sizes still produce the width and height attributes, just with empty values.
        QTest::newRow("empty sizes") << "a.gif" << "" << "" << "Optleft"
                                     << "<p align = 'left'><img src = 'a.gif' width = '' height = ''></p>";
        QTest::newRow("everything empty") << "" << "" << "" << "Optright"
                                          << "<p align = 'right'><img src = '' width = '' height = ''></p>";
        // Nothing is escaped: the quote and the markup go into the snippet exactly as typed.
        QTest::newRow("quotes and markup as typed") << "it's.gif" << "50%" << "<b>" << "Optleft"
                                                    << "<p align = 'left'><img src = 'it's.gif' width = '50%' "
                                                       "height = '<b>'></p>";
    }
    // One insert at the caret, replacing the selection; the preview is
    // refreshed and the window closes.
    void addImage()
    {
        QFETCH(QString, location);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, option);
        QFETCH(QString, snippet);
        // The menu entry mnuaddimage opens the Add Image window, named "Form4".
        trigger(QStringLiteral("mnuaddimage"));
        QWidget *w = openWindow(QStringLiteral("Form4"));
        QVERIFY(w);
        fill(w, location, width, height, option);
        setSource(QStringLiteral("<body>old</body>"), 6);
        // "<body>" is six characters long, so start 6 and length 3 select "old", which the insert
        // then replaces.
        m_editor->setCaretSelection(6, 3);
        // The spy is created before the click so it can catch the reload that the insert starts.
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        const quint64 writesBefore = m_copies->previewWrites();
        click(w, QStringLiteral("cmdimage"));
        const QString expected = snippet.isEmpty() ? QStringLiteral("<body>old</body>")
                                                   : QStringLiteral("<body>") + snippet + QStringLiteral("</body>");
        QCOMPARE(m_editor->text(), expected);
        // Exactly one preview write per insert.
        QCOMPARE(m_copies->previewWrites() - writesBefore, quint64(snippet.isEmpty() ? 0 : 1));
        if (!snippet.isEmpty())
            QCOMPARE(m_editor->caretPosition(), 6 + snippet.size());
        QVERIFY(previewRefreshed(m_preview, loads));
        // Adding closes the window.
        QVERIFY(!openWindow(QStringLiteral("Form4")));
    }

    // The whole road: the picture found with the dialog, measured, and
    // placed with the path as the dialog gave it.
    void findMeasureAndAdd()
    {
        const QString path = Pictures::writeFile(m_files, QStringLiteral("photo.gif"), Pictures::fixture("gif"));
        // At 96 dpi the gif fixture measures 100 × 50.
        ImageFile::ScreenDpiOverride screen(96);
        trigger(QStringLiteral("mnuaddimage"));
        QWidget *w = openWindow(QStringLiteral("Form4"));
        {
            ModalAnswers answers({chooseFile(path)});
            click(w, QStringLiteral("Command2"));
            QVERIFY(answers.allAnswered());
        }
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), path);
        click(w, QStringLiteral("Command1"));
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QStringLiteral("100"));
        QCOMPARE(fieldText(w, QStringLiteral("txtheight")), QStringLiteral("50"));
        click(w, QStringLiteral("Optcenter"));
        // An empty source with the caret at 0 makes the editor's text equal the snippet alone.
        setSource(QString(), 0);
        click(w, QStringLiteral("cmdimage"));
        // src holds the path exactly as the dialog returned it.
        QCOMPARE(m_editor->text(), "<p align = 'center'><img src = '" + path + "' width = '100' height = '50'></p>");
    }

    // The dialog belongs to the window: it remembers the last choice while
    // the window is open, and is gone with it.
    void dialogRemembersWhileOpen()
    {
        const QString path = Pictures::writeFile(m_files, QStringLiteral("logo.png"), Pictures::fixture("png"));
        trigger(QStringLiteral("mnuaddimage"));
        QWidget *w = openWindow(QStringLiteral("Form4"));
        type(w, QStringLiteral("txtimgloc"), QStringLiteral("typed"));
        // One answer set per showing: the same dialog comes up each time.
        {
            // A cancel before any choice leaves the typed text in the box.
            ModalAnswers answers({pressCancel()});
            click(w, QStringLiteral("Command2"));
            QVERIFY(answers.allAnswered());
        }
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), QStringLiteral("typed"));
        {
            ModalAnswers answers({chooseFile(path)});
            click(w, QStringLiteral("Command2"));
            QVERIFY(answers.allAnswered());
        }
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), path);
        type(w, QStringLiteral("txtimgloc"), QStringLiteral("changed"));
        {
            ModalAnswers answers({pressCancel()});
            click(w, QStringLiteral("Command2"));
            QVERIFY(answers.allAnswered());
        }
        // A cancel after a choice writes the remembered path back over "changed".
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), path);
        auto *dialog = control<QFileDialog>(w, QStringLiteral("CommonDialog1"));
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), QStringList{"All Files (*.*)"});

        // Closing the window removes its dialog and what it remembered, so the reopened window's
        // cancel leaves its box empty.
        w->close();
        trigger(QStringLiteral("mnuaddimage"));
        QWidget *fresh = openWindow(QStringLiteral("Form4"));
        QVERIFY(fresh != nullptr);
        {
            ModalAnswers answers({pressCancel()});
            click(fresh, QStringLiteral("Command2"));
            QVERIFY(answers.allAnswered());
        }
        QCOMPARE(fieldText(fresh, QStringLiteral("txtimgloc")), QString());
    }

    void measureFailures_data()
    {
        QTest::addColumn<QString>("name"); // in the test's folder; empty: nothing typed
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Empty name: the path stays empty and the message names no file.
        QTest::newRow("empty location") << "" << QByteArray() << "Could not measure the picture.\nNo picture file is named.";
        // The %1 is replaced with the full path in measureFailures.
        QTest::newRow("missing file") << "nothing.gif" << QByteArray("<none>")
                                      << "Could not measure the picture %1.\nThe file does not exist.";
        // mkpath makes the folder inside the test's temporary folder.
        QTest::newRow("folder") << "pictures" << QByteArray("<folder>")
                                << "Could not measure the picture %1.\nIt is a folder, not a file.";
        QTest::newRow("no picture") << "notes.txt" << QByteArray("just words")
                                    << "Could not measure the picture %1.\nIt is not a picture of a kind that can "
                                       "be measured (bitmap, icon, cursor, Windows metafile, GIF, JPEG or PNG).";
        QTest::newRow("empty file") << "empty.png" << QByteArray()
                                    << "Could not measure the picture %1.\nThe file is empty.";
    }
    // A picture that cannot be measured: the box says which file and why;
    // the size boxes, the window and the document stay as they were.
    void measureFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QString path;
        if (!name.isEmpty()) {
            path = m_files.filePath(name);
            if (bytes == "<folder>")
                QVERIFY(QDir(m_files.path()).mkpath(name));
            else if (bytes != "<none>")
                Pictures::writeFile(m_files, name, bytes);
        }
        // The editor's text is checked at the end to show that a failed measure writes nothing.
        setSource(QStringLiteral("<html>"), 3);
        trigger(QStringLiteral("mnuaddimage"));
        QWidget *w = openWindow(QStringLiteral("Form4"));
        // The sizes 7 and 8 must survive the failure.
        fill(w, path, QStringLiteral("7"), QStringLiteral("8"), QString());
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        click(w, QStringLiteral("Command1"));
        QVERIFY(answers.allAnswered());
        // The message box's title is the window's caption.
        QCOMPARE(answers.titles(), QStringList{"Add Image"});
        // arg runs only when %1 is present, so the empty-location message is compared as it
        // stands.
        QCOMPARE(answers.texts(), QStringList{message.contains(QLatin1String("%1")) ? message.arg(path) : message});
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QStringLiteral("7"));
        QCOMPARE(fieldText(w, QStringLiteral("txtheight")), QStringLiteral("8"));
        QCOMPARE(openWindow(QStringLiteral("Form4")), w);
        QVERIFY(w->isVisible());
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
    }

    // Measuring follows the screen's resolution.
    void measureAt120Dpi()
    {
        // 101 × 96 / 120 = 80.8 and 50 × 96 / 120 = 40.
        const QString path = Pictures::writeFile(m_files, QStringLiteral("wide.bmp"), Pictures::encoded(101, 50, "bmp"));
        ImageFile::ScreenDpiOverride screen(120);
        QWidget *w = ImageWindow::open(*m_window, Kind::AddImage);
        type(w, QStringLiteral("txtimgloc"), path);
        click(w, QStringLiteral("Command1"));
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QStringLiteral("80.8"));
        QCOMPARE(fieldText(w, QStringLiteral("txtheight")), QStringLiteral("40"));
    }

    void wizardPage_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("appended");
        QTest::newRow("aligned") << "Optright"
                                 << "<p align = 'right'><img src = 'pic.gif' width = '3' height = '4'></p>";
        // An empty option means every field stays empty and no alignment is clicked, so nothing is
        // appended.
        QTest::newRow("no picture: every field empty, no alignment") << "" << "";
    }
    // The wizard's page appends at the end, refreshes the preview whether
    // or not it wrote, then moves on; a page left empty moves on without a
    // picture.
    void wizardPage()
    {
        QFETCH(QString, option);
        QFETCH(QString, appended);
        QStringList calls;
        // The first handler is next and the second is back; next records the editor's text at the
        // moment it runs, which shows that the write comes before the move on.
        QWidget *w = ImageWindow::open(*m_window, Kind::WizardImage,
                                       {[&](PageHost &) { calls << "next:" + m_editor->text(); },
                                        [&](PageHost &) { calls << QStringLiteral("back"); }});
        if (option.isEmpty())
            fill(w, QString(), QString(), QString(), QString());
        else
            fill(w, QStringLiteral("pic.gif"), QStringLiteral("3"), QStringLiteral("4"), option);
        // The caret at 2 is ignored: the page appends to the end, not at the caret.
        setSource(QStringLiteral("<html>"), 2);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(w, QStringLiteral("cmdimage"));
        QCOMPARE(m_editor->text(), "<html>" + appended);
        QCOMPARE(calls, QStringList{"next:<html>" + appended});
        // The preview reloads even in the empty row, where nothing was written.
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(!openWindow(QStringLiteral("Form19")));
    }

    void wizardBack()
    {
        int backs = 0;
        // An empty next handler is given, because only back may run here.
        QWidget *w = ImageWindow::open(*m_window, Kind::WizardImage, {{}, [&](PageHost &) { ++backs; }});
        fill(w, QStringLiteral("pic.gif"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("Optleft"));
        setSource(QStringLiteral("<html>"), 0);
        click(w, QStringLiteral("Command3"));
        QCOMPARE(backs, 1);
        // Going back writes nothing and closes the page.
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QVERIFY(!openWindow(QStringLiteral("Form19")));
    }

    // The wizard's page measures the picture last chosen with its find
    // button, not what the location box says; before any choice it says so.
    void wizardMeasuresTheChosenFile()
    {
        // The two files have different sizes, so the result shows which one was measured.
        const QString chosen = Pictures::writeFile(m_files, QStringLiteral("chosen.gif"), Pictures::gif(30, 20));
        const QString typed = Pictures::writeFile(m_files, QStringLiteral("typed.gif"), Pictures::gif(60, 70));
        ImageFile::ScreenDpiOverride screen(96);
        QWidget *w = ImageWindow::open(*m_window, Kind::WizardImage);
        type(w, QStringLiteral("txtimgloc"), typed);
        {
            // Before any choice, measuring shows a message box instead of reading the typed path.
            ModalAnswers answers({pressButton(QStringLiteral("OK"))});
            click(w, QStringLiteral("Command1"));
            QVERIFY(answers.allAnswered());
            QCOMPARE(answers.titles(), QStringList{"Image Creator"});
            QVERIFY(answers.texts().constFirst().startsWith(QLatin1String("No picture has been chosen")));
        }
        // The width box stays empty after that message.
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QString());
        {
            ModalAnswers answers({chooseFile(chosen)});
            click(w, QStringLiteral("Command2"));
            QVERIFY(answers.allAnswered());
        }
        // The find wrote the chosen path into the box, so the typed path is put back to show the
        // box is ignored.
        type(w, QStringLiteral("txtimgloc"), typed);
        click(w, QStringLiteral("Command1"));
        // 30 × 20 comes from the chosen file, not from the 60 × 70 file that the box names.
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QStringLiteral("30"));
        QCOMPARE(fieldText(w, QStringLiteral("txtheight")), QStringLiteral("20"));
        // Measuring leaves the location box as typed.
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), typed);
    }
};

// TestSupport::initMain runs before QApplication is constructed.
int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    ImageWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "imagewindows_test.moc"
