// Windows whose alignment (or other choice) opens with nothing selected:
// adding without the choice writes nothing, says what to choose, and keeps
// the window open with everything typed, which the add then writes once the
// choice is made.
#include "snippets/imagewindows.h"
#include "tests/support/controls.h"

using namespace TestSupport;

namespace {
// The three messages are compared word for word with the text of the box the add raises, so any
// change to a window's wording must be made here as well.
const QString kAligned = QStringLiteral("Please choose Left, Center or Right first.");
const QString kAlignedOrNot = QStringLiteral("Please choose Left, Center, Right or \"Do not paragraph it.\" first.");
const QString kButtonType =
    QStringLiteral("Please choose \"Create a submit button\" or \"Create a reset button\" first.");

// "box=text" pairs.
QList<std::pair<QString, QString>> pairs(const QStringList &fields)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &f : fields)
        out.append({f.section(QLatin1Char('='), 0, 0), f.section(QLatin1Char('='), 1)});
    return out;
}
} // namespace

class AlignmentChoiceTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    // Each row names the menu action, the window's object name, the boxes to fill, the add button,
    // the rounds and whether the window stays open once the add writes.
    void addWithoutChoice_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("fields"); // box=text, the first one written for sure
        QTest::addColumn<QString>("add");
        // Each round: the option clicked first ("" none), then the message
        // the add gives ("" none: it writes).
        QTest::addColumn<QStringList>("rounds");
        QTest::addColumn<bool>("staysOpen"); // after writing
        // Only the two Add To List rows expect the window still open after writing; every other
        // row expects it closed.
        QTest::newRow("Add To List, numbered") << "mnubullet" << "Form33" << QStringList{"txtitem=Apples"}
                                               << "Command1" << QStringList{"|" + kAligned, "Option2|"} << true;
        QTest::newRow("Add To List, bullet") << "mnuimplement" << "Form34" << QStringList{"txtitem=Pears"}
                                             << "Command1" << QStringList{"|" + kAligned, "Option3|"} << true;
        QTest::newRow("Add Image") << "mnuaddimage" << "Form4"
                                   << QStringList{"txtimgloc=a b.gif", "txtwidth=10", "txtheight=20"} << "cmdimage"
                                   << QStringList{"|" + kAligned, "Optcenter|"} << false;
        QTest::newRow("Java Applet") << "mnujava" << "Form38"
                                     << QStringList{"txtsource=Clock.class", "txtbaseurl=classes/", "txtwidth=200",
                                                    "txtheight=100", "txtmessage=No Java"}
                                     << "Command1" << QStringList{"|" + kAligned, "Option5|"} << false;
        // The two push-button rows fix the order of the checks: with nothing chosen the button
        // type is asked for first, then the alignment (row 53), and an alignment chosen alone
        // still leaves the type to be asked for (row 56).
        QTest::newRow("Push button") << "mnupush" << "Form6" << QStringList{"txtname=go", "txtvalue=Send it"}
                                     << "cmdaddbutton"
                                     << QStringList{"|" + kButtonType, "optreset|" + kAligned, "Optright|"} << false;
        QTest::newRow("Push button, alignment first")
            << "mnupush" << "Form6" << QStringList{"txtname=go", "txtvalue=Send it"} << "cmdaddbutton"
            << QStringList{"Optcenter|" + kButtonType, "optsubmit|"} << false;
        QTest::newRow("Form image") << "mnuimage" << "Form10"
                                    << QStringList{"txtimgname=go", "txtimgloc=go.gif", "txtwidth=88", "txtheight=31"}
                                    << "cmdaddimage" << QStringList{"|" + kAligned, "optleft|"} << false;
        // Add Image Link gives the longer message, which also offers "Do not paragraph it.", and
        // takes its location in Text1.
        QTest::newRow("Add Image Link") << "mnuimagelink" << "Form36"
                                        << QStringList{"Text1=me.jpg", "txtheight=50", "txtwidth=100",
                                                       "txtlinkto=about.html"}
                                        << "cmdAddLink" << QStringList{"|" + kAlignedOrNot, "Option1|"} << false;
    }
    void addWithoutChoice()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QStringList, fields);
        QFETCH(QString, add);
        QFETCH(QStringList, rounds);
        QFETCH(bool, staysOpen);
        // The editor is reset to a known text so that any write shows as a difference from
        // "<body></body>".
        setSource(QStringLiteral("<body></body>"), 6);
        trigger(entry);
        QWidget *w = openWindow(window);
        QVERIFY(w);
        // Each refusing box must carry the window's own title, so the title is kept before
        // anything is clicked.
        const QString caption = w->windowTitle();
        for (const auto &[box, text] : pairs(fields))
            type(w, box, text);
        // The lblnum counter is read now because a refused add must leave it unchanged.
        const QString counterBefore = textOf<QLabel>(w, QStringLiteral("lblnum"));
        // The spy and the write count are taken before the first add, so the checks cover every
        // round, the writing add included: no load has begun by the time the loop ends.
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        const quint64 writesBefore = m_copies->previewWrites();

        for (const QString &round : rounds) {
            const QString option = round.section(QLatin1Char('|'), 0, 0);
            const QString message = round.section(QLatin1Char('|'), 1);
            // The option is clicked before the add, so a round can both make one choice and still
            // expect a message for the next.
            if (!option.isEmpty())
                click(w, option);
            // An empty message marks the round whose add is expected to write; no answer is
            // prepared and the loop stops.
            if (message.isEmpty()) {
                click(w, add);
                break;
            }
            // The answers are set up before the click because the box comes up inside the click;
            // allAnswered shows a box did appear.
            ModalAnswers answers({pressButton(QStringLiteral("OK"))});
            click(w, add);
            QVERIFY(answers.allAnswered());
            QCOMPARE(answers.titles(), QStringList{caption});
            QCOMPARE(answers.texts(), QStringList{message});
            // Nothing written, nothing counted, nothing lost.
            QCOMPARE(m_editor->text(), QStringLiteral("<body></body>"));
            QCOMPARE(m_copies->previewWrites(), writesBefore);
            // The same widget must still be the open window, not a new one.
            QCOMPARE(openWindow(window), w);
            QVERIFY(w->isVisible());
            QCOMPARE(textOf<QLabel>(w, QStringLiteral("lblnum")), counterBefore);
            for (const auto &[box, text] : pairs(fields))
                QCOMPARE(fieldText(w, box), text);
        }
        QVERIFY(starts.isEmpty());

        // The choice made, the add writes what was typed.
        const QString written = m_editor->text();
        // Each typed text must appear verbatim in the written markup, e.g. "a b.gif" with its
        // space.
        QVERIFY(written != QStringLiteral("<body></body>"));
        for (const auto &[box, text] : pairs(fields))
            QVERIFY2(written.contains(text), qPrintable(box));
        QCOMPARE(openWindow(window) != nullptr, staysOpen);
    }

    // The wizard's picture page: fields left empty move on without a
    // picture, as before; anything typed waits for an alignment.
    void wizardPictureWithoutAlignment()
    {
        int moves = 0;
        // moves counts calls of the callback given first in the brace list; it stays 0 while the
        // add is refused.
        QWidget *w = ImageWindow::open(*m_window, ImageWindow::Kind::WizardImage,
                                       {[&](PageHost &) { ++moves; }, {}, {}});
        type(w, QStringLiteral("txtimgloc"), QStringLiteral("me.png"));
        // The source is set only after typing, so the later compare shows the refused add wrote
        // nothing into "<html>".
        setSource(QStringLiteral("<html>"), 0);
        {
            ModalAnswers answers({pressButton(QStringLiteral("OK"))});
            click(w, QStringLiteral("cmdimage"));
            QVERIFY(answers.allAnswered());
            QCOMPARE(answers.titles(), QStringList{"Image Creator"});
            QCOMPARE(answers.texts(), QStringList{kAligned});
        }
        QCOMPARE(moves, 0);
        QCOMPARE(openWindow(QStringLiteral("Form19")), w);
        QCOMPARE(fieldText(w, QStringLiteral("txtimgloc")), QStringLiteral("me.png"));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        click(w, QStringLiteral("Optright"));
        click(w, QStringLiteral("cmdimage"));
        QCOMPARE(moves, 1);
        // After Optright the add appends the paragraph and image after "<html>", with empty width
        // and height attributes since those boxes were left empty.
        QCOMPARE(m_editor->text(), QStringLiteral("<html><p align = 'right'><img src = 'me.png' width = '' height = ''></p>"));
    }
};

int main(int argc, char *argv[])
{
    // initMain runs before the QApplication is built; qExec then runs each private slot, once per
    // row of its _data slot.
    TestSupport::initMain();
    QApplication app(argc, argv);
    AlignmentChoiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "alignmentchoice_test.moc"
