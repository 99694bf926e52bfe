/*
 * Tests that the main window's source editor writes the preview copy, tempfile.tsd, in a fresh
 * sandbox folder after each change of its text, and checks the results for caret, selection and
 * clipboard. Each test builds a new sandbox and window in init and drops them in cleanup. It
 * drives the editor through its insert, append and set calls, through keystrokes and through the
 * window's Cut, Copy and Paste. Every change must add exactly one to previewWrites, and the file
 * must hold the text's UTF-8 bytes followed by CR LF. The last test checks that the refresh button
 * and ReloadShownPage load that file into the preview.
 */
#include "shell/mainwindow.h"
#include "shell/preview.h"
#include "shell/sourceeditor.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

class SourceEditorTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ProgramFolderSandbox> m_folder;
    std::unique_ptr<MainWindow> m_window;
    // Points into m_window's widget tree, so it is only usable between init and cleanup.
    SourceEditor *m_editor = nullptr;

    // Reads the raw bytes the editor last wrote, so the CR LF that the editor appends shows up in
    // comparisons.
    QByteArray previewCopy() const { return m_folder->read(QStringLiteral("tempfile.tsd")); }

private slots:
    void init()
    {
        // The sandbox is made before the window and dropped after it, so the window never outlives
        // the folder it writes to.
        m_folder = std::make_unique<ProgramFolderSandbox>();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        // Looked up by object name; if the window has no such child, QVERIFY fails init and the
        // test function is skipped.
        m_editor = m_window->findChild<SourceEditor *>(QStringLiteral("txtcode"));
        QVERIFY(m_editor);
    }
    void cleanup()
    {
        m_window.reset();
        m_folder.reset();
    }

    // Worked example: in "insert replaces selection" the selection (2, 5) covers "23456".
    // Inserting "X" there gives "01X789", with the caret just after X at 3.
    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        // start text is always "0123456789"
        QTest::newRow("insert at caret") << "insert" << 3 << 0 << "<br>" << "012<br>3456789" << 7;
        QTest::newRow("insert replaces selection") << "insert" << 2 << 5 << "X" << "01X789" << 3;
        QTest::newRow("insert empty deletes selection") << "insert" << 2 << 5 << "" << "01789" << 2;
        QTest::newRow("insert at end") << "insert" << 10 << 0 << "</html>" << "0123456789</html>" << 17;
        // Append adds at the end but expects the caret at 0 and no selection, whatever the caret
        // was before.
        QTest::newRow("append ignores caret") << "append" << 4 << 0 << "<p>" << "0123456789<p>" << 0;
        QTest::newRow("append drops selection") << "append" << 2 << 5 << "<p>" << "0123456789<p>" << 0;
        QTest::newRow("set replaces all") << "set" << 2 << 5 << "<html>" << "<html>" << 0;
        QTest::newRow("set empty") << "set" << 4 << 0 << "" << "" << 0;
        // The caret is counted in characters: 1 + 3 = 4. In UTF-8 bytes the three characters take
        // 2 + 2 + 3, which would put it at 8.
        QTest::newRow("non-ASCII counts characters") << "insert" << 1 << 0 << QString::fromUtf8("äé€")
                                                     << QString::fromUtf8("0äé€123456789") << 4;
    }
    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        m_editor->SetSourceText(QStringLiteral("0123456789"));
        m_editor->setCaretSelection(selStart, selLength);
        QCOMPARE(m_editor->selectionLength(), selLength);
        // The counter is read after setup, so the SetSourceText and selection above do not count
        // toward the single expected write.
        const quint64 writesBefore = m_editor->previewWrites();
        if (operation == QLatin1String("insert"))
            m_editor->InsertAtCaret(text);
        else if (operation == QLatin1String("append"))
            m_editor->AppendToSource(text);
        else
            m_editor->SetSourceText(text);
        QCOMPARE(m_editor->text(), expected);
        QCOMPARE(m_editor->caretPosition(), caret);
        QCOMPARE(m_editor->selectionLength(), 0);
        // One change of the content, one write of the preview copy.
        QCOMPARE(m_editor->previewWrites(), writesBefore + 1);
        // For example, "01X789" must be on disk as "01X789\r\n".
        QCOMPARE(previewCopy(), expected.toUtf8() + "\r\n");
    }

    void emptyInsertWithoutSelectionIsNoChange()
    {
        m_editor->SetSourceText(QStringLiteral("abc"));
        // The file is seeded by hand so that any write, even one of the same text, would replace
        // "untouched".
        m_folder->write(QStringLiteral("tempfile.tsd"), "untouched");
        const quint64 before = m_editor->previewWrites();
        m_editor->InsertAtCaret(QString());
        QCOMPARE(m_editor->previewWrites(), before);
        QCOMPARE(previewCopy(), QByteArray("untouched"));
    }

    void typingWritesEachKeystrokeOnce()
    {
        m_editor->SetSourceText(QStringLiteral("<html>"));
        m_editor->setCaretSelection(0, 6);
        m_editor->setFocus();
        const quint64 before = m_editor->previewWrites();
        // Typing over a selection deletes and inserts, yet is one change.
        QTest::keyClicks(m_editor, QStringLiteral("ab"));
        QCOMPARE(m_editor->text(), QStringLiteral("ab"));
        // Two keystrokes give two writes: typing the first one over the selection deletes and
        // inserts, yet counts as one write.
        QCOMPARE(m_editor->previewWrites(), before + 2);
        QCOMPARE(previewCopy(), QByteArray("ab\r\n"));
        // Enter gives CR LF.
        QTest::keyClick(m_editor, Qt::Key_Return);
        // Return puts CR LF into the text itself, and the preview copy then carries its own
        // trailing CR LF after it.
        QCOMPARE(m_editor->text(), QStringLiteral("ab\r\n"));
        QCOMPARE(previewCopy(), QByteArray("ab\r\n\r\n"));
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        QCOMPARE(previewCopy(), QByteArray("ab\r\n"));
    }

    void emptyTextWritesJustCrLf()
    {
        m_editor->SetSourceText(QStringLiteral("x"));
        m_editor->SetSourceText(QString());
        // An empty text still writes the line ending, and the backup file, Backupsave.tsd, gets
        // the same two bytes.
        QCOMPARE(previewCopy(), QByteArray("\r\n"));
        QVERIFY(m_editor->WriteBackupCopy());
        QCOMPARE(m_folder->read(QStringLiteral("Backupsave.tsd")), QByteArray("\r\n"));
    }

    void textWithLoneLineFeedsAndNulsIsKept()
    {
        // The explicit length keeps the NUL and the "d" after it; without it, QByteArray would
        // stop at the NUL.
        const QByteArray bytes("a\nb\r\nc\0d", 8);
        m_editor->SetSourceBytes(bytes);
        QCOMPARE(m_editor->sourceBytes(), bytes);
        QCOMPARE(previewCopy(), bytes + "\r\n");
    }

    // Worked example: in "paste over selection", the selection (6, 5) covers "World". It is
    // replaced by the clipboard's "<b>\r\nx", giving "Hello <b>\r\nx".
    void clipboardCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<bool>("clipboardHasText");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedClipboard");
        // source "Hello World", selection starting at 6
        QTest::newRow("cut selection") << "cut" << 5 << true << "Hello " << "World";
        QTest::newRow("cut nothing") << "cut" << 0 << true << "Hello World" << "";
        QTest::newRow("copy selection") << "copy" << 5 << true << "Hello World" << "World";
        QTest::newRow("copy nothing empties clipboard") << "copy" << 0 << true << "Hello World" << "";
        QTest::newRow("paste over selection") << "paste" << 5 << true << "Hello <b>\r\nx" << "<b>\r\nx";
        QTest::newRow("paste at caret") << "paste" << 0 << true << "Hello <b>\r\nxWorld" << "<b>\r\nx";
        // The clipboard then holds only PNG data, so the paste inserts nothing but still deletes
        // the selected "World".
        QTest::newRow("paste without text deletes selection") << "paste" << 5 << false << "Hello " << "";
    }
    void clipboardCommands()
    {
        QFETCH(QString, command);
        QFETCH(int, selLength);
        QFETCH(bool, clipboardHasText);
        QFETCH(QString, expectedSource);
        QFETCH(QString, expectedClipboard);
        QClipboard *clipboard = QApplication::clipboard();
        if (clipboardHasText) {
            clipboard->setText(QStringLiteral("<b>\r\nx"));
        } else {
            // The clipboard takes ownership of the QMimeData given to setMimeData, so it is not
            // deleted here.
            auto *data = new QMimeData;
            data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
            clipboard->setMimeData(data);
        }
        m_editor->SetSourceText(QStringLiteral("Hello World"));
        m_editor->setCaretSelection(6, selLength);
        // The commands act on the editor whatever has the focus.
        m_window->findChild<QWidget *>(QStringLiteral("cmdrefresh"))->setFocus();
        if (command == QLatin1String("cut"))
            m_window->Cut();
        else if (command == QLatin1String("copy"))
            m_window->Copy();
        else
            m_window->Paste();
        QCOMPARE(m_editor->text(), expectedSource);
        QCOMPARE(clipboard->text(), expectedClipboard);
        QCOMPARE(previewCopy(), expectedSource.toUtf8() + "\r\n");
    }

    void shortcutsInEditorRunMenuCommands()
    {
        QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
        m_editor->SetSourceText(QStringLiteral("xy"));
        m_editor->setCaretSelection(1, 0);
        m_window->activateWindow();
        // Key shortcuts only arrive once the window is active; this waits for that before sending
        // Ctrl+V.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
        // Pasted as it is: the line break is not converted.
        QCOMPARE(m_editor->text(), QStringLiteral("xa\r\nby"));
        m_editor->setCaretSelection(0, 2);
        // The selection (0, 2) covers "xa" of "xa\r\nby", so Ctrl+X puts "xa" on the clipboard and
        // leaves "\r\nby".
        QTest::keyClick(m_editor, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("xa"));
        QCOMPARE(m_editor->text(), QStringLiteral("\r\nby"));
    }

    void refreshButtonShowsThePreviewCopy()
    {
        auto *preview = m_window->findChild<Preview *>(QStringLiteral("Pageview"));
        QVERIFY(preview);
        m_editor->SetSourceText(QStringLiteral("<html><title>first</title>"));
        // The spy is set up before the click, so a fast loadFinished cannot be missed.
        QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
        QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("cmdrefresh")), Qt::LeftButton);
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.first().first().toBool());
        // The preview shows the file on disk, not the editor's text; the URL must be that of the
        // sandbox's tempfile.tsd.
        QCOMPARE(preview->url(), QUrl::fromLocalFile(m_folder->file(QStringLiteral("tempfile.tsd"))));
        QTRY_COMPARE_WITH_TIMEOUT(preview->title(), QStringLiteral("first"), 10000);
        // Typing alone does not move the view.
        m_editor->SetSourceText(QStringLiteral("<html><title>second</title>"));
        // The 300 ms pause gives any automatic reload a chance to happen, so the unchanged title
        // shows that none took place.
        QTest::qWait(300);
        QCOMPARE(preview->title(), QStringLiteral("first"));
        preview->ReloadShownPage();
        QTRY_COMPARE_WITH_TIMEOUT(preview->title(), QStringLiteral("second"), 10000);
    }
};

int main(int argc, char *argv[])
{
    // initMain runs before the QApplication is built; qExec then calls init and cleanup around
    // each test slot and each data row.
    TestSupport::initMain();
    QApplication app(argc, argv);
    SourceEditorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sourceeditor_test.moc"
