/*
 * Qt Test cases for the page-properties window, which opens in two kinds: SetProperties and
 * SetAttributes. Each test reaches the window either by the menu command or by
 * PagePropertiesWindow::open, then fills its eight boxes through the kBoxes names. It presses
 * cmdSet, Command3 or the window's close and checks the result. That result covers the HTML block
 * left in m_editor, the count of preview writes in m_copies and whether m_preview reloads. It also
 * covers how many times each link callback ran, counted through LinkCounts. Most tests wait for
 * the window to close before they return, so no later test sees a window left over from an earlier
 * one.
 */
#include "snippets/pagepropertieswindow.h"
#include "tests/support/controls.h"

#include <QApplication>
#include <QFileDialog>
#include <QLayout>
#include <QTemporaryDir>

using namespace TestSupport;
using Kind = PagePropertiesWindow::Kind;

namespace {
// Boxes in the order of the window, with their labels.
const QStringList kBoxes{"txttitle",     "txtbcolor", "txttextcolor", "txtlinkcolor",
                         "txtvisitedlinkcolor", "txtalink", "txtbgsound", "txtbgimage"};
// Index i of kBoxes, kLabels and kCaptions describes one row. opening() and fieldsUseTheWidth()
// walk all three lists in parallel, so all three must keep the same length, eight.
const QStringList kLabels{"Label1", "Label2", "Label3", "Label4", "label5", "Label6", "Label7", "Label8"};
const QStringList kCaptions{"Title (appears in the top bar, i.e. (your title) - (browser).",
                            "Background color.",
                            "Text color.",
                            "Link color.",
                            "Visited link color.",
                            "Active link color.",
                            "Background sound location.",
                            "Background image location."};

// The block that cmdSet writes when every box is empty: every attribute value is a blank pair of
// quotes. secondUseWritesASecondBlock expects exactly two copies of it back to back.
const QString kEmptyBlock = QStringLiteral(
    "<head><title></title><bgsound src='' loop = 'infinite'></head><body background = '' bgcolor = '' text = '' "
    "link = '' vlink = '' alink = ''></body>");
} // namespace

class PagePropertiesTest : public EditorTestCase
{
    Q_OBJECT

    QString windowName(Kind kind) const
    {
        // Each kind shows under its own object name, and the tests find the open window by this
        // name through openWindow.
        return kind == Kind::SetProperties ? QStringLiteral("Form3") : QStringLiteral("Form12");
    }

