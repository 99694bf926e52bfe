/*
 * Tests the text-block snippet two ways: through the pure generator with its open-block flag file,
 * and through the dialog windows that insert the generated pieces into the editor. One data table
 * drives both paths. Each row lists ticked boxes, size, alignment, text and the flag file's
 * content before, and gives the expected ordered writes and the flag content after. The other
 * tests cover each window kind's initial controls, where it inserts, its finish/back hooks, a flag
 * file that cannot be written, and an open block carried over into the next window.
 */
#include "shell/files/programfolder.h"
#include "snippets/openblockflag.h"
#include "markup/textblock.h"
#include "snippets/textblockwindow.h"
#include "tests/support/controls.h"

#include <QDir>
#include <QStatusBar>

using namespace TestSupport;
using Kind = TextBlockWindow::Kind;

namespace {
// Marks, in a list of expected steps, where the preview is refreshed.
const QString kRefresh = QStringLiteral("<refresh>");
// A flag file that does not exist.
const QByteArray kNoFile = "<no file>";

// Turns a generated block into the same string list the data table uses, with each Refresh step
// replaced by the kRefresh marker so the refresh's position among the writes is compared too.
QStringList describe(const TextBlock::Block &block)
{
    QStringList steps;
    for (const TextBlock::Step &step : block.steps)
        steps << (step.kind == TextBlock::Step::Refresh ? kRefresh : step.text);
    return steps;
}

// Concatenates the expected writes without the refresh marker, giving exactly what ends up in the
// editor; for "fresh block" that is "<p align = 'left'>Hello</p>", 27 characters.
QString written(const QStringList &steps)
{
    QStringList pieces = steps;
    pieces.removeAll(kRefresh);
    return pieces.join(QString());
}

// Counts the writes expected to change the preview copy: refresh markers and empty writes are
// excluded, so "empty text inside an open block" ({"", "</p>", refresh}) expects 1.
int changingWrites(const QStringList &steps)
{
    int n = 0;
    for (const QString &step : steps)
        n += step != kRefresh && !step.isEmpty();
    return n;
}
} // namespace

// Registering Kind as a metatype lets it be used as a QTest column type and fetched with QFETCH in
// the window tests below.
Q_DECLARE_METATYPE(Kind)

namespace {
// A row of the table of blocks.
struct BlockCase
{
    // Box names are matched exactly, including their mixed letter case, both against the controls
    // and in blocks().
    QStringList ticked; // the check boxes ticked, by name
    QString size;
    QString alignment;  // the option button, by name
    QString text;
    // Raw bytes for the flag file, or kNoFile to delete it before the test runs.
    QByteArray flagBefore;
    QStringList steps;  // the writes and the refresh, in order
    QByteArray flagAfter;
};

// Uses QFETCH, so it must be called from a data-driven test slot whose data function declared
// these seven columns with these exact names and types.
BlockCase fetchBlockCase()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, size);
    QFETCH(QString, alignment);
    QFETCH(QString, text);
    QFETCH(QByteArray, flagBefore);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, flagAfter);
    return {ticked, size, alignment, text, flagBefore, steps, flagAfter};
}
} // namespace

// Each slot works on the shared fixtures m_folder, m_editor, m_preview, m_copies and m_window,
// plus the flag file TempKill.tsd in the program folder, which every test sets up before acting.
class TextBlockTest : public EditorTestCase
{
    Q_OBJECT

    void setFlagFile(const QByteArray &content) const
    {
        // A missing file is produced by deleting it; any other content, including the empty byte
        // array, is written as is.
        if (content == kNoFile)
            QFile::remove(m_folder->file(QStringLiteral("TempKill.tsd")));
        else
            m_folder->write(QStringLiteral("TempKill.tsd"), content);
    }

    // Fills an open text block window as the user would.
    static void fill(QWidget *w, const QStringList &ticked, const QString &size, const QString &alignment,
                     const QString &text)
    {
        // Boxes are clicked in the listed order, which matters for rows such as "paragraph wins
        // over blockquote" where both are ticked.
        for (const QString &box : ticked)
            click(w, box);
        // The size combo is only typed into when the row differs from the default, so default rows
        // leave the preselected entry untouched.
        if (size != TextBlock::Options::defaultSize())
            type(w, QStringLiteral("cbosize"), size);
        click(w, alignment);
        type(w, QStringLiteral("txttext"), text);
    }

private slots:

