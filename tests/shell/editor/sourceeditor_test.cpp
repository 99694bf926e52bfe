/*
 * Tests that drive the real source editor and main window, then check the text, caret and
 * selection, the clipboard, and the files in the program folder. Nearly every check compares
 * `previewCopy()` with the source text plus a closing CR LF, and counts its writes through
 * `m_copies`, so each kind of change is shown to write the preview copy exactly once. Other slots
 * cover undo and redo across whole replaced pages, the memory such a page takes, the preview and
 * the maximized browser, the backup and clock timers, and status-bar notices when a file cannot be
 * written. Each slot whose name ends in `_data` gives the rows for the slot of the same name
 * without it.
 */
#include "shell/commandmap.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"
#include "tests/support/smalldisk.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <malloc.h>

using namespace TestSupport;

class SourceEditorTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    // Each row starts from the ten digits "0123456789", selects `selLength` characters from
    // `selStart`, and runs one of the three calls. For example, "insert replaces selection"
    // selects "23456" and puts "X" in its place: "01" + "X" + "789", with the caret just after the
    // X at 3. "append" and "set" leave the caret at 0 and drop any selection.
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
        QTest::newRow("append ignores caret") << "append" << 4 << 0 << "<p>" << "0123456789<p>" << 0;
        QTest::newRow("append drops selection") << "append" << 2 << 5 << "<p>" << "0123456789<p>" << 0;
        QTest::newRow("set replaces all") << "set" << 2 << 5 << "<html>" << "<html>" << 0;
        QTest::newRow("set empty") << "set" << 4 << 0 << "" << "" << 0;
        // The caret goes to 4, one past three characters after position 1, not to 8, the byte
        // count of their UTF-8 form; positions count characters, not bytes.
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
        // Setting the start text is itself a change that writes the preview copy, so the write
        // count is read only after this call and the selection.
        m_editor->SetSourceText(QStringLiteral("0123456789"));
        m_editor->setCaretSelection(selStart, selLength);
        // Checked first, so a row that fails here shows a selection the editor did not take, not a
        // wrong operation.
        QCOMPARE(m_editor->selectionLength(), selLength);
        const quint64 writesBefore = m_copies->previewWrites();
        if (operation == QLatin1String("insert"))
            m_editor->InsertAtCaret(text);
        else if (operation == QLatin1String("append"))
            m_editor->AppendToSource(text);
        else
            m_editor->SetSourceText(text);
        // Text, caret and selection are checked together: after any of the three calls nothing is
        // left selected.
        QCOMPARE(m_editor->text(), expected);
        QCOMPARE(m_editor->caretPosition(), caret);
        QCOMPARE(m_editor->selectionLength(), 0);
        // One change of the content, one write of the preview copy.
        QCOMPARE(m_copies->previewWrites(), writesBefore + 1);
        // The preview copy holds the text as UTF-8 with a CR LF added at the end.
        QCOMPARE(previewCopy(), expected.toUtf8() + "\r\n");
    }

    // An empty insert with nothing selected changes nothing, so the preview copy must not be
    // written at all.
    void emptyInsertWithoutSelectionIsNoChange()
    {
        m_editor->SetSourceText(QStringLiteral("abc"));
        // Marks the copy by hand, so that any rewrite, even one with the same bytes, would show.
        m_folder->write(QStringLiteral("tempfile.tsd"), "untouched");
        const quint64 before = m_copies->previewWrites();
        m_editor->InsertAtCaret(QString());
        QCOMPARE(m_copies->previewWrites(), before);
        QCOMPARE(previewCopy(), QByteArray("untouched"));
    }

    // Two keystrokes over a six-character selection give two writes, one each, not three: the
    // first key both removes "<html>" and puts in "a" as one change.
    void typingWritesEachKeystrokeOnce()
    {
        m_editor->SetSourceText(QStringLiteral("<html>"));
        m_editor->setCaretSelection(0, 6);
        m_editor->setFocus();
        const quint64 before = m_copies->previewWrites();
        // Typing over a selection deletes and inserts, yet is one change.
        QTest::keyClicks(m_editor, QStringLiteral("ab"));
        QCOMPARE(m_editor->text(), QStringLiteral("ab"));
        QCOMPARE(m_copies->previewWrites(), before + 2);
        QCOMPARE(previewCopy(), QByteArray("ab\r\n"));
        // Enter gives CR LF.
        QTest::keyClick(m_editor, Qt::Key_Return);
        // The Return key puts in CR LF, and the copy then ends in two of them: the typed one and
        // the one always added.
        QCOMPARE(m_editor->text(), QStringLiteral("ab\r\n"));
        QCOMPARE(previewCopy(), QByteArray("ab\r\n\r\n"));
        // Backspace takes out both characters of the CR LF at once, since the copy goes back to
        // "ab" plus its closing pair.
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        QCOMPARE(previewCopy(), QByteArray("ab\r\n"));
    }

    // Each row starts from "<html>" with "<p>" typed after it and the caret at the end; the change
    // is then made through the editor component itself, not through the main window's commands.
    void changesMadeByTheEditorItselfReachThePreviewCopy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        // Typed "<p>" after "<html>", the caret at the end.
        QTest::newRow("undo") << "undo" << "<html>"; // typing is one step to undo
        QTest::newRow("redo") << "redo" << "<html><p>";
        // Selecting two characters from 7 takes out "p>", which leaves "<html><".
        QTest::newRow("editor's own delete") << "delete" << "<html><";
        QTest::newRow("editor's own cut") << "cut" << "<html>";
    }
    void changesMadeByTheEditorItselfReachThePreviewCopy()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        m_editor->SetSourceText(QStringLiteral("<html>"));
        m_editor->setCaretSelection(6, 0);
        m_editor->setFocus();
        QTest::keyClicks(m_editor, QStringLiteral("<p>"));
        // For redo there must first be something to redo, so the typing is undone before the write
        // count is taken.
        if (change == QLatin1String("redo"))
            m_editor->undo();
        // Waits for the copy to catch up, so that the count read next starts from a settled state.
        QTRY_COMPARE(previewCopy(), m_editor->text().toUtf8() + "\r\n");
        const quint64 before = m_copies->previewWrites();
        // Straight to the editor component, as its own context menu does.
        if (change == QLatin1String("undo")) {
            m_editor->undo();
        } else if (change == QLatin1String("redo")) {
            m_editor->redo();
        } else if (change == QLatin1String("delete")) {
            m_editor->setCaretSelection(7, 2);
            m_editor->removeSelectedText();
        } else {
            m_editor->setCaretSelection(6, 3);
            m_editor->cut();
        }
        QCOMPARE(m_editor->text(), expected);
        QTRY_COMPARE(previewCopy(), expected.toUtf8() + "\r\n");
        // Waits a little longer, so that a second, late write would still be counted.
        QTest::qWait(50);
        QCOMPARE(m_copies->previewWrites(), before + 1);
    }

    // Replacing the whole text with `SetSourceText` is one undo step, and undoing it brings back
    // the earlier page and rewrites the copy.
    void undoBringsBackAReplacedPage()
    {
        m_editor->SetSourceText(QStringLiteral("<html>my page"));
        m_editor->SetSourceText(QStringLiteral("<html>opened"));
        m_editor->undo();
        QCOMPARE(m_editor->text(), QStringLiteral("<html>my page"));
        QTRY_COMPARE(previewCopy(), QByteArray("<html>my page\r\n"));
    }

    // Undo takes a replaced page back through typing done since, Redo goes
    // forward again, byte for byte, however often; a change after an Undo
    // ends what can be redone.
    void undoAndRedoAcrossReplacedPages()
    {
        QByteArray opened;
        // Builds a page of at least 200000 bytes out of numbered lines, so that it is large and no
        // two lines are alike.
        for (int n = 0; opened.size() < 200000; ++n)
            opened += "<p>Line " + QByteArray::number(n) + " of the opened page</p>\r\n";
        m_editor->SetSourceText(QStringLiteral("<html>mine"));
        m_editor->setFocus();
        // Ctrl+End moves the caret to the end of the text, so the typed character is appended.
        QTest::keyClick(m_editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(m_editor, "!");
        m_editor->SetSourceBytes(opened);
        QTest::keyClick(m_editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(m_editor, "x");
        m_editor->SetSourceText(QStringLiteral("<html>third"));
        // The five states in order; the last is the current one.
        const QList<QByteArray> states = {"<html>mine", "<html>mine!", opened, opened + "x", "<html>third"};
        // Two full rounds, to show that going back and forth again gives the same bytes.
        for (int round = 0; round < 2; ++round) {
            // Undo starts from index 3, the state before the current one, and goes down to 0: four
            // undos for four changes.
            for (qsizetype i = states.size() - 2; i >= 0; --i) {
                m_editor->undo();
                QCOMPARE(m_editor->sourceBytes(), states[i]);
                QTRY_COMPARE(previewCopy(), states[i] + "\r\n");
            }
            // Redo then goes forward through the same four states to "<html>third".
            for (qsizetype i = 1; i < states.size(); ++i) {
                m_editor->redo();
                QCOMPARE(m_editor->sourceBytes(), states[i]);
                QTRY_COMPARE(previewCopy(), states[i] + "\r\n");
            }
        }
        // Two undos from "<html>third" lead back to the opened page, index 2.
        m_editor->undo();
        m_editor->undo();
        QCOMPARE(m_editor->sourceBytes(), opened);
        m_editor->setFocus();
        // Typing here makes a new change after an undo, so what could be redone is gone.
        QTest::keyClicks(m_editor, "y");
        const QByteArray typed = m_editor->sourceBytes();
        // The redo changes nothing: the text still holds the "y".
        m_editor->redo();
        QCOMPARE(m_editor->sourceBytes(), typed);
        // The first undo takes out the "y", the second the replacement by the opened page, leaving
        // "<html>mine!".
        m_editor->undo();
        m_editor->undo();
        QCOMPARE(m_editor->sourceBytes(), QByteArray("<html>mine!"));
    }

    // A page that comes in is held as its text and its colours, not a third
    // time by the editor's history.
    void replacedPageIsHeldOnce()
    {
        QByteArray page;
        // Builds a page of at least 8 MiB from numbered paragraphs with attributes, bold text and
        // links.
        for (int n = 0; page.size() < 8 * 1024 * 1024; ++n)
            page += "<p align = 'left'><font size = '3'>Paragraph " + QByteArray::number(n)
                  + " with <b>bold</b> and <a href = 'page.html'>a link</a>.</font></p>\r\n";
        m_editor->SetSourceText(QStringLiteral("<html>"));
        // Heap bytes in use, as glibc's `mallinfo2` reports them: bytes in allocated chunks plus
        // bytes in separately mapped blocks.
        const auto inUse = [] {
            const struct mallinfo2 m = mallinfo2();
            return double(m.uordblks + m.hblkhd);
        };
        const double before = inUse();
        m_editor->SetSourceBytes(page);
        // Only what the replacement added is measured; the source page itself is held by the test
        // in `page`.
        const double grown = inUse() - before;
        // The bound is two and a half times the page size, so for an 8 MiB page growth must stay
        // under 20 MiB; a copy kept in addition to the text and its colours would go past it.
        QVERIFY2(grown < 2.5 * page.size(), qPrintable(QStringLiteral("%1 MB for a page of %2 MB")
                                                            .arg(grown / 1048576.0)
                                                            .arg(page.size() / 1048576.0)));
        // The page must still be undoable and redoable in full, so the memory saving has not cost
        // the history.
        m_editor->undo();
        QCOMPARE(m_editor->sourceBytes(), QByteArray("<html>"));
        m_editor->redo();
        QCOMPARE(m_editor->sourceBytes(), page);
    }

    // An empty text still gets the closing CR LF, both in the preview copy and in the backup
    // written on demand.
    void emptyTextWritesJustCrLf()
    {
        m_editor->SetSourceText(QStringLiteral("x"));
        m_editor->SetSourceText(QString());
        QCOMPARE(previewCopy(), QByteArray("\r\n"));
        QVERIFY(m_copies->WriteBackupCopy());
        QCOMPARE(m_folder->read(QStringLiteral("Backupsave.tsd")), QByteArray("\r\n"));
    }

    // The preview copy is rewritten only from the first changed byte on; the
    // file must still end up exactly as a whole write would leave it.
    void previewCopyFollowsEveryKindOfChange()
    {
        // A page of 2000 numbered lines, long enough that a write starting at the first changed
        // byte is a small part of the file.
        QByteArray page;
        for (int n = 0; n < 2000; ++n)
            page += "<p>Line " + QByteArray::number(n) + " of the page</p>\r\n";
        m_editor->SetSourceBytes(page);
        m_editor->setFocus();
        // A fixed position near the middle of the page; edits placed there change neither end of
        // the file.
        const qsizetype middle = page.size() / 2;
        // The edits run in this order, each from the state the one before left: the caret and
        // selection carry over, and undo and redo act on the edits before them.
        const QList<std::pair<const char *, std::function<void()>>> edits = {
            {"type at the end", [&] { m_editor->setCaretSelection(m_editor->text().size(), 0); QTest::keyClicks(m_editor, "ab"); }},
            {"backspace at the end", [&] { QTest::keyClick(m_editor, Qt::Key_Backspace); }},
            {"type at the start", [&] { m_editor->setCaretSelection(0, 0); QTest::keyClicks(m_editor, "x"); }},
            {"type in the middle", [&] { m_editor->setCaretSelection(middle, 0); QTest::keyClicks(m_editor, "mid"); }},
            {"Enter in the middle", [&] { QTest::keyClick(m_editor, Qt::Key_Return); }},
            {"delete a selection", [&] { m_editor->setCaretSelection(middle - 500, 300); QTest::keyClick(m_editor, Qt::Key_Delete); }},
            {"replace a selection by more", [&] { m_editor->setCaretSelection(10, 3); m_editor->InsertAtCaret(QString(900, QLatin1Char('y'))); }},
            {"non-ASCII", [&] { m_editor->InsertAtCaret(QString::fromUtf8("äé€")); }},
            {"undo", [&] { m_editor->undo(); }},
            {"redo", [&] { m_editor->redo(); }},
            {"append", [&] { m_editor->AppendToSource(QStringLiteral("</html>")); }},
            {"delete everything after the start", [&] { m_editor->setCaretSelection(1, m_editor->text().size() - 1); QTest::keyClick(m_editor, Qt::Key_Delete); }},
            {"a page as long again", [&] { m_editor->SetSourceBytes(page + page); }},
            {"a short page", [&] { m_editor->SetSourceText(QStringLiteral("<html>")); }},
        };
        // After each edit the whole copy must match the source plus CR LF, whether the text grew,
        // shrank, changed near the start or end, or was replaced.
        for (const auto &[name, edit] : edits) {
            edit();
            // Waits for the copy, since some changes may reach it only once events are processed;
            // the edit's name is shown when the check fails.
            QTRY_VERIFY2(previewCopy() == m_editor->sourceBytes() + "\r\n", name);
        }
    }

    // Someone else changed the file since it was written: the next change
    // writes it whole again.
    void previewCopyChangedOnDiskIsWrittenWhole_data()
    {
        // The file the test puts in place of the copy: shorter than it, longer than it, or none at
        // all.
        QTest::addColumn<QByteArray>("foreign");
        QTest::newRow("shorter") << QByteArray("<html>");
        QTest::newRow("longer") << QByteArray(9000, 'z');
        QTest::newRow("removed") << QByteArray();
    }
    void previewCopyChangedOnDiskIsWrittenWhole()
    {
        QFETCH(QByteArray, foreign);
        // The copy first holds 4000 "a", then "b" and CR LF: 4003 bytes.
        m_editor->SetSourceBytes(QByteArray(4000, 'a'));
        m_editor->setFocus();
        m_editor->setCaretSelection(4000, 0);
        QTest::keyClicks(m_editor, "b");
        QCOMPARE(previewCopy(), QByteArray(4000, 'a') + "b\r\n");
        // The copy is removed and, unless the row has no bytes, written anew with other contents.
        const QString copy = m_folder->file(QStringLiteral("tempfile.tsd"));
        QFile::remove(copy);
        if (!foreign.isEmpty())
            m_folder->write(QStringLiteral("tempfile.tsd"), foreign);
        // Typing "c" changes the text from byte 4001 on; the whole file must still read as the
        // full text. With the 9000-byte row, a write from that byte alone would leave "z" bytes
        // after the new end.
        QTest::keyClicks(m_editor, "c");
        QCOMPARE(previewCopy(), QByteArray(4000, 'a') + "bc\r\n");
    }

    void textWithLoneLineFeedsAndNulsIsKept()
    {
        // The length 8 is given outright, so the NUL byte and the "d" after it are kept; a
        // constructor that stops at a NUL would end the bytes at "c".
        const QByteArray bytes("a\nb\r\nc\0d", 8);
        m_editor->SetSourceBytes(bytes);
        // The bytes come back as they went in: a lone LF is not turned into CR LF, and the NUL is
        // not dropped.
        QCOMPARE(m_editor->sourceBytes(), bytes);
        QCOMPARE(previewCopy(), bytes + "\r\n");
    }

    // Each row starts from "Hello World" with the selection at 6, so 5 selects "World" and 0 is a
    // bare caret there. The clipboard holds either "<b>" CR LF "x" or only image data and no text.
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
        // Copying with nothing selected leaves the clipboard empty.
        QTest::newRow("copy nothing empties clipboard") << "copy" << 0 << true << "Hello World" << "";
        QTest::newRow("paste over selection") << "paste" << 5 << true << "Hello <b>\r\nx" << "<b>\r\nx";
        QTest::newRow("paste at caret") << "paste" << 0 << true << "Hello <b>\r\nxWorld" << "<b>\r\nx";
        // With no text on the clipboard, paste still removes the selection and puts in nothing.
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
            // Image data alone, so the clipboard has no text for paste to put in.
            auto *data = new QMimeData;
            data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
            clipboard->setMimeData(data);
        }
        m_editor->SetSourceText(QStringLiteral("Hello World"));
        m_editor->setCaretSelection(6, selLength);
        // The commands act on the editor whatever has the focus.
        m_window->findChild<QWidget *>(QStringLiteral("cmdrefresh"))->setFocus();
        if (command == QLatin1String("cut"))
            m_window->cut();
        else if (command == QLatin1String("copy"))
            m_window->copy();
        else
            m_window->paste();
        // The preview copy follows each command, cut and paste as well as copy.
        QCOMPARE(m_editor->text(), expectedSource);
        QCOMPARE(clipboard->text(), expectedClipboard);
        QCOMPARE(previewCopy(), expectedSource.toUtf8() + "\r\n");
    }

    // The keys run the menu's commands, which act on the editor, wherever
    // the focus is in the main window: in the editor or in the preview.
    void shortcutsRunMenuCommands_data()
    {
        // Each row is run once with the focus in the editor and once inside the preview.
        QTest::addColumn<bool>("inPreview");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedClipboard");
        // source "Hello World" with "World" selected, "<b>\r\nx" on the clipboard
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        for (const bool inPreview : {false, true}) {
            const char *where = inPreview ? "in the preview" : "in the editor";
            // Ctrl+V and Shift+Ins paste over "World"; Ctrl+X and Shift+Del cut it; Ctrl+C and
            // Ctrl+Ins copy it.
            QTest::addRow("Ctrl+V %s", where) << inPreview << int(Qt::Key_V) << ctrl << "Hello <b>\r\nx" << "<b>\r\nx";
            QTest::addRow("Shift+Ins %s", where)
                << inPreview << int(Qt::Key_Insert) << shift << "Hello <b>\r\nx" << "<b>\r\nx";
            QTest::addRow("Ctrl+X %s", where) << inPreview << int(Qt::Key_X) << ctrl << "Hello " << "World";
            QTest::addRow("Shift+Del %s", where) << inPreview << int(Qt::Key_Delete) << shift << "Hello " << "World";
            QTest::addRow("Ctrl+C %s", where) << inPreview << int(Qt::Key_C) << ctrl << "Hello World" << "World";
            QTest::addRow("Ctrl+Ins %s", where) << inPreview << int(Qt::Key_Insert) << ctrl << "Hello World" << "World";
        }
    }
    void shortcutsRunMenuCommands()
    {
        QFETCH(bool, inPreview);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expectedSource);
        QFETCH(QString, expectedClipboard);
        QApplication::clipboard()->setText(QStringLiteral("<b>\r\nx"));
        m_editor->SetSourceText(QStringLiteral("Hello World"));
        m_editor->setCaretSelection(6, 5);
        // The shortcuts only reach the window while it is the active one, so the test waits until
        // it is.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QWidget *target = m_editor;
        if (inPreview) {
            // The preview shows a page with all of its text selected, so that
            // the browser would have something of its own to copy.
            QSignalSpy loaded(m_preview, &QWebEngineView::loadFinished);
            // The page is made editable so that selectAll selects its text.
            m_preview->setHtml(QStringLiteral("<html><body contenteditable>Preview text</body></html>"));
            // Waits up to 20 seconds for the page to load before script is run on it.
            QVERIFY(loaded.wait(20000));
            m_preview->page()->runJavaScript(QStringLiteral("document.execCommand('selectAll')"));
            QTRY_VERIFY(m_preview->hasSelection());
            // Keys go to the widget the web view hands its focus to, the one that takes keyboard
            // input.
            target = m_preview->focusProxy();
            QVERIFY(target);
        }
        target->setFocus();
        // The focus may move only after events are processed, so this waits for it.
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Pasted as it is: the line break is not converted.
        QCOMPARE(m_editor->text(), expectedSource);
        QCOMPARE(QApplication::clipboard()->text(), expectedClipboard);
    }

    // The refresh button loads the preview copy's file into the preview, and later edits show only
    // when the shown page is reloaded.
    void refreshButtonShowsThePreviewCopy()
    {
        auto *preview = m_window->findChild<Preview *>(QStringLiteral("Pageview"));
        QVERIFY(preview);
        m_editor->SetSourceText(QStringLiteral("<html><title>first</title>"));
        QSignalSpy loaded(preview, &QWebEngineView::loadFinished);
        QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("cmdrefresh")), Qt::LeftButton);
        QVERIFY(loaded.wait(20000));
        // The first argument of the first `loadFinished` signal tells whether the load succeeded.
        QVERIFY(loaded.first().first().toBool());
        // The preview shows the preview copy file itself, not HTML handed over as a string.
        QCOMPARE(preview->url(), QUrl::fromLocalFile(m_folder->file(QStringLiteral("tempfile.tsd"))));
        QTRY_COMPARE_WITH_TIMEOUT(preview->title(), QStringLiteral("first"), 10000);
        // Typing alone does not move the view.
        m_editor->SetSourceText(QStringLiteral("<html><title>second</title>"));
        // Waits 300 ms, so that a reload set off by the edit would have had time to change the
        // title.
        QTest::qWait(300);
        QCOMPARE(preview->title(), QStringLiteral("first"));
        preview->ReloadShownPage();
        QTRY_COMPARE_WITH_TIMEOUT(preview->title(), QStringLiteral("second"), 10000);
    }

    // The maximize command opens one window, found by its name in the window registry, and keeps
    // using that same window while it is open.
    void maximizedBrowserIsOneWindowOnThePreviewCopy()
    {
        m_editor->SetSourceText(QStringLiteral("<html><title>first</title>"));
        CommandMap::run(*m_window, QStringLiteral("mnumax"));
        QWidget *form = WindowKit::Registry::instance().find(QStringLiteral("Form35"));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Maximized Browser"));
        // The size is given in twips and turned into pixels by `WindowKit::twipsSize`.
        QCOMPARE(form->size(), WindowKit::twipsSize(11880, 8595));
        QCOMPARE(form->findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("Back"));
        QCOMPARE(form->findChild<QPushButton *>(QStringLiteral("Command2"))->text(), QStringLiteral("Forward"));
        auto *browser = form->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("first"), 20000);
        // The browser shows the URL of the preview copy, not a copy of the text.
        QCOMPARE(browser->url(), Preview::previewCopyUrl());

        // While it is open the command only brings it forward.
        m_editor->SetSourceText(QStringLiteral("<html><title>second</title>"));
        // Counts load starts from here on, to show that running the command again loads nothing.
        QSignalSpy loads(browser, &QWebEngineView::loadStarted);
        m_window->activateWindow();
        CommandMap::run(*m_window, QStringLiteral("mnumax"));
        QCOMPARE(WindowKit::Registry::instance().find(QStringLiteral("Form35")), form);
        QVERIFY(form->isVisible());
        QTest::qWait(300);
        // No load in 300 ms, and the title still shows the first text, though the source has
        // changed since.
        QCOMPARE(loads.count(), 0);
        QCOMPARE(browser->title(), QStringLiteral("first"));

        // Closed and opened anew, it shows the current source.
        QPointer<QWidget> closed = form;
        form->close();
        QTRY_VERIFY(closed.isNull());
        CommandMap::run(*m_window, QStringLiteral("mnumax"));
        // A new window is looked up afresh, since the old pointer is no longer valid.
        form = WindowKit::Registry::instance().find(QStringLiteral("Form35"));
        QVERIFY(form);
        browser = form->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("second"), 20000);
        form->close();
    }

    void maximizedBrowserBackAndForward_data()
    {
        // Each row clicks the given buttons in order, "Command1" being Back and "Command2"
        // Forward, as the previous slot checks.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("shown"); // "copy" (the preview copy) or "other"
        // The browser has shown the preview copy, then another page.
        QTest::newRow("back") << QStringList{"Command1"} << "copy";
        // The browser history holds the copy, then "other": Back goes to the copy, and Forward
        // from there returns to "other".
        QTest::newRow("back, forward") << QStringList{"Command1", "Command2"} << "other";
        QTest::newRow("forward at the end does nothing") << QStringList{"Command2"} << "other";
        QTest::newRow("back past the start does nothing") << QStringList{"Command1", "Command1"} << "copy";
    }
    void maximizedBrowserBackAndForward()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, shown);
        m_folder->write(QStringLiteral("other.html"), "<html><title>other</title>");
        m_editor->SetSourceText(QStringLiteral("<html><title>copy</title>"));
        m_window->maximizeBrowser();
        QWidget *form = WindowKit::Registry::instance().find(QStringLiteral("Form35"));
        QVERIFY(form);
        auto *browser = form->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("copy"), 20000);
        // A second page from the program folder, so the history has two entries to move between.
        browser->load(QUrl::fromLocalFile(m_folder->file(QStringLiteral("other.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("other"), 20000);
        for (const QString &button : clicks) {
            QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
            // Gives each click time to start its navigation before the next one.
            QTest::qWait(300);
        }
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), shown, 20000);
        // Back and Forward only move within the history, so it keeps its two entries in every row.
        QCOMPARE(browser->history()->count(), 2);
        form->close();
    }

    // The backup timer writes the source text with a closing CR LF; the disabled-window row shows
    // a disabled window does not stop it.
    void backupTimerWritesTheSourceText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("windowEnabled");
        QTest::newRow("page") << "<html>\r\n<p>kept</p>" << true;
        QTest::newRow("empty text") << "" << true;
        QTest::newRow("window disabled") << "<html>" << false;
    }
    void backupTimerWritesTheSourceText()
    {
        QFETCH(QString, text);
        QFETCH(bool, windowEnabled);
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        // The timer first runs every 30 seconds.
        QCOMPARE(timer->interval(), 30000);
        QVERIFY(timer->isActive());
        m_editor->SetSourceText(text);
        m_window->setEnabled(windowEnabled);
        // Shortened to 50 ms so that the test does not wait half a minute for a backup.
        timer->setInterval(50);
        QTRY_COMPARE_WITH_TIMEOUT(m_folder->read(QStringLiteral("Backupsave.tsd")), text.toUtf8() + "\r\n", 5000);
    }

    void clockShowsTheGeneralDate()
    {
        // Makes the status bar's date panel before it is looked up.
        m_window->clock()->createPanel();
        auto *panel = m_window->findChild<QStatusBar *>(QStringLiteral("StatusBar1"))->findChild<QLabel *>(QStringLiteral("Date"));
        QVERIFY(panel);
        auto *timer = m_window->findChild<QTimer *>(QStringLiteral("Timer2"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        // The text is cleared first, so that text seen afterwards comes from a tick of the timer.
        panel->setText(QString());
        QTRY_VERIFY_WITH_TIMEOUT(!panel->text().isEmpty(), 5000);
        // 1600 twips, widened only where the text would not fit.
        QVERIFY(panel->width() >= WindowKit::twips(1600));
        QVERIFY(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()));
        // The tick may have come a second before this look.
        const QDateTime now = QDateTime::currentDateTime();
        // The text may come from the tick a second before `now` was read, so either second passes.
        QVERIFY2(panel->text() == StatusClock::generalDate(now) || panel->text() == StatusClock::generalDate(now.addSecs(-1)),
                 qPrintable(panel->text()));
    }

    // A time of exactly midnight shows the date alone; any other time shows the date, a space,
    // then the time. Only minutes and seconds are checked, and the hour part is left unchecked.
    void generalDate_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("timeShown"); // empty: the date alone
        QTest::newRow("midnight") << QTime(0, 0, 0) << "";
        QTest::newRow("a second past midnight") << QTime(0, 0, 1) << "00:01";
        QTest::newRow("afternoon") << QTime(15, 42, 7) << "42:07";
        QTest::newRow("a second before midnight") << QTime(23, 59, 59) << "59:59";
    }
    void generalDate()
    {
        QFETCH(QTime, time);
        QFETCH(QString, timeShown);
        // A fixed day, so that every row's date is the same; it is written in the system locale's
        // short form to match.
        const QDate day(2024, 2, 29);
        const QString date = QLocale::system().toString(day, QLocale::ShortFormat);
        const QString shown = StatusClock::generalDate(QDateTime(day, time));
        if (timeShown.isEmpty()) {
            QCOMPARE(shown, date);
        } else {
            QVERIFY2(shown.startsWith(date + QLatin1Char(' ')), qPrintable(shown));
            QVERIFY2(shown.contains(timeShown), qPrintable(shown));
        }
    }

    // A file that cannot be written leaves a notice in the status bar, named after the file; each
    // row makes the write fail in its own way, and the reason the system gives must end the
    // notice.
    void stateFileNoticeStaysUntilTheFileIsWrittenAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("program folder removed") << "removed" << "No such file or directory";
        QTest::newRow("disk full") << "full" << "No space left on device";
    }
    void stateFileNoticeStaysUntilTheFileIsWrittenAgain()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        // A full disk is a small one of its own; a link to /dev/full would
        // not do, as the program never writes through a link.
        SmallDisk disk;
        if (how == QLatin1String("full")) {
            // Skips the row when the small disk cannot be mounted.
            SKIP_UNLESS_MOUNTED(disk);
            // The window is closed before the program folder is moved, then opened again, so that
            // it uses the folder on the small disk.
            m_window.reset();
            qputenv("TAGSMITH_PROGRAM_FOLDER", disk.path().toUtf8());
            ProgramFolder::init();
            reopenWindow();
        }
        const QString copy = ProgramFolder::statePath(QStringLiteral("tempfile.tsd"));
        const QString notice = QStringLiteral("Notice:tempfile.tsd");
        auto *status = m_window->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        m_editor->SetSourceText(QStringLiteral("<html>"));
        if (how == QLatin1String("removed")) {
            QVERIFY(QDir(m_folder->path()).removeRecursively());
        } else {
            // The old copy is removed so its space is given back to the disk, and then the disk is
            // filled, leaving the next write no room.
            QFile::remove(copy);
            QVERIFY(disk.fill(0) >= 0);
        }
        m_editor->setCaretSelection(6, 0);
        m_editor->setFocus();
        // The typing still goes into the editor even though the copy cannot be written.
        QTest::keyClicks(m_editor, QStringLiteral("<p>"));
        QCOMPARE(m_editor->text(), QStringLiteral("<html><p>"));
        auto *label = status->findChild<QLabel *>(notice);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QVERIFY2(label->text().startsWith(QStringLiteral("Could not write ") + QDir::toNativeSeparators(copy)),
                 qPrintable(label->text()));
        QVERIFY2(label->text().endsWith(reason), qPrintable(label->text()));

        // A menu entry's tip, or any passing message, leaves it in place.
        QStatusTipEvent tip(QString{});
        QApplication::sendEvent(m_window.get(), &tip);
        status->showMessage(QStringLiteral("something else"));
        // Another failed write must keep the one label there, not add a second.
        QTest::keyClicks(m_editor, QStringLiteral("x"));
        QCOMPARE(status->findChild<QLabel *>(notice), label);
        QVERIFY(label->isVisible());
        // The notices list holds the same text as the label shown.
        QCOMPARE(m_window->notices()->text(QStringLiteral("tempfile.tsd")), label->text());

        // Once the file can be written again, the notice goes.
        if (how == QLatin1String("removed"))
            QVERIFY(QDir().mkpath(m_folder->path()));
        else
            QVERIFY(disk.fill(1 << 20) > 0);
        QTest::keyClicks(m_editor, QStringLiteral("y"));
        // Once the file can be written, the whole text is written, including the "x" typed while
        // it could not be.
        QCOMPARE(fileBytes(copy), QByteArray("<html><p>xy\r\n"));
        QVERIFY(!status->findChild<QLabel *>(notice));
        QCOMPARE(m_window->notices()->text(QStringLiteral("tempfile.tsd")), QString());
        // The window holds files on the small disk, so it is closed before the disk is removed at
        // the end of the slot.
        m_window.reset(); // before its disk goes
    }

    // While the folder is gone every backup fails; the notice shows once, a passing message leaves
    // it, and it goes once a backup is written again.
    void backupNoticeStaysUntilABackupIsWritten()
    {
        auto *status = m_window->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        auto *backup = m_window->findChild<QTimer *>(QStringLiteral("Timer1"));
        m_editor->SetSourceText(QStringLiteral("<html>kept"));
        QVERIFY(QDir(m_folder->path()).removeRecursively());
        // Backups every 20 ms, so failures come fast.
        backup->setInterval(20);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->notices()->text(QStringLiteral("Backupsave.tsd")).isEmpty(), 5000);
        QVERIFY2(m_window->notices()->text(QStringLiteral("Backupsave.tsd")).contains(QStringLiteral("Backupsave.tsd")),
                 qPrintable(m_window->notices()->text(QStringLiteral("Backupsave.tsd"))));
        status->showMessage(QStringLiteral("something else"));
        // In 100 ms about five more backups fail, yet there is still one label.
        QTest::qWait(100); // several more backups fail; still one notice
        QCOMPARE(status->findChildren<QLabel *>(QStringLiteral("Notice:Backupsave.tsd")).size(), 1);
        QVERIFY(QDir().mkpath(m_folder->path()));
        // Once the folder exists again, the next backup clears the notice and writes the text.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->notices()->text(QStringLiteral("Backupsave.tsd")), QString(), 5000);
        QCOMPARE(m_folder->read(QStringLiteral("Backupsave.tsd")), QByteArray("<html>kept\r\n"));
    }

    void programFolderThatCannotBeWritten()
    {
        // The window is closed before the program folder is pointed elsewhere, then opened again
        // on the new setting.
        m_window.reset();
        // A folder below a plain file can never be created or written.
        m_folder->write(QStringLiteral("plain"), "x");
        // A path whose parent "plain" is an ordinary file, so no folder can be made there.
        const QString unwritable = m_folder->file(QStringLiteral("plain/program"));
        // The environment variable points the program folder at that path, and
        // `ProgramFolder::init` reads it again.
        qputenv("TAGSMITH_PROGRAM_FOLDER", unwritable.toUtf8());
        ProgramFolder::init();
        reopenWindow();
        // The "folder" notice names the folder that could not be used.
        const QString notice = m_window->notices()->text(QStringLiteral("folder"));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(unwritable)), qPrintable(notice));
        // Editing goes on, with the working files kept elsewhere.
        const QString copy = ProgramFolder::statePath(QStringLiteral("tempfile.tsd"));
        // Working files then live outside the test's folder, and the notice names their folder
        // too.
        QVERIFY(!copy.startsWith(m_folder->path()));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(QFileInfo(copy).path())), qPrintable(notice));
        m_editor->SetSourceText(QStringLiteral("<html>elsewhere"));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("<html>elsewhere\r\n"));
        file.close();
        // The copy lies outside the test's folder, so it is removed here by hand.
        QFile::remove(copy);
    }
};

int main(int argc, char *argv[])
{
    // Set up before the application object exists.
    TestSupport::initMain();
    QApplication app(argc, argv);
    SourceEditorTest test;
    // Runs every slot, with the command line's test options.
    return QTest::qExec(&test, argc, argv);
}

#include "sourceeditor_test.moc"