    // Counts the runs of each link of a wizard page.
    struct LinkCounts
    {
        // Number of times the first link ran.
        int finished = 0;
        // Number of times the second link ran; block() and backWritesNothing check that the two
        // counts move independently.
        int back = 0;
    };
    // Returns a pair of links, the first bumping finished and the second bumping back. The lambdas
    // capture the raw pointer, so the LinkCounts on the test's stack must outlive any call the
    // window can still make.
    SnippetWindow::Links countingLinks(LinkCounts *counts) const
    {
        return {[counts](PageHost &) { ++counts->finished; }, [counts](PageHost &) { ++counts->back; }};
    }

private slots:
    void opening_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("setCaption");
        QTest::addColumn<QString>("backCaption"); // empty: no back button
        QTest::newRow("Set Properties") << Kind::SetProperties << "Set Properties" << "Set properties" << "";
        QTest::newRow("Set Attributes") << Kind::SetAttributes << "Set Attributes" << "Next >>" << "<< Back";
    }
    void opening()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, setCaption);
        QFETCH(QString, backCaption);
        // Only Set Properties is reached through its menu command here; the other kind is opened
        // directly.
        if (kind == Kind::SetProperties)
            trigger(QStringLiteral("mnuSetProperties"));
        else
            PagePropertiesWindow::open(*m_window, kind);
        QWidget *w = openWindow(windowName(kind));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        for (int i = 0; i < kBoxes.size(); ++i) {
            auto *label = control<QLabel>(w, kLabels[i]);
            QVERIFY2(label, qPrintable(kLabels[i]));
            QCOMPARE(label->text(), kCaptions[i]);
            // Each caption is the buddy of its own box, so the caption's mnemonic moves focus to
            // that box.
            QCOMPARE(label->buddy(), control<QWidget>(w, kBoxes[i]));
            // Every box starts empty in both kinds.
            QCOMPARE(fieldText(w, kBoxes[i]), QString());
        }
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command2")), QStringLiteral("Find Sound"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command1")), QStringLiteral("Find Image"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("cmdSet")), setCaption);
        auto *back = control<QAbstractButton>(w, QStringLiteral("Command3"));
        QCOMPARE(back ? back->text() : QString(), backCaption);
        // It picks files and measures nothing: no picture holder.
        QVERIFY(!control<QLabel>(w, QStringLiteral("Image1")));
        // Qt::WA_Moved is set once a widget has been given an explicit position.
        QVERIFY(w->testAttribute(Qt::WA_Moved));
    }

    // The boxes use the window's width: the title's box spans it under its
    // long caption, the others stand beside captions kept on one line.
    void fieldsUseTheWidth_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("Set Properties") << Kind::SetProperties;
        QTest::newRow("Set Attributes") << Kind::SetAttributes;
    }
    void fieldsUseTheWidth()
    {
        QFETCH(Kind, kind);
        QWidget *w = PagePropertiesWindow::open(*m_window, kind);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QMargins margins = w->layout()->contentsMargins();
        // Width left for a row once the layout's side margins are taken off; the title box must
        // fill all of it.
        const int room = w->width() - margins.left() - margins.right();
        for (int i = 0; i < kBoxes.size(); ++i) {
            QWidget *box = control(w, kBoxes[i]);
            auto *label = control<QLabel>(w, kLabels[i]);
            QVERIFY(box && label);
            // Each row reaches the right edge: the box itself, or the find
            // button or colour picker at its right.
            QWidget *find = w->findChild<QWidget *>(kBoxes[i] + QStringLiteral("Pick"));
            // The sound row ends in its find button instead of a picker.
            if (kBoxes[i] == QLatin1String("txtbgsound"))
                find = control(w, QStringLiteral("Command2"));
            if (kBoxes[i] == QLatin1String("txtbgimage"))
                find = control(w, QStringLiteral("Command1"));
            // QRect::right() is left + width - 1, hence the -1. For example, a width of 400 with a
            // right margin of 9 puts the last column at 390.
            QCOMPARE((find ? find : box)->geometry().right(), w->width() - margins.right() - 1);
            if (i == 0)
                QCOMPARE(box->width(), room);
            else
                QVERIFY2(box->width() * 3 >= room, qPrintable(kBoxes[i]));
            // The caption's full text fits its contents rect, so nothing is cut off.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(kLabels[i]));
            // Under two line spacings tall means the caption stays on one line.
            QVERIFY2(label->contentsRect().height() < 2 * label->fontMetrics().lineSpacing(), qPrintable(kLabels[i]));
        }
        // Caps the window's height at 4800 twips as converted by WindowKit::twips.
        QVERIFY(w->height() <= WindowKit::twips(4800));
    }

    void shortcutOpensSetProperties()
    {
        // The window must be active and the editor focused, or the Ctrl+P key press never reaches
        // the shortcut.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(openWindow(QStringLiteral("Form3")));
    }

    void block_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("fields"); // in the order of kBoxes
        QTest::addColumn<QString>("block");
        // Eight empty strings, one per box, typed in kBoxes order.
        const QStringList empty(8);
        const QStringList filled{"Bob's <i>page</i>", "#ffffff", "black", "blue", "purple", "red",
                                 "/sounds/tune.mid", "/pictures/paper.gif"};
        // The title goes in as typed, apostrophe and tags included, with no escaping.
        const QString filledBlock = QStringLiteral(
            "<head><title>Bob's <i>page</i></title><bgsound src='/sounds/tune.mid' loop = 'infinite'></head>"
            "<body background = '/pictures/paper.gif' bgcolor = '#ffffff' text = 'black' link = 'blue' "
            "vlink = 'purple' alink = 'red'></body>");
        QTest::newRow("Set Properties, empty") << Kind::SetProperties << empty << kEmptyBlock;
        QTest::newRow("Set Properties, filled") << Kind::SetProperties << filled << filledBlock;
        QTest::newRow("Set Attributes, empty") << Kind::SetAttributes << empty << kEmptyBlock;
        QTest::newRow("Set Attributes, filled") << Kind::SetAttributes << filled << filledBlock;
    }
    // "Set Properties" replaces the selection and shows the page at once;
    // "Set Attributes" appends wherever the caret is, leaves the preview to
    // a later page and moves on. Each writes its block in nine changes.
    void block()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, fields);
        QFETCH(QString, block);
        const QString before = QStringLiteral("<html>XYZ</html>");
        m_editor->SetSourceText(before);
        // Selects "XYZ", starting at 6 just past "<html>" and running for 3 characters. Set
        // Properties replaces this selection.
        m_editor->setCaretSelection(6, 3);
        LinkCounts counts;
        QWidget *w = PagePropertiesWindow::open(*m_window, kind, countingLinks(&counts));
        QCOMPARE(openWindow(windowName(kind)), w);
        for (int i = 0; i < kBoxes.size(); ++i)
            type(w, kBoxes[i], fields[i]);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        QSignalSpy started(m_preview, &QWebEngineView::loadStarted);
        // Snapshot of the write counter, so that only writes caused by the click are counted.
        const quint64 writesBefore = m_copies->previewWrites();

        click(w, QStringLiteral("cmdSet"));

        QString expected;
        if (kind == Kind::SetProperties) {
            expected = QStringLiteral("<html>") + block + QStringLiteral("</html>");
            // The caret lands after the inserted block: 6 plus the block's length, with nothing
            // left selected.
            QCOMPARE(m_editor->caretPosition(), 6 + block.size());
            QCOMPARE(m_editor->selectionLength(), 0);
        } else {
            // Set Attributes leaves the original text in front of the block and reports the caret
            // at 0.
            expected = before + block;
            QCOMPARE(m_editor->caretPosition(), 0);
        }
        QCOMPARE(m_editor->text(), expected);
        QCOMPARE(m_copies->previewWrites() - writesBefore, quint64(9));
        // The preview copy is the editor text in UTF-8 followed by a CRLF.
        QCOMPARE(previewCopy(), expected.toUtf8() + "\r\n");
        QCOMPARE(counts.finished, 1);
        QCOMPARE(counts.back, 0);
        // Polls, because the window may close only after the click has returned through the event
        // loop.
        QTRY_VERIFY(!openWindow(windowName(kind)));
        if (kind == Kind::SetProperties)
            QVERIFY(previewRefreshed(m_preview, loads));
        else
            QVERIFY(previewLeftAlone(started));
    }

    // Each use writes one more block.
    void secondUseWritesASecondBlock()
    {
        // Empty source with the caret at 0, so the second block follows the first one directly.
        setSource(QString(), 0);
        for (int i = 0; i < 2; ++i) {
            trigger(QStringLiteral("mnuSetProperties"));
            // Waiting for the close matters: while the window is open, the command would bring
            // back the same window (see reopeningKeepsTheFields).
            click(openWindow(QStringLiteral("Form3")), QStringLiteral("cmdSet"));
            QTRY_VERIFY(!openWindow(QStringLiteral("Form3")));
        }
        QCOMPARE(m_editor->text(), kEmptyBlock + kEmptyBlock);
    }

    // Opened again while open, the window keeps its fields.
    void reopeningKeepsTheFields()
    {
        trigger(QStringLiteral("mnuSetProperties"));
        QWidget *w = openWindow(QStringLiteral("Form3"));
        type(w, QStringLiteral("txttitle"), QStringLiteral("Kept"));
        trigger(QStringLiteral("mnuSetProperties"));
        // The same widget comes back, not a new one, so the typed text survives.
        QCOMPARE(openWindow(QStringLiteral("Form3")), w);
        QCOMPARE(fieldText(w, QStringLiteral("txttitle")), QStringLiteral("Kept"));
    }

    void backWritesNothing()
    {
        // Command3 exists only on Set Attributes, which is why only that kind is opened here.
        setSource(QStringLiteral("<html>"), 0);
        LinkCounts counts;
        QWidget *w = PagePropertiesWindow::open(*m_window, Kind::SetAttributes, countingLinks(&counts));
        type(w, QStringLiteral("txttitle"), QStringLiteral("Lost"));
        click(w, QStringLiteral("Command3"));
        QCOMPARE(counts.back, 1);
        QCOMPARE(counts.finished, 0);
        // The title typed before Back is dropped; the editor is untouched.
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QTRY_VERIFY(!openWindow(QStringLiteral("Form12")));
    }

    void closeControlWritesNothing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("Set Properties") << Kind::SetProperties;
        QTest::newRow("Set Attributes") << Kind::SetAttributes;
    }
    void closeControlWritesNothing()
    {
        QFETCH(Kind, kind);
        setSource(QStringLiteral("<html>"), 6);
        LinkCounts counts;
        QWidget *w = PagePropertiesWindow::open(*m_window, kind, countingLinks(&counts));
        type(w, QStringLiteral("txttitle"), QStringLiteral("Lost"));
        // Closing through the window itself, rather than cmdSet or Back, runs neither link and
        // writes nothing.
        w->close();
        QTRY_VERIFY(!openWindow(windowName(kind)));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QCOMPARE(counts.finished + counts.back, 0);
    }

    void findButtonsShareOneDialog_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("Set Properties") << Kind::SetProperties;
        QTest::newRow("Set Attributes") << Kind::SetAttributes;
    }
    // The two find buttons share the window's one dialog and the file it
    // remembers: after a sound is chosen, a cancelled image pick gives the
    // sound's path. The paths go into the block as the dialog gave them.
    void findButtonsShareOneDialog()
    {
        QFETCH(Kind, kind);
        // The temporary directory and its file are removed when files goes out of scope at the end
        // of the test.
        QTemporaryDir files;
        const QString sound = files.filePath(QStringLiteral("tune.mid"));
        QFile soundFile(sound);
        QVERIFY(soundFile.open(QIODevice::WriteOnly));
        // The file just needs to exist with some content for the dialog to return it as a choice.
        soundFile.write("MThd");
        soundFile.close();
        setSource(QString(), 0);
        QWidget *w = PagePropertiesWindow::open(*m_window, kind);
        {
            // Cancelled before any choice: the box keeps its text.
            type(w, QStringLiteral("txtbgimage"), QStringLiteral("typed"));
            // The queued answer must be used up, which proves the click really showed a dialog.
            ModalAnswers cancel({pressCancel()});
            click(w, QStringLiteral("Command1"));
            QVERIFY(cancel.allAnswered());
            QCOMPARE(fieldText(w, QStringLiteral("txtbgimage")), QStringLiteral("typed"));
        }
        {
            ModalAnswers pick({chooseFile(sound)});
            click(w, QStringLiteral("Command2"));
            QVERIFY(pick.allAnswered());
        }
        QCOMPARE(fieldText(w, QStringLiteral("txtbgsound")), sound);
        {
            ModalAnswers cancel({pressCancel()});
            click(w, QStringLiteral("Command1"));
            QVERIFY(cancel.allAnswered());
        }
        // The cancelled image pick still yields the sound's path, the file the single dialog last
        // held.
        QCOMPARE(fieldText(w, QStringLiteral("txtbgimage")), sound);
        const QList<QFileDialog *> dialogs = w->findChildren<QFileDialog *>();
        // Both find buttons use one QFileDialog child named CommonDialog1, not one dialog each.
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.constFirst()->objectName(), QStringLiteral("CommonDialog1"));

        click(w, QStringLiteral("cmdSet"));
        // Both paths reach the block exactly as the dialog returned them, with no conversion.
        QCOMPARE(m_editor->text(), QStringLiteral("<head><title></title><bgsound src='") + sound +
                                       QStringLiteral("' loop = 'infinite'></head><body background = '") + sound +
                                       QStringLiteral("' bgcolor = '' text = '' link = '' vlink = '' alink = ''></body>"));
    }
};

// initMain runs before QApplication is built; qExec then runs every private slot, each one after
// its _data table.
int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PagePropertiesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pageproperties_test.moc"
