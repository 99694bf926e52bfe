// Check Site as the user meets it: the File menu's last entry, the message
// for a page never saved, the window's list of findings, and each Fix made
// by a click, checked on disk and in the editor byte for byte: one step of
// undo in the page open in the editor, a whole write with a backup copy for
// a page that is not.
#include "shell/editor/sourceeditor.h"
#include "sitecheck/sitecheckwindow.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

QByteArray page(const QByteArray &body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>A page</title></head><body>\n"
           + body + "\n</body></html>\n";
}

// Encodes a square picture of one colour as PNG bytes in memory; each test gives its pictures
// different colours, so a copy can be told from another file by comparing bytes.
QByteArray png(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Works the real main window through m_window and m_editor; each slot builds its own site in a
// QTemporaryDir and opens one of its pages in the editor before Check Site is used.
class SiteCheckWindowTest : public EditorTestCase
{
    Q_OBJECT

    // Opens Check Site from the File menu and waits for its first check.
    SiteCheckWindow *openAndWait()
    {
        // Returns null when no Check Site window opened or when its first check has not ended
        // within 30 seconds; callers verify the pointer, so either case fails the test instead of
        // reading a half-filled list.
        trigger(QStringLiteral("mnuchecksite"));
        auto *window = qobject_cast<SiteCheckWindow *>(openWindow(SiteCheckWindow::name));
        if (!window)
            return nullptr;
        if (!waitFor([window] { return !window->isChecking(); }, 30000))
            return nullptr;
        return window;
    }

    // What the list shows, a line each: "page|line|text".
    static QStringList shown(SiteCheckWindow *window)
    {
        // Reads columns 0 to 2 of each top-level row; a missing list yields an empty result, which
        // fails the comparisons rather than crashing.
        QStringList lines;
        auto *list = control<QTreeWidget>(window, QStringLiteral("lstFindings"));
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            lines << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
        }
        return lines;
    }

    static void clickRow(SiteCheckWindow *window, int row)
    {
        // Clicks the centre of the row's rectangle on the viewport, so the row is chosen through
        // the list's own mouse handling as a user's click would be, then confirms it became the
        // current item.
        auto *list = control<QTreeWidget>(window, QStringLiteral("lstFindings"));
        QVERIFY(list && row < list->topLevelItemCount());
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(list->currentItem(), list->topLevelItem(row));
    }

private slots:
    // After the File menu's own entries, with Publish Site after it.
    void entryEndsTheFileMenu()
    {
        // The last three entries must be, in order, the recent-files entry, Check Site and Publish
        // Site; at least three entries are required for the index size minus three to be valid.
        auto *file = m_window->findChild<QMenu *>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        const QList<QAction *> entries = file->actions();
        QVERIFY(entries.size() >= 3);
        const QAction *entry = entries[entries.size() - 2];
        QCOMPARE(entry->objectName(), QStringLiteral("mnuchecksite"));
        QCOMPARE(entry->text(), QStringLiteral("Check Site\u2026"));
        QCOMPARE(entries[entries.size() - 3]->objectName(), QStringLiteral("mnurecent"));
        QCOMPARE(entries.last()->objectName(), QStringLiteral("mnupublishsite"));
    }

    void unsavedPageIsTold()
    {
        // The editor's text is set with no file behind it, so the page has no saved path. The OK
        // answer is queued before the menu entry fires, because the message box is modal;
        // afterwards no Check Site window may exist.
        m_editor->SetSourceText(QStringLiteral("<html><body>Not saved</body></html>"));
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        trigger(QStringLiteral("mnuchecksite"));
        QTRY_VERIFY_WITH_TIMEOUT(answers.allAnswered(), 10000);
        QCOMPARE(answers.texts(), QStringList{SiteCheckWindow::unsavedMessage()});
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Check Site")});
        QVERIFY(!openWindow(SiteCheckWindow::name));
    }

    void listsFindingsAndCleanSite()
    {
        QTemporaryDir site;
        QVERIFY(writeFile(site.filePath("index.html"), page("<p><a href=\"about.html\">About</a>\n"
                                                            "<a href=\"gone.html\">Gone</a></p>")));
        QVERIFY(writeFile(site.filePath("about.html"), page("<p>About us</p>")));
        QVERIFY(m_window->documents()->openPage(site.filePath("index.html")));
        SiteCheckWindow *window = openAndWait();
        QVERIFY(window);
        QCOMPARE(window->folder(), QDir::cleanPath(site.path()));
        QCOMPARE(shown(window), QStringList{"index.html|4|The link to \u201cgone.html\u201d leads nowhere: the site "
                                            "has no file \u201cgone.html\u201d."});
        QCOMPARE(textOf<QLabel>(window, QStringLiteral("lblSummary")), QStringLiteral("2 pages checked: 1 thing to look at."));
        // Fix must be disabled before any row has been clicked.
        QVERIFY(!control<QPushButton>(window, QStringLiteral("cmdFix"))->isEnabled());

        // The page in the editor counts as it stands there: mended, unsaved.
        QVERIFY(m_editor->replaceBytes(m_editor->sourceBytes().indexOf("gone.html"), 9, "about.html"));
        // The spy exists before Check Again is clicked so the signal cannot be missed. The edit
        // above swapped the nine bytes of gone.html for about.html in the editor only; the file on
        // disk still holds the dead link, so an empty list shows the editor's bytes were checked.
        QSignalSpy checked(window, &SiteCheckWindow::checked);
        click(window, QStringLiteral("cmdCheckAgain"));
        QTRY_VERIFY_WITH_TIMEOUT(checked.count() == 1, 30000);
        QCOMPARE(shown(window), QStringList{});
        QCOMPARE(textOf<QLabel>(window, QStringLiteral("lblSummary")), QStringLiteral("2 pages checked: nothing to mend."));
        click(window, QStringLiteral("cmdClose"));
        QTRY_VERIFY_WITH_TIMEOUT(!openWindow(SiteCheckWindow::name), 10000);
    }

    // Four cases, each run twice, with index.html open in the editor and with other.html open
    // instead. Letter case lowers Pics/Cat.PNG and keeps the query and fragment. A plain path and
    // a file: address outside the site both copy into images/outside.png. An absolute path inside
    // the site becomes relative.
    void fixes_data()
    {
        QTest::addColumn<QByteArray>("body");      // of index.html; $OUT, $SITE stand for the folders
        QTest::addColumn<QByteArray>("fixedBody"); // after the fix of the first finding
        QTest::addColumn<bool>("openInEditor");
        QTest::addColumn<QString>("copied");       // the file the fix copies into the site, if any

        const QByteArray caseBody = "<p><a href=\"Pics/Cat.PNG?v=2#x\">Cat</a></p>";
        const QByteArray caseFixed = "<p><a href=\"pics/cat.png?v=2#x\">Cat</a></p>";
        const QByteArray outsideBody = "<p><img alt=\"Out\"\nsrc=\"$OUT/outside.png\" width=\"8\"></p>";
        const QByteArray outsideFixed = "<p><img alt=\"Out\"\nsrc=\"images/outside.png\" width=\"8\"></p>";
        const QByteArray fileBody = "<p><img src='file://$OUT/outside.png' alt=\"Out\"></p>";
        const QByteArray fileFixed = "<p><img src='images/outside.png' alt=\"Out\"></p>";
        const QByteArray asIsBody = "<p><img src=\"$SITE/pics/cat.png\" alt=\"In\"></p>";
        const QByteArray asIsFixed = "<p><img src=\"pics/cat.png\" alt=\"In\"></p>";
        for (const bool open : {true, false}) {
            const char *where = open ? " (open)" : " (not open)";
            QTest::addRow("letter case%s", where) << caseBody << caseFixed << open << QString();
            QTest::addRow("outside picture copied%s", where) << outsideBody << outsideFixed << open << "images/outside.png";
            QTest::addRow("file: address copied%s", where) << fileBody << fileFixed << open << "images/outside.png";
            QTest::addRow("path of this computer%s", where) << asIsBody << asIsFixed << open << QString();
        }
    }
    void fixes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, fixedBody);
        QFETCH(bool, openInEditor);
        QFETCH(QString, copied);

        QTemporaryDir site;
        QTemporaryDir outside;
        // A red picture outside the site and a blue one at pics/cat.png, so their bytes differ and
        // a wrong copy would show.
        const QByteArray picture = png(4, qRgb(200, 10, 10));
        QVERIFY(writeFile(outside.filePath("outside.png"), picture));
        QVERIFY(QDir().mkpath(site.filePath("pics")));
        QVERIFY(writeFile(site.filePath("pics/cat.png"), png(4, qRgb(0, 0, 200))));
        // Takes its argument by value, so body and fixedBody stay as fetched; $OUT and $SITE
        // become the temporary folders' real paths.
        const auto fill = [&](QByteArray bytes) {
            return bytes.replace("$OUT", outside.path().toUtf8()).replace("$SITE", site.path().toUtf8());
        };
        const QByteArray before = page(fill(body));
        const QByteArray after = page(fill(fixedBody));
        const QString index = site.filePath("index.html");
        QVERIFY(writeFile(index, before));
        // other.html links only to index.html, which exists, so the single finding must be
        // index.html's; other.html is also the page the editor holds when index.html is not open.
        QVERIFY(writeFile(site.filePath("other.html"), page("<p><a href=\"index.html\">Index</a></p>")));
        QVERIFY(m_window->documents()->openPage(openInEditor ? index : site.filePath("other.html")));
        // Kept to prove, in the not-open case, that a fix to index.html leaves the page in the
        // editor untouched.
        const QByteArray otherInEditor = m_editor->sourceBytes();

        SiteCheckWindow *window = openAndWait();
        QVERIFY(window);
        QCOMPARE(shown(window).size(), 1);
        QVERIFY2(shown(window).first().startsWith(QLatin1String("index.html|")), qPrintable(shown(window).first()));
        clickRow(window, 0);
        auto *fix = control<QPushButton>(window, QStringLiteral("cmdFix"));
        QVERIFY(fix->isEnabled());
        // Created before Fix is clicked, because the fix is followed by a new check whose checked
        // signal must be caught.
        QSignalSpy checked(window, &SiteCheckWindow::checked);
        click(window, QStringLiteral("cmdFix"));
        QTRY_VERIFY_WITH_TIMEOUT(checked.count() == 1, 30000);
        // Mended, the finding is gone.
        QCOMPARE(shown(window), QStringList{});

        // Cases without a copy have an empty copied; in every case the source outside the site
        // must keep its bytes.
        if (!copied.isEmpty())
            QCOMPARE(fileBytes(site.filePath(copied)), picture);
        QCOMPARE(fileBytes(outside.filePath("outside.png")), picture);
        if (openInEditor) {
            // With the page open, the editor's bytes must equal the fixed page exactly.
            QCOMPARE(m_editor->sourceBytes(), after);
            // The file is as it was until the user saves.
            QCOMPARE(fileBytes(index), before);
            QVERIFY(!QFileInfo::exists(index + ".bak"));
            // One step of undo takes the fix back: back in the main window,
            // Ctrl+Z.
            m_window->activateWindow();
            // Activation is awaited for up to ten seconds before the editor takes focus and gets
            // Ctrl+Z; the result must be the exact bytes from before the fix.
            QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), 10000);
            m_editor->setFocus();
            QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(m_editor->sourceBytes(), before);
        } else {
            // Without the page open, the fix writes the file whole, the earlier bytes go to
            // index.html.bak, and the editor keeps other.html as it was.
            QCOMPARE(fileBytes(index), after);
            QCOMPARE(fileBytes(index + ".bak"), before);
            QCOMPARE(m_editor->sourceBytes(), otherInEditor);
        }
    }

    // A file outside the site that is a link is not read through: the fix
    // says why it cannot copy it, and nothing changes.
    void linkedFileNotCopied()
    {
        // index.html points at a symbolic link outside the site, and about.html is the page
        // opened, so the fix would have to write index.html on disk.
        QTemporaryDir site;
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("real.png"), png(4, qRgb(1, 2, 3))));
        QVERIFY(QFile::link(outside.filePath("real.png"), outside.filePath("linked.png")));
        const QByteArray before = page("<p><img src=\"" + outside.filePath("linked.png").toUtf8() + "\" alt=\"A\"></p>");
        QVERIFY(writeFile(site.filePath("index.html"), before));
        QVERIFY(writeFile(site.filePath("about.html"), page("<p>About</p>")));
        QVERIFY(m_window->documents()->openPage(site.filePath("about.html")));

        SiteCheckWindow *window = openAndWait();
        QVERIFY(window);
        QCOMPARE(shown(window).size(), 1);
        clickRow(window, 0);
        // Queued before Fix, since the refusal comes as a modal message. Afterwards index.html is
        // unchanged, no images folder has been made and no backup written.
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        click(window, QStringLiteral("cmdFix"));
        QTRY_VERIFY_WITH_TIMEOUT(answers.allAnswered(), 10000);
        QVERIFY2(answers.texts().value(0).startsWith(QLatin1String("Could not copy the file")),
                 qPrintable(answers.texts().value(0)));
        QCOMPARE(fileBytes(site.filePath("index.html")), before);
        QVERIFY(!QFileInfo::exists(site.filePath("images")));
        QVERIFY(!QFileInfo::exists(site.filePath("index.html.bak")));
    }

    // A different file of the same name in images/ is never written over:
    // the copy takes a free name; the same file already there is used.
    void copyKeepsOtherFiles()
    {
        // images/outside.png already holds a different picture, and index.html names the outside
        // file twice, so the check gives two findings.
        QTemporaryDir site;
        QTemporaryDir outside;
        const QByteArray picture = png(4, qRgb(10, 200, 10));
        const QByteArray another = png(4, qRgb(10, 10, 10));
        QVERIFY(writeFile(outside.filePath("outside.png"), picture));
        QVERIFY(QDir().mkpath(site.filePath("images")));
        QVERIFY(writeFile(site.filePath("images/outside.png"), another));
        const QByteArray src = outside.filePath("outside.png").toUtf8();
        QVERIFY(writeFile(site.filePath("index.html"),
                          page("<p><img src=\"" + src + "\" alt=\"A\">\n<img src=\"" + src + "\" alt=\"B\"></p>")));
        QVERIFY(writeFile(site.filePath("about.html"), page("<p>About</p>")));
        QVERIFY(m_window->documents()->openPage(site.filePath("about.html")));

        SiteCheckWindow *window = openAndWait();
        QVERIFY(window);
        QCOMPARE(shown(window).size(), 2);
        // Row 0 is clicked each time because the mended finding drops out and the other moves up:
        // 2 rows become 1, then 0. The first fix copies to outside-2.png because outside.png there
        // differs; the second finds the same bytes in outside-2.png and uses that file.
        for (int n = 0; n < 2; ++n) {
            clickRow(window, 0);
            QSignalSpy checked(window, &SiteCheckWindow::checked);
            click(window, QStringLiteral("cmdFix"));
            QTRY_VERIFY_WITH_TIMEOUT(checked.count() == 1, 30000);
            QCOMPARE(shown(window).size(), 1 - n);
        }
        QCOMPARE(fileBytes(site.filePath("images/outside.png")), another);
        QCOMPARE(fileBytes(site.filePath("images/outside-2.png")), picture);
        QCOMPARE(fileBytes(site.filePath("index.html")),
                 page("<p><img src=\"images/outside-2.png\" alt=\"A\">\n<img src=\"images/outside-2.png\" alt=\"B\"></p>"));
        // Each write kept the page as it was before it.
        QCOMPARE(fileBytes(site.filePath("index.html.bak")),
                 page("<p><img src=\"" + src + "\" alt=\"A\">\n<img src=\"" + src + "\" alt=\"B\"></p>"));
        // The second write finds index.html.bak taken, so its backup is index.html.2.bak and holds
        // the page with only the first image mended.
        QCOMPARE(fileBytes(site.filePath("index.html.2.bak")),
                 page("<p><img src=\"images/outside-2.png\" alt=\"A\">\n<img src=\"" + src + "\" alt=\"B\"></p>"));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    // initMain runs before the QApplication exists; qExec then runs the private slots in order,
    // each data row on its own.
    QApplication app(argc, argv);
    SiteCheckWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sitecheckwindow_test.moc"
