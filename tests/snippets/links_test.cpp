// "Link Creator", "E-mail Link Creator", "Add Image Link", and the wizard's
// twins of the first two.
#include "snippets/imagefile.h"
#include "markup/linkmarkup.h"
#include "snippets/linkwindow.h"
#include "tests/support/controls.h"
#include "tests/support/pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

using namespace TestSupport;
using Kind = LinkWindow::Kind;

// Registers LinkWindow::Kind with Qt's meta-type system so that openingState_data can use it as
// the type of its "kind" column.
Q_DECLARE_METATYPE(Kind)

namespace {
// "txtlinkto=http://a" pairs, typed in order.
void fillFields(QWidget *w, const QStringList &fields)
{
    for (const QString &field : fields)
        type(w, field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));
}
} // namespace

// Drives the link windows through the editor fixture it inherits. Windows are opened either
// through a menu command and then found by object name, or directly through LinkWindow::open. The
// tests then check the source text, the caret, the preview copy and the preview's load signals.
// m_files holds the picture written by imageLinkFindsAndMeasures and lives as long as the test
// object.
class LinksTest : public EditorTestCase
{
    Q_OBJECT

    QTemporaryDir m_files;

private slots:

    // The markup alone, for the windows of other folders that write it.
    void markup()
    {
        using LinkMarkup::Paragraph;
        using Snippets::Alignment;
        // An alignment wraps the anchor in a paragraph whose align attribute is the lower-case
        // alignment name. A default-constructed Paragraph gives the bare anchor. Arguments are
        // written exactly as passed, with spaces around each '='.
        QCOMPARE(LinkMarkup::hyperlink(Alignment::Center, "u", "n"),
                 QStringLiteral("<p align = 'center'><a href = 'u'>n</a></p>"));
        QCOMPARE(LinkMarkup::hyperlink(Paragraph(), "u", "n"), QStringLiteral("<a href = 'u'>n</a>"));
        // The e-mail variant prefixes the address with "mailto:" inside href. The name goes
        // between the anchor tags.
        QCOMPARE(LinkMarkup::emailLink(Alignment::Right, "a@b", "me"),
                 QStringLiteral("<p align = 'right'><a href = 'mailto:a@b'>me</a></p>"));
        // The contact line puts "Contact me at:" before the anchor inside the paragraph. An empty
        // name leaves the anchor with no text.
        QCOMPARE(LinkMarkup::contactLine(Alignment::Left, "a@b", ""),
                 QStringLiteral("<p align = 'left'>Contact me at:<a href = 'mailto:a@b'></a></p>"));
        // The third and fourth arguments fill width and height, in that order.
        QCOMPARE(LinkMarkup::image(Alignment::Left, "x.gif", "1", "2"),
                 QStringLiteral("<p align = 'left'><img src = 'x.gif' width = '1' height = '2'></p>"));
        // An image link nests the img tag inside the anchor. Empty size arguments still produce
        // the width and height attributes, with empty values.
        QCOMPARE(LinkMarkup::imageLink(Paragraph(), "u", "x.gif", "", ""),
                 QStringLiteral("<a href = 'u'><img src = 'x.gif' width = '' height = ''></a>"));
    }