    // One table of blocks, run through the generator and through "Add Text".
    void blocks_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("flagBefore");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("flagAfter");
        // Taking the default size from the generator keeps the table in step with whatever text
        // the combo preselects.
        const QString normal = TextBlock::Options::defaultSize();
        const QString left = QStringLiteral("Optleft");
        const QString hello = QStringLiteral("Hello");
        const QString pHello = QStringLiteral("<p align = 'left'>Hello");
        const QString p = QStringLiteral("</p>");
        // Flag file content for a closed block ("0") and an open one ("1"), each ending in CRLF as
        // the generator's write produces them.
        const QByteArray closed = "0\r\n";
        const QByteArray open = "1\r\n";

        // Expected order: the opening tag with the text, the closing tag, then the refresh; the
        // flag stays closed.
        QTest::newRow("fresh block") << QStringList() << normal << left << hello << closed
                                     << QStringList{pHello, p, kRefresh} << closed;
        // With no ending tag the closing </p> is never written and the flag switches to open, so
        // the next block continues this one.
        QTest::newRow("no ending tag") << QStringList{"chknoending"} << normal << left << hello << closed
                                       << QStringList{pHello, kRefresh} << open;
        // An open flag means the opening paragraph tag is skipped: only the text and the closing
        // tag are written, and the flag returns to closed.
        QTest::newRow("next block continues the open one")
            << QStringList() << normal << left << "World" << open << QStringList{"World", p, kRefresh} << closed;
        // Blockquote replaces the aligned paragraph entirely, so the chosen centre alignment never
        // appears.
        QTest::newRow("blockquote ignores the alignment")
            << QStringList{"Chkblockquote"} << normal << "Optcenter" << hello << closed
            << QStringList{"<blockquote>Hello", "</blockquote>", kRefresh} << closed;
        QTest::newRow("paragraph wins over blockquote")
            << QStringList{"chkparagraph", "Chkblockquote"} << normal << "Optright" << hello << closed
            << QStringList{"<p align = 'right'>Hello", p, kRefresh} << closed;
        QTest::newRow("paragraph alone as no box") << QStringList{"chkparagraph"} << normal << left << hello << closed
                                                   << QStringList{pHello, p, kRefresh} << closed;
        // Emphasis opens outermost first (underline, strong, em), then the heading, then the
        // paragraph. The refresh comes after </p> but before the outer tags are closed in reverse
        // order, so those closing writes follow the refresh.
        QTest::newRow("all emphasis with H1")
            << QStringList{"chkItalic", "chkunderline", "chkBold"} << "H1" << left << hello << closed
            << QStringList{"<u>", "<strong>", "<em>", "<H1>", pHello, p, kRefresh, "</H1>", "</em>", "</strong>", "</u>"}
            << closed;
        QTest::newRow("bold italic H2 centred")
            << QStringList{"chkBold", "chkItalic"} << "H2" << "Optcenter" << "Welcome" << closed
            << QStringList{"<strong>", "<em>", "<H2>", "<p align = 'center'>Welcome", p, kRefresh, "</H2>", "</em>",
                           "</strong>"}
            << closed;
        // The blank line paragraph is written before any emphasis tag, outside the block.
        QTest::newRow("line in between with bold")
            << QStringList{"chkaddline", "chkBold"} << normal << left << hello << closed
            << QStringList{"<p>&nbsp;</p>", "<strong>", pHello, p, kRefresh, "</strong>"} << closed;
        QTest::newRow("line in between inside an open block")
            << QStringList{"chkaddline"} << normal << left << hello << open
            << QStringList{"<p>&nbsp;</p>", hello, p, kRefresh} << closed;
        // "No ending" only suppresses </p>; the heading and bold tags are still closed after the
        // refresh.
        QTest::newRow("no ending still closes heading and bold")
            << QStringList{"chknoending", "chkBold"} << "H3" << left << hello << closed
            << QStringList{"<strong>", "<H3>", pHello, kRefresh, "</H3>", "</strong>"} << open;
        // Any size other than the exact default text is used verbatim as a tag name, so "font"
        // yields <font>…</font>.
        QTest::newRow("typed size is a tag name") << QStringList() << "font" << left << hello << closed
                                                  << QStringList{"<font>", pHello, p, kRefresh, "</font>"} << closed;
        // An emptied size still produces tags, giving the literal "<>" and "</>".
        QTest::newRow("emptied size") << QStringList() << "" << left << hello << closed
                                      << QStringList{"<>", pHello, p, kRefresh, "</>"} << closed;
        // The default size is compared with its letter case, so "normal (default)" becomes a tag
        // instead of meaning no size.
        QTest::newRow("normal in other letter case")
            << QStringList() << "normal (default)" << left << hello << closed
            << QStringList{"<normal (default)>", pHello, p, kRefresh, "</normal (default)>"} << closed;
        QTest::newRow("empty text") << QStringList() << normal << left << "" << closed
                                    << QStringList{"<p align = 'left'>", p, kRefresh} << closed;
        // Inside an open block, empty text leaves an empty first write, which the editor receives
        // as nothing and which changingWrites does not count.
        QTest::newRow("empty text inside an open block")
            << QStringList() << normal << left << "" << open << QStringList{"", p, kRefresh} << closed;
        // Text is inserted without escaping, and its CRLF line breaks are kept.
        QTest::newRow("lines and HTML kept as typed")
            << QStringList() << normal << "Optright" << "a <b>&amp;</b>\r\nb" << closed
            << QStringList{"<p align = 'right'>a <b>&amp;</b>\r\nb", p, kRefresh} << closed;
        QTest::newRow("flag file missing") << QStringList() << normal << left << hello << kNoFile
                                           << QStringList{pHello, p, kRefresh} << closed;
        QTest::newRow("flag file empty") << QStringList() << normal << left << hello << QByteArray("")
                                         << QStringList{pHello, p, kRefresh} << closed;
        // Only a content of "1" counts as open: missing, empty, non-numeric and "2" all behave as
        // closed and produce a fresh paragraph.
        QTest::newRow("flag file not a number") << QStringList() << normal << left << hello << QByteArray("yes\r\n")
                                                << QStringList{pHello, p, kRefresh} << closed;
        QTest::newRow("flag file another number") << QStringList() << normal << left << hello << QByteArray("2\r\n")
                                                  << QStringList{pHello, p, kRefresh} << closed;
        // "1" without a line ending is still read as open, so the opening tag is skipped.
        QTest::newRow("flag file without line end") << QStringList() << normal << left << hello << QByteArray("1")
                                                    << QStringList{hello, p, kRefresh} << closed;
    }

    // The generator alone, with the flag file read and written as a click
    // does.
    void blocks()
    {
        const BlockCase c = fetchBlockCase();
        TextBlock::Options o;
        // Maps each ticked control name onto the generator option it stands for, mirroring what
        // the window reads from its boxes.
        o.addLine = c.ticked.contains(QStringLiteral("chkaddline"));
        o.paragraph = c.ticked.contains(QStringLiteral("chkparagraph"));
        o.blockquote = c.ticked.contains(QStringLiteral("Chkblockquote"));
        o.italic = c.ticked.contains(QStringLiteral("chkItalic"));
        o.underline = c.ticked.contains(QStringLiteral("chkunderline"));
        o.bold = c.ticked.contains(QStringLiteral("chkBold"));
        o.noEnding = c.ticked.contains(QStringLiteral("chknoending"));
        o.size = c.size;
        // Only the names Optcenter and Optright select those alignments; any other name falls back
        // to Left.
        o.alignment = c.alignment == QLatin1String("Optcenter") ? Snippets::Alignment::Center
            : c.alignment == QLatin1String("Optright")          ? Snippets::Alignment::Right
                                                                : Snippets::Alignment::Left;
        o.text = c.text;
        setFlagFile(c.flagBefore);
        // The generator gets the open state read from the flag file. The result carries both the
        // steps and leftOpen, which is then persisted the same way a click persists it.
        const TextBlock::Block block = TextBlock::generate(o, OpenBlockFlag::read());
        QCOMPARE(describe(block), c.steps);
        // Writing back leftOpen, not just comparing it, lets the test check the exact bytes that
        // land on disk.
        QVERIFY(OpenBlockFlag::write(block.leftOpen).ok());
        QCOMPARE(flagFile(), c.flagAfter);
    }

    // The same blocks typed into "Add Text": each piece its own write at the
    // caret, the preview refreshed, the flag file rewritten, the window
    // closed.
    void addTextWindow_data() { blocks_data(); }
    void addTextWindow()
    {
        const BlockCase c = fetchBlockCase();
        setFlagFile(c.flagBefore);
        trigger(QStringLiteral("mnuaddtext"));
        QWidget *w = openWindow(QStringLiteral("Form2"));
        QVERIFY(w);
        fill(w, c.ticked, c.size, c.alignment, c.text);
        // The user may move the caret while the window is open.
        setSource(QStringLiteral("<html></html>"), 6);
        // Set up before the click so that any loadFinished emitted by the refresh is caught.
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        // The counter is cumulative over the fixture's lifetime, so only the difference across the
        // click is compared.
        const quint64 writesBefore = m_copies->previewWrites();

        click(w, QStringLiteral("cmdaddtext"));

        const QString block = written(c.steps);
        // The caret was put after "<html>" (6 characters), so the whole block must appear between
        // the two tags.
        QCOMPARE(m_editor->text(), QStringLiteral("<html>") + block + QStringLiteral("</html>"));
        // The caret ends after the inserted block; for "fresh block" that is 6 + 27 = 33.
        QCOMPARE(m_editor->caretPosition(), 6 + block.size());
        QCOMPARE(m_copies->previewWrites() - writesBefore, quint64(changingWrites(c.steps)));
        QCOMPARE(flagFile(), c.flagAfter);
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(!openWindow(QStringLiteral("Form2")));
    }

    // A flag that cannot be remembered loses no text: the block is written,
    // the window closes as usual, and the status bar says what failed.
    void unwritableFlagFile()
    {
        // A directory with the flag file's name makes writing the flag fail while the text
        // insertion still succeeds.
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("TempKill.tsd")));
        setSource(QString(), 0);
        QWidget *w = TextBlockWindow::open(*m_window, Kind::AddText);
        click(w, QStringLiteral("chknoending"));
        type(w, QStringLiteral("txttext"), QStringLiteral("Hello"));
        click(w, QStringLiteral("cmdaddtext"));
        QCOMPARE(m_editor->text(), QStringLiteral("<p align = 'left'>Hello"));
        QVERIFY(!openWindow(QStringLiteral("Form2")));
        // The failure notice is looked up under the flag file's name and must mention that name.
        QVERIFY(m_window->notices()->text(QStringLiteral("TempKill.tsd")).contains(QStringLiteral("TempKill.tsd")));
    }

    void openingState_data()
    {
        // Each window kind has its own object name, title and add-button caption; the three wizard
        // kinds additionally get a Back button and restricted controls.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("addCaption");
        QTest::addColumn<bool>("wizard");
        QTest::newRow("Add Text") << Kind::AddText << "Form2" << "Add Text"
                                  << "Click here to add the text to your page." << false;
        QTest::newRow("Add Text To Table") << Kind::TableCell << "Form40" << "Add Text To Table"
                                           << "Add Text To Table" << false;
        QTest::newRow("Set Text") << Kind::WizardText << "Form17" << "Set Text" << "Done, Continue >>" << true;
        QTest::newRow("Set Caption") << Kind::WizardCaption << "Form21" << "Set Caption" << "Done, Continue >>"
                                     << true;
        QTest::newRow("Closing Sentence") << Kind::WizardClosing << "Form27" << "Closing Sentence"
                                          << "Done, Continue >>" << true;
    }
    void openingState()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, addCaption);
        QFETCH(bool, wizard);
        QWidget *w = TextBlockWindow::open(*m_window, kind);
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(openWindow(name), w);

        struct Box
        {
            const char *name;
            const char *caption;
            bool wizardCanChange;
        };
        const Box boxes[] = {
            {"chkaddline", "Add a line in between.", false}, {"chkparagraph", "Paragraph it.", false},
            {"Chkblockquote", "Blockquote it.", false},      {"chkItalic", "Italic", true},
            {"chkunderline", "Underline", true},             {"chkBold", "Bold", true},
            {"chknoending", "Do not create the ending tag", false},
        };
        // Every box starts unticked. In a wizard window only italic, underline and bold stay
        // enabled; the others are disabled.
        for (const Box &box : boxes) {
            auto *check = control<QCheckBox>(w, QString::fromLatin1(box.name));
            QVERIFY2(check, box.name);
            QCOMPARE(check->text(), QString::fromLatin1(box.caption));
            QVERIFY(!check->isChecked());
            QCOMPARE(check->isEnabled(), !wizard || box.wizardCanChange);
        }

        auto *size = control<QComboBox>(w, QStringLiteral("cbosize"));
        QVERIFY(size);
        QVERIFY(size->isEditable());
        QStringList entries;
        for (int i = 0; i < size->count(); ++i)
            entries << size->itemText(i);
        // The combo is editable, so besides these seven entries any text can be typed, as the size
        // rows of the table rely on.
        QCOMPARE(entries, QStringList({"H1", "H2", "H3", "H4", "H5", "H6", "Normal (Default)"}));
        QCOMPARE(size->currentText(), QStringLiteral("Normal (Default)"));
        QCOMPARE(size->isEnabled(), !wizard);

        checkAlignmentFrame(w, {"Optleft", "Optcenter", "Optright"}, 0);

        auto *text = control<QPlainTextEdit>(w, QStringLiteral("txttext"));
        QVERIFY(text);
        QVERIFY(text->toPlainText().isEmpty());
        QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("cmdaddtext")), addCaption);
        auto *back = control<QAbstractButton>(w, QStringLiteral("Command1"));
        // Only wizard windows have the Back button.
        QCOMPARE(back != nullptr, wizard);
        if (back)
            QCOMPARE(back->text(), QStringLiteral("<< Back"));

        const QStringList labels = labelTexts(w);
        for (const char *expected : {"Check off the options below you wish to have.", "Size",
                                     "Enter in the text you wish to add to your web page."})
            QVERIFY2(labels.contains(QString::fromLatin1(expected)), expected);
    }

    // Where each window writes, and what runs after the block.
    void targetsAndFinish_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("expected");
        const QString block = QStringLiteral("<strong><p align = 'center'>Hi</p></strong>");
        QTest::newRow("Add Text at the caret") << Kind::AddText << "<html>" + block + "</html>";
        QTest::newRow("table cell at the caret") << Kind::TableCell << "<html>" + block + "</html>";
        QTest::newRow("Set Text at the end") << Kind::WizardText << "<html></html>" + block;
        QTest::newRow("Set Caption at the end") << Kind::WizardCaption << "<html></html>" + block;
        QTest::newRow("Closing Sentence at the end") << Kind::WizardClosing << "<html></html>" + block;
    }
    void targetsAndFinish()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, expected);
        // A closed flag makes every kind write a complete block, so the expected strings differ
        // only in where the block lands.
        setFlagFile("0\r\n");
        QStringList calls;
        SnippetWindow::Links hooks;
        // The finish hook must receive the main window itself. It records the editor text and flag
        // content at call time to prove both are final before the page moves on.
        hooks.finish = [&](PageHost &main) {
            QCOMPARE(&main, static_cast<PageHost *>(m_window.get()));
            // The block and the flag are complete when the page moves on.
            calls << "finish:" + m_editor->text() + ":" + QString::fromLatin1(flagFile());
        };
        hooks.back = [&](PageHost &) { calls << QStringLiteral("back"); };
        QWidget *w = TextBlockWindow::open(*m_window, kind, hooks);
        const QString name = w->objectName();
        fill(w, {QStringLiteral("chkBold")}, TextBlock::Options::defaultSize(), QStringLiteral("Optcenter"),
             QStringLiteral("Hi"));
        setSource(QStringLiteral("<html></html>"), 6);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(w, QStringLiteral("cmdaddtext"));
        QCOMPARE(m_editor->text(), expected);
        // Exactly one finish call and no back call; the caret-based kinds show the block inside
        // <html></html>, the wizard kinds show it after the end.
        QCOMPARE(calls, QStringList{"finish:" + expected + ":0\r\n"});
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(!openWindow(name));
    }

    void wizardBackWritesNothing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("Set Text") << Kind::WizardText;
        QTest::newRow("Set Caption") << Kind::WizardCaption;
        QTest::newRow("Closing Sentence") << Kind::WizardClosing;
    }
    void wizardBackWritesNothing()
    {
        QFETCH(Kind, kind);
        setFlagFile("1\r\n");
        int finished = 0;
        int backs = 0;
        // The hooks are given positionally: the first counts finish calls, the second counts back
        // calls.
        QWidget *w = TextBlockWindow::open(*m_window, kind, {[&](PageHost &) { ++finished; },
                                                              [&](PageHost &) { ++backs; }});
        const QString name = w->objectName();
        type(w, QStringLiteral("txttext"), QStringLiteral("Unused"));
        setSource(QStringLiteral("<html>"), 3);
        // Command1 is the wizard's Back button; clicking it must discard the typed text, leave the
        // flag at open and close the window.
        click(w, QStringLiteral("Command1"));
        QCOMPARE(backs, 1);
        QCOMPARE(finished, 0);
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QCOMPARE(flagFile(), QByteArray("1\r\n"));
        QVERIFY(!openWindow(name));
    }

    // A block left open in "Add Text" is continued by the next block of any
    // window of the family.
    void openBlockCarriesOver_data()
    {
        QTest::addColumn<Kind>("next");
        QTest::addColumn<QString>("expected");
        QTest::newRow("table cell") << Kind::TableCell << "<p align = 'left'>HelloWorld</p>";
        QTest::newRow("wizard page") << Kind::WizardText << "<p align = 'left'>HelloWorld</p>";
        QTest::newRow("Add Text again") << Kind::AddText << "<p align = 'left'>HelloWorld</p>";
    }
    void openBlockCarriesOver()
    {
        QFETCH(Kind, next);
        QFETCH(QString, expected);
        // Starting closed with an empty source puts the caret at 0, so the first block is "<p
        // align = 'left'>Hello" with the caret at its end.
        setFlagFile("0\r\n");
        setSource(QString(), 0);
        trigger(QStringLiteral("mnuaddtext"));
        QWidget *first = openWindow(QStringLiteral("Form2"));
        QVERIFY(first);
        fill(first, {QStringLiteral("chknoending")}, TextBlock::Options::defaultSize(), QStringLiteral("Optleft"),
             QStringLiteral("Hello"));
        click(first, QStringLiteral("cmdaddtext"));
        QCOMPARE(flagFile(), QByteArray("1\r\n"));
        // Waits until the window has actually closed, so its close does not overlap the next
        // window.
        QTRY_VERIFY(!openWindow(QStringLiteral("Form2")));

        // The caret stands at the end, so both targets write there.
        QWidget *second = TextBlockWindow::open(*m_window, next);
        // Default options everywhere, so the open flag alone decides that the second window writes
        // "World</p>" without a new opening tag.
        type(second, QStringLiteral("txttext"), QStringLiteral("World"));
        click(second, QStringLiteral("cmdaddtext"));
        // Whatever the kind, the second block joins the first into a single paragraph, and the
        // flag is reset to closed.
        QCOMPARE(m_editor->text(), expected);
        QCOMPARE(flagFile(), QByteArray("0\r\n"));
    }
};

int main(int argc, char *argv[])
{
    // Called before the QApplication is constructed, then the test object is run with the
    // command-line arguments passed through to QTest.
    TestSupport::initMain();
    QApplication app(argc, argv);
    TextBlockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "textblock_test.moc"