    // One row per window kind. "options" lists four "objectName=caption" entries, the first of
    // which is expected checked at opening. "back" and "next" hold button object names, and they
    // are empty where the window has no such button.
    void openingState_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels"); // Label1, Label2
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("options"); // "name=caption", four
        QTest::addColumn<QString>("add");         // "name=caption"
        QTest::addColumn<QString>("back");        // "name" or empty
        QTest::addColumn<QString>("next");        // "name" or empty
        // The link captions, with "Left." ending in a period, are shared by Link Creator and its
        // wizard twin Link Adder.
        const QStringList linkLabels{"Please enter in the URL that this hyperlink shall link to.",
                                     "Please enter in the link's \"name\"."};
        const QStringList linkOptions{"Optleft=Left.", "Optcenter=Center", "Optright=Right",
                                      "Option1=Do not paragraph it."};
        // The e-mail captions are shared by E-mail Link Creator and the contact page, whose
        // no-paragraph option is named Optnopara rather than Option1.
        const QStringList mailLabels{"Please enter in the E-mail address that this link shall link to.",
                                     "Enter the \"name\" of the link."};
        const QStringList mailOptions{"Optleft=Left", "Optcenter=Center", "Optright=Right",
                                      "Optnopara=Do not paragraph it"};
        QTest::newRow("Link Creator") << Kind::Hyperlink << "Form8" << "Link Creator" << linkLabels
                                      << QStringList{"txtlinkto", "txtlinkname"} << "Alignment Options" << linkOptions
                                      << "cmdAddLink=Add Link" << "" << "";
        QTest::newRow("E-mail Link Creator")
            << Kind::EmailLink << "Form9" << "E-mail Link Creator" << mailLabels
            << QStringList{"txtaddress", "txtname"} << "Alignment" << mailOptions << "cmdaddemail=Submit Link" << ""
            << "";
        // In Link Adder, Command2 is "<< Back" and Command1 is "Next >>". On the contact page
        // below, Command1 is "<< Back", there is no next button, and the add caption gains " >>".
        QTest::newRow("Link Adder") << Kind::WizardLinks << "Form23" << "Link Adder" << linkLabels
                                    << QStringList{"txtlinkto", "txtlinkname"} << "Alignment Options" << linkOptions
                                    << "cmdAddLink=Add Link" << "Command2" << "Command1";
        QTest::newRow("Contact Information Creator")
            << Kind::WizardContact << "Form29" << "Contact Information Creator" << mailLabels
            << QStringList{"txtaddress", "txtname"} << "Alignment" << mailOptions
            << "cmdaddemail=Submit Link >>" << "Command1" << "";
    }
    void openingState()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, boxes);
        QFETCH(QString, frame);
        QFETCH(QStringList, options);
        QFETCH(QString, add);
        QFETCH(QString, back);
        QFETCH(QString, next);
        // Opens the window directly, without a menu command, so the wizard kinds can be checked
        // the same way as the plain ones.
        QWidget *w = LinkWindow::open(*m_window, kind);
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label1")), labels[0]);
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label2")), labels[1]);
        for (const QString &box : boxes)
            QCOMPARE(fieldText(w, box), QString());
        QCOMPARE(textOf<QGroupBox>(w, QStringLiteral("Frame1")), frame);
        // Wizard rows are told apart by having a back button name. Both wizard rows have one and
        // neither plain row does.
        const bool wizard = !back.isEmpty();
        // Assumes exactly four options per row. Only index 0 starts checked, and all four sit in
        // Frame1.
        for (int i = 0; i < 4; ++i) {
            auto *option = control<QRadioButton>(w, options[i].section(QLatin1Char('='), 0, 0));
            QVERIFY2(option, qPrintable(options[i]));
            QCOMPARE(option->text(), options[i].section(QLatin1Char('='), 1));
            QCOMPARE(option->isChecked(), i == 0);
            QCOMPARE(option->parentWidget()->objectName(), QStringLiteral("Frame1"));
            // The wizard's pages write every link in a paragraph.
            QCOMPARE(option->isEnabled(), i < 3 || !wizard);
        }
        auto *addButton = control<QAbstractButton>(w, add.section(QLatin1Char('='), 0, 0));
        QVERIFY(addButton);
        QCOMPARE(addButton->text(), add.section(QLatin1Char('='), 1));
        // The back button is only looked up for wizard rows. The comparison therefore fails if a
        // wizard page lacks it; for plain rows it compares false with false and does not prove the
        // button is absent.
        auto *backButton = wizard ? control<QAbstractButton>(w, back) : nullptr;
        QCOMPARE(backButton != nullptr, wizard);
        if (backButton) {
            QCOMPARE(backButton->text(), QStringLiteral("<< Back"));
            // Layout order is checked by x coordinate: back sits left of the add button, and next
            // sits right of it.
            QVERIFY(backButton->x() < addButton->x());
        }
        if (!next.isEmpty()) {
            auto *nextButton = control<QAbstractButton>(w, next);
            QCOMPARE(nextButton->text(), QStringLiteral("Next >>"));
            QVERIFY(nextButton->x() > addButton->x());
        }
    }

    void imageLinkOpeningState()
    {
        // Unlike openingState, this reaches the window through the menu command and then finds it
        // by the name Form36.
        trigger(QStringLiteral("mnuimagelink"));
        QWidget *w = openWindow(QStringLiteral("Form36"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Add Image Link"));
        // Pairs a control's object name with its expected caption. Both are Latin-1 literals.
        struct Text
        {
            const char *name;
            const char *text;
        };
        const Text labels[] = {
            {"Label1", "Please define the location of the image."},
            {"Label2", "Please define the height and width manually or click 'Find Default Height And Width' to "
                       "make the computer find it for you."},
            {"Label3", "Height"},
            {"Label4", "Width"},
            {"Label5", "Please define the link that this image shall link to."},
        };
        for (const Text &l : labels)
            QCOMPARE(textOf<QLabel>(w, QString::fromLatin1(l.name)), QString::fromLatin1(l.text));
        const Text buttons[] = {
            {"Command1", "Find Location Graphically"},
            {"Command2", "Find Default Height And Width"},
            {"Command4", "Exit This Screen"},
            {"cmdAddLink", "Submit"},
        };
        for (const Text &b : buttons)
            QCOMPARE(textOf<QAbstractButton>(w, QString::fromLatin1(b.name)), QString::fromLatin1(b.text));
        // "Exit This Screen" must sit left of "Submit".
        QVERIFY(control(w, QStringLiteral("Command4"))->x() < control(w, QStringLiteral("cmdAddLink"))->x());
        for (const char *box : {"Text1", "txtheight", "txtwidth", "txtlinkto"})
            QCOMPARE(fieldText(w, QString::fromLatin1(box)), QString());
        QCOMPARE(textOf<QGroupBox>(w, QStringLiteral("Frame1")),
                 QStringLiteral("Please click the alignment you wish to have."));
        // The names are written exactly as the window uses them: "optleft" and "optcenter" in
        // lower case, "Optright" capitalised. Unlike the link windows, no option is checked at
        // opening.
        const Text options[] = {
            {"optleft", "Left"}, {"optcenter", "Center"}, {"Optright", "Right"}, {"Option1", "Do not paragraph it."}};
        for (const Text &o : options) {
            auto *option = control<QRadioButton>(w, QString::fromLatin1(o.name));
            QVERIFY2(option, o.name);
            QCOMPARE(option->text(), QString::fromLatin1(o.text));
            QVERIFY(!option->isChecked());
        }
        // The Image1 label exists but starts hidden.
        auto *holder = control<QLabel>(w, QStringLiteral("Image1"));
        QVERIFY(holder);
        QVERIFY(holder->isHidden());
    }

    // Each row gives the menu command, the window name, the fields to type, the option to click,
    // the button to click, and the snippet expected in place of the selection.
    void adds_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("option"); // empty: as the window opens
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("snippet"); // empty: nothing written
        // The URL's '?' and '&' and the name's tags are expected in the markup exactly as typed.
        const QStringList link{"txtlinkto=http://x.org/a?b=1&c", "txtlinkname=Read <b>this</b>"};
        const QString anchor = QStringLiteral("<a href = 'http://x.org/a?b=1&c'>Read <b>this</b></a>");
        QTest::newRow("link, preset left") << "mnuaddlink" << "Form8" << link << "" << "cmdAddLink"
                                           << "<p align = 'left'>" + anchor + "</p>";
        QTest::newRow("link, center") << "mnuaddlink" << "Form8" << link << "Optcenter" << "cmdAddLink"
                                      << "<p align = 'center'>" + anchor + "</p>";
        QTest::newRow("link, right") << "mnuaddlink" << "Form8" << link << "Optright" << "cmdAddLink"
                                     << "<p align = 'right'>" + anchor + "</p>";
        QTest::newRow("link, no paragraph") << "mnuaddlink" << "Form8" << link << "Option1" << "cmdAddLink" << anchor;
        // No fields are typed, so both boxes keep their empty opening text. With the preset left
        // alignment this gives an anchor with an empty href and no text.
        QTest::newRow("link, both boxes empty") << "mnuaddlink" << "Form8" << QStringList() << "" << "cmdAddLink"
                                                << "<p align = 'left'><a href = ''></a></p>";
        // The apostrophes in both boxes are expected in the output exactly as typed.
        QTest::newRow("link, quote unescaped")
            << "mnuaddlink" << "Form8" << QStringList{"txtlinkto=it's", "txtlinkname=Bob's"} << "" << "cmdAddLink"
            << "<p align = 'left'><a href = 'it's'>Bob's</a></p>";
        const QStringList mail{"txtaddress=me@x.org", "txtname=Mail me"};
        const QString mailAnchor = QStringLiteral("<a href = 'mailto:me@x.org'>Mail me</a>");
        QTest::newRow("e-mail, preset left") << "mnucreateemail" << "Form9" << mail << "" << "cmdaddemail"
                                             << "<p align = 'left'>" + mailAnchor + "</p>";
        QTest::newRow("e-mail, center") << "mnucreateemail" << "Form9" << mail << "Optcenter" << "cmdaddemail"
                                        << "<p align = 'center'>" + mailAnchor + "</p>";
        QTest::newRow("e-mail, right") << "mnucreateemail" << "Form9" << mail << "Optright" << "cmdaddemail"
                                       << "<p align = 'right'>" + mailAnchor + "</p>";
        QTest::newRow("e-mail, no paragraph")
            << "mnucreateemail" << "Form9" << mail << "Optnopara" << "cmdaddemail" << mailAnchor;
        QTest::newRow("e-mail, empty") << "mnucreateemail" << "Form9" << QStringList() << "" << "cmdaddemail"
                                       << "<p align = 'left'><a href = 'mailto:'></a></p>";
        // Height 50 and width 100 are typed, and the markup lists width first: width = '100'
        // height = '50'. The doubled backslashes are C++ escapes, so the path typed is
        // C:\pics\me.jpg.
        const QStringList picture{"Text1=C:\\pics\\me.jpg", "txtheight=50", "txtwidth=100", "txtlinkto=about.html"};
        const QString pictureLink = QStringLiteral(
            "<a href = 'about.html'><img src = 'C:\\pics\\me.jpg' width = '100' height = '50'></a>");
        // The image link window opens with no option checked, so every one of its rows clicks an
        // option explicitly.
        QTest::newRow("image link, left") << "mnuimagelink" << "Form36" << picture << "optleft" << "cmdAddLink"
                                          << "<p align = 'left'>" + pictureLink + "</p>";
        QTest::newRow("image link, center") << "mnuimagelink" << "Form36" << picture << "optcenter" << "cmdAddLink"
                                            << "<p align = 'center'>" + pictureLink + "</p>";
        QTest::newRow("image link, right") << "mnuimagelink" << "Form36" << picture << "Optright" << "cmdAddLink"
                                           << "<p align = 'right'>" + pictureLink + "</p>";
        QTest::newRow("image link, no paragraph")
            << "mnuimagelink" << "Form36" << picture << "Option1" << "cmdAddLink" << pictureLink;
        // Leaving the size boxes empty still writes the width and height attributes, with empty
        // values.
        QTest::newRow("image link, sizes not given")
            << "mnuimagelink" << "Form36" << QStringList{"Text1=a.gif", "txtlinkto=b.html"} << "Option1"
            << "cmdAddLink" << "<a href = 'b.html'><img src = 'a.gif' width = '' height = ''></a>";
        // Clicking "Exit This Screen" leaves the window. The empty snippet makes adds() check that
        // nothing was written.
        QTest::newRow("image link, Exit This Screen")
            << "mnuimagelink" << "Form36" << picture << "optleft" << "Command4" << "";
    }
    // One insert at the caret, replacing the selection, then the preview
    // refreshed; nothing written and no refresh when the window is left.
    // The window closes in every case (choosing nothing is tested in
    // alignmentchoice_test).
    void adds()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        QFETCH(QString, option);
        QFETCH(QString, add);
        QFETCH(QString, snippet);
        trigger(command);
        QWidget *w = openWindow(name);
        QVERIFY(w);
        // Fields are typed and the option chosen before the source is set. This way only the add
        // click can change the editor text.
        fillFields(w, fields);
        if (!option.isEmpty())
            click(w, option);
        setSource(QStringLiteral("<body>old</body>"), 0);
        // "<body>" is 6 characters, so the selection at 6 with length 3 covers "old". The snippet
        // therefore replaces exactly that word.
        m_editor->setCaretSelection(6, 3);
        // The spies and the write count are taken just before the click, so they only see what the
        // click causes.
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        const quint64 writesBefore = m_copies->previewWrites();
        click(w, add);
        QVERIFY(!openWindow(name));
        // When nothing should be written, the source, the preview write count and the preview's
        // load starts must all be unchanged.
        if (snippet.isEmpty()) {
            QCOMPARE(m_editor->text(), QStringLiteral("<body>old</body>"));
            QCOMPARE(m_copies->previewWrites(), writesBefore);
            QVERIFY(previewLeftAlone(starts));
            return;
        }
        QCOMPARE(m_editor->text(), "<body>" + snippet + "</body>");
        // The caret ends just after the inserted text. For the "no paragraph" link row, that is 6
        // plus the anchor's length.
        QCOMPARE(m_editor->caretPosition(), 6 + snippet.size());
        QCOMPARE(m_copies->previewWrites() - writesBefore, quint64(1));
        // The preview copy is the whole source followed by "\r\n", encoded as UTF-8.
        QCOMPARE(previewCopy(), ("<body>" + snippet + "</body>\r\n").toUtf8());
        QVERIFY(previewRefreshed(m_preview, loads));
    }

    // A box keeps all that is pasted into it: a picture's data address runs
    // to tens of thousands of characters.
    void longAddressPastedWhole()
    {
        // The prefix has 22 characters, so the address is 40022 characters long.
        const QString address = QStringLiteral("data:image/gif;base64,") + QString(40000, QLatin1Char('A'));
        QApplication::clipboard()->setText(address);
        trigger(QStringLiteral("mnuaddlink"));
        QWidget *w = openWindow(QStringLiteral("Form8"));
        QVERIFY(w);
        QWidget *box = control(w, QStringLiteral("txtlinkto"));
        QVERIFY(box);
        // Pasting with Ctrl+V goes through the box's own paste handling rather than type(). Any
        // length limit on the box would therefore cut the address.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // With an empty source and the caret at 0, the result is just the snippet with the preset
        // left alignment.
        setSource(QString(), 0);
        click(w, QStringLiteral("cmdAddLink"));
        QCOMPARE(m_editor->text(), "<p align = 'left'><a href = '" + address + "'></a></p>");
    }

    void closeControlWritesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("Link Creator") << "mnuaddlink" << "Form8";
        QTest::newRow("E-mail Link Creator") << "mnucreateemail" << "Form9";
        QTest::newRow("Add Image Link") << "mnuimagelink" << "Form36";
    }
    void closeControlWritesNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        trigger(command);
        QWidget *w = openWindow(name);
        // Clicks the first radio button found among the window's children, so an alignment is
        // chosen before closing. Form36 starts with none checked.
        click(w, w->findChildren<QRadioButton *>().constFirst()->objectName());
        setSource(QStringLiteral("<html>"), 6);
        // close() must return true, meaning the close was accepted. The source "<html>" must stay
        // as it was.
        QVERIFY(w->close());
        QVERIFY(!openWindow(name));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
    }

    // "Add Image Link" finds and measures its picture with the image
    // operations, into its own boxes.
    void imageLinkFindsAndMeasures()
    {
        // Writes a 101 by 40 pixel PNG into the temporary directory. The screen DPI is overridden
        // to 120 for as long as `screen` lives.
        const QString path = Pictures::writeFile(m_files, QStringLiteral("button.png"), Pictures::encoded(101, 40, "png"));
        ImageFile::ScreenDpiOverride screen(120);
        trigger(QStringLiteral("mnuimagelink"));
        QWidget *w = openWindow(QStringLiteral("Form36"));
        {
            // The queued answer picks `path` in the file dialog that "Find Location Graphically"
            // opens. allAnswered confirms that the dialog actually appeared. The block ends the
            // answers before the next step.
            ModalAnswers answers({chooseFile(path)});
            click(w, QStringLiteral("Command1"));
            QVERIFY(answers.allAnswered());
        }
        QCOMPARE(fieldText(w, QStringLiteral("Text1")), path);
        click(w, QStringLiteral("Command2"));
        // The expected sizes are the pixel sizes times 0.8 (96/120): 101 becomes 80.8 and 40
        // becomes 32. Both land in the window's own boxes.
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QStringLiteral("80.8"));
        QCOMPARE(fieldText(w, QStringLiteral("txtheight")), QStringLiteral("32"));
        // Measuring a file that does not exist raises a message box titled "Add Image Link",
        // answered with OK. The width box keeps its old 80.8 and the window stays open.
        type(w, QStringLiteral("Text1"), m_files.filePath(QStringLiteral("missing.png")));
        {
            ModalAnswers answers({pressButton(QStringLiteral("OK"))});
            click(w, QStringLiteral("Command2"));
            QVERIFY(answers.allAnswered());
            QCOMPARE(answers.titles(), QStringList{"Add Image Link"});
        }
        QCOMPARE(fieldText(w, QStringLiteral("txtwidth")), QStringLiteral("80.8"));
        QVERIFY(openWindow(QStringLiteral("Form36")));
    }

    // "Link Adder" appends a link per click, refreshes after each and stays
    // open; "Next >>" writes nothing and moves on.
    void linkAdder()
    {
        QStringList calls;
        // The two callbacks are next and back, in that order. `calls` records which of them fire.
        QWidget *w = LinkWindow::open(*m_window, Kind::WizardLinks,
                                      {[&](PageHost &) { calls << QStringLiteral("next"); },
                                       [&](PageHost &) { calls << QStringLiteral("back"); }});
        // The caret is set to 1, yet each link is expected appended to the end of "<html>".
        setSource(QStringLiteral("<html>"), 1);
        type(w, QStringLiteral("txtlinkto"), QStringLiteral("a.html"));
        type(w, QStringLiteral("txtlinkname"), QStringLiteral("A"));
        auto *center = control<QRadioButton>(w, QStringLiteral("Optcenter"));
        auto *noParagraph = control<QRadioButton>(w, QStringLiteral("Option1"));
        QVERIFY(center && noParagraph);
        QString expected = QStringLiteral("<html>");
        // Left is clicked twice, then center. Each add appends one hyperlink using whichever
        // alignment is checked at that moment. After three clicks the source is "<html>" followed
        // by a left, a left and a centred link.
        for (const char *option : {"Optleft", "Optleft", "Optcenter"}) {
            click(w, QString::fromLatin1(option));
            QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
            click(w, QStringLiteral("cmdAddLink"));
            expected += LinkMarkup::hyperlink(center->isChecked() ? Snippets::Alignment::Center
                                                                  : Snippets::Alignment::Left,
                                              QStringLiteral("a.html"), QStringLiteral("A"));
            QCOMPARE(m_editor->text(), expected);
            QVERIFY(previewRefreshed(m_preview, loads));
            // The same widget is still open after each add.
            QCOMPARE(openWindow(QStringLiteral("Form23")), w);
            // The boxes keep their texts for the next link.
            QCOMPARE(fieldText(w, QStringLiteral("txtlinkto")), QStringLiteral("a.html"));
        }
        // Adding links calls neither the next nor the back callback.
        QVERIFY(calls.isEmpty());
        // The greyed option cannot be chosen.
        click(w, QStringLiteral("Option1"));
        QVERIFY(!noParagraph->isChecked());
        // "Next >>" calls only the next callback, leaves the source as it was, and closes the
        // page.
        click(w, QStringLiteral("Command1"));
        QCOMPARE(calls, QStringList{"next"});
        QCOMPARE(m_editor->text(), expected);
        QVERIFY(!openWindow(QStringLiteral("Form23")));
    }

    void linkAdderBack()
    {
        int backs = 0;
        // An empty first callback leaves next unset. Command2 is this page's "<< Back".
        QWidget *w = LinkWindow::open(*m_window, Kind::WizardLinks, {{}, [&](PageHost &) { ++backs; }});
        setSource(QStringLiteral("<html>"), 0);
        click(w, QStringLiteral("Command2"));
        QCOMPARE(backs, 1);
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QVERIFY(!openWindow(QStringLiteral("Form23")));
    }

    // A lone blank counts as an address. An empty address writes nothing even when a name is
    // given.
    void contactPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("appended");
        QTest::newRow("address and name") << "me@x.org" << "Me" << "Optleft"
                                          << "<p align = 'left'>Contact me at:<a href = 'mailto:me@x.org'>Me</a></p>";
        QTest::newRow("centred") << "me@x.org" << "Me" << "Optcenter"
                                 << "<p align = 'center'>Contact me at:<a href = 'mailto:me@x.org'>Me</a></p>";
        QTest::newRow("right, no name") << "me@x.org" << "" << "Optright"
                                        << "<p align = 'right'>Contact me at:<a href = 'mailto:me@x.org'></a></p>";
        QTest::newRow("a blank is an address") << " " << "" << "Optleft"
                                               << "<p align = 'left'>Contact me at:<a href = 'mailto: '></a></p>";
        QTest::newRow("no address, name given") << "" << "Me" << "Optleft" << "";
    }
    // The contact line goes at the end when an address is given, with the
    // preview refreshed; the page moves on in every case.
    void contactPage()
    {
        QFETCH(QString, address);
        QFETCH(QString, linkName);
        QFETCH(QString, option);
        QFETCH(QString, appended);
        QStringList calls;
        QWidget *w = LinkWindow::open(*m_window, Kind::WizardContact,
                                      {[&](PageHost &) { calls << "next:" + m_editor->text(); }, {}});
        type(w, QStringLiteral("txtaddress"), address);
        type(w, QStringLiteral("txtname"), linkName);
        click(w, option);
        // The caret is at 2, but the line is expected at the end of the source.
        setSource(QStringLiteral("<html>"), 2);
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        click(w, QStringLiteral("cmdaddemail"));
        QCOMPARE(m_editor->text(), "<html>" + appended);
        QCOMPARE(calls, QStringList{"next:<html>" + appended});
        QVERIFY(!openWindow(QStringLiteral("Form29")));
        // When nothing is appended, no preview load may start. Otherwise the preview must be
        // refreshed.
        if (appended.isEmpty())
            QVERIFY(previewLeftAlone(starts));
        else
            QVERIFY(previewRefreshed(m_preview, loads));
    }

    // Its "<< Back" shows the page before and leaves the page open with its
    // fields.
    void contactPageBackStaysOpen()
    {
        int backs = 0;
        // On the contact page, Command1 is "<< Back". The callback runs once, and the page stays
        // visible with its fields and its greyed Optnopara option.
        QWidget *w = LinkWindow::open(*m_window, Kind::WizardContact, {{}, [&](PageHost &) { ++backs; }});
        type(w, QStringLiteral("txtaddress"), QStringLiteral("me@x.org"));
        click(w, QStringLiteral("Command1"));
        QCOMPARE(backs, 1);
        QCOMPARE(openWindow(QStringLiteral("Form29")), w);
        QVERIFY(w->isVisible());
        QCOMPARE(fieldText(w, QStringLiteral("txtaddress")), QStringLiteral("me@x.org"));
        auto *noParagraph = control<QRadioButton>(w, QStringLiteral("Optnopara"));
        QVERIFY(noParagraph);
        QVERIFY(!noParagraph->isEnabled());
    }
};

int main(int argc, char *argv[])
{
    // TestSupport::initMain runs before the QApplication is created. qExec then runs each private
    // slot, calling a test once per row of its _data table.
    TestSupport::initMain();
    QApplication app(argc, argv);
    LinksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "links_test.moc"
