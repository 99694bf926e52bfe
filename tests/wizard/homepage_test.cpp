#include "wizard/homepage.h"
#include "tests/wizard/wizardrun.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {
const QString kSurvey = QStringLiteral(
    "' method = 'post'><p><input type = 'text' size = '20' name = 'Username'>Your name</p><p><input type = "
    "'text' size = '20' name = 'Useremail'>Your E-mail Address</p><p><textarea name = 'Usercomments' rows = '6' "
    "cols = '20'></textarea>Your comments</p><p><input type = 'submit' name = 'Userclickedsubmit_ignore' value = "
    "'Submit'>  <input type = 'reset' name = 'reset_button' value = 'reset'></p>");
// Answers a file dialog with a whole path typed into its name box, as a
// user may type one, so that the folder need not exist.
ModalAnswers::Action typePathInFileDialog(const QString &path)
{
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!dialog || !name) {
            qWarning("typePathInFileDialog: \"%s\" is no file dialog", qPrintable(modal->windowTitle()));
            return;
        }
        name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

const QString kQuestion = QStringLiteral("Save file before starting the wizard?");
const QString kQuestionTitle = QStringLiteral("Save Before Wizard");
} // namespace

class HomePageTest : public EditorTestCase
{
    Q_OBJECT

    QWidget *startPage()
    {
        QWidget *w = openWindow(QStringLiteral("Form11"));
        return w && w->isVisible() ? w : nullptr;
    }

    // Starts the wizard with text in the source, which it is not to save:
    // the page begins anew.
    void startOver(const QString &source)
    {
        setSource(source, 1);
        ModalAnswers modals({pressButton(QStringLiteral("No"))});
        trigger(QStringLiteral("mnucreatehomepage"));
        QVERIFY(modals.allAnswered());
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
    }

    // Shows a page as the wizard does, the wizard already started and the
    // source begun, the caret not at its end.
    QWidget *pageOfARunningWizard(const QString &window)
    {
        Wizard::markStarted(*m_window);
        setSource(QStringLiteral("<html>"), 2);
        return Wizard::showPage(*m_window, Wizard::homePage(), window);
    }

    // Leaves an open page by its forward button or its "<< Back" and
    // returns the page that this led to.
    static QWidget *leave(const QString &window, bool forward)
    {
        const Wizard::Page &row = Wizard::pageOf(Wizard::homePage(), window);
        QWidget *w = openWindow(window);
        if (!w)
            return nullptr;
        click(w, forward ? row.forward.name : row.back.name);
        return openWindow(forward ? row.forwardTarget : row.backTarget);
    }
    static QWidget *forward(const QString &window) { return leave(window, true); }
    static QWidget *back(const QString &window) { return leave(window, false); }

private slots:
    // The first opening in a run: the question only with text in the source,
    // and a new page ("<html>") unless a save was wanted and not written.
    void startStep_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("answers"); // "No", "Yes", a file to save to, "cancel", "OK"
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("saved"); // what the file then holds, or "" for no file

        const QString text = QStringLiteral("<html><body>draft\r\nline two</body>");
        QTest::newRow("empty source") << "" << QStringList() << "" << "";
        QTest::newRow("text, no") << text << QStringList{"No"} << "<html>" << "";
        QTest::newRow("text, saved") << text << QStringList{"Yes", "draft.html"} << "<html>" << text + "\r\n";
        QTest::newRow("text, save cancelled") << text << QStringList{"Yes", "cancel"} << text << "";
        // A folder that is a plain file: no file can be made in it, not even
        // by the superuser.
        QTest::newRow("text, save failed") << text << QStringList{"Yes", "plain/draft.html", "OK"} << text << "";
        QTest::newRow("a single blank") << " " << QStringList{"No"} << "<html>" << "";
    }
    void startStep()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, answers);
        QFETCH(QString, after);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        setSource(source, source.size());
        QList<ModalAnswers::Action> actions;
        for (const QString &a : answers) {
            if (a == QLatin1String("No") || a == QLatin1String("Yes") || a == QLatin1String("OK"))
                actions << pressButton(a);
            else if (a == QLatin1String("cancel"))
                actions << pressCancel();
            else
                actions << typePathInFileDialog(dir.filePath(a));
        }
        {
            ModalAnswers modals(actions);
            trigger(QStringLiteral("mnucreatehomepage"));
            QVERIFY(modals.allAnswered());
            if (!answers.isEmpty()) {
                QCOMPARE(modals.titles().first(), kQuestionTitle);
                QCOMPARE(modals.texts().first(), kQuestion);
            }
            // A save that failed says so; the wizard itself says nothing more.
            if (answers.contains(QStringLiteral("OK")))
                QVERIFY(modals.texts().last().startsWith(QStringLiteral("Could not save the file")));
        }
        QVERIFY(startPage());
        QCOMPARE(m_editor->text(), after);
        if (after != source)
            QCOMPARE(previewCopy(), (after + "\r\n").toUtf8());
        QVERIFY(Wizard::hasStarted(*m_window));
        QFile file(dir.filePath(QStringLiteral("draft.html")));
        QCOMPARE(file.exists(), !saved.isEmpty());
        if (!saved.isEmpty()) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), saved.toUtf8());
        }
    }

    // One pass from the first page to "Finish" with every field filled: the
    // page in the wizard's order, byte for byte.
    void straightRun()
    {
        startOver(QStringLiteral("<p>old</p>"));
        const PageActions actions{
            {"Form12",
             {typeInto("txttitle", "My Home"), typeInto("txtbcolor", "#FFFFFF"), typeInto("txttextcolor", "black"),
              typeInto("txtlinkcolor", "blue"), typeInto("txtvisitedlinkcolor", "purple"),
              typeInto("txtalink", "red"), typeInto("txtbgsound", "tune.mid"), typeInto("txtbgimage", "back.gif")}},
            {"Form13", {typeInto("txtheader", "Welcome")}},
            {"Form14", {clickOn("Check1")}},
            {"Form17",
             {clickOn("chkBold"), clickOn("chkItalic"), clickOn("chkunderline"), clickOn("Optcenter"),
              typeInto("txttext", "About me")}},
            {"Form19",
             {typeInto("txtimgloc", "me.png"), typeInto("txtheight", "50"), typeInto("txtwidth", "100"),
              clickOn("Optright")}},
            {"Form21", {typeInto("txttext", "That is me"), clickOn("Optcenter")}},
            {"Form23",
             {typeInto("txtlinkto", "http://a.example/"), typeInto("txtlinkname", "A"), clickOn("cmdAddLink"),
              typeInto("txtlinkto", "http://b.example/"), typeInto("txtlinkname", "B"), clickOn("Optcenter"),
              clickOn("cmdAddLink")}},
            {"Form25", {clickOn("Check1"), typeInto("txtcgi", "/cgi-bin/survey.pl")}},
            {"Form27", {clickOn("chkItalic"), typeInto("txttext", "Bye")}},
            {"Form29", {typeInto("txtaddress", "me@example.com"), typeInto("txtname", "Mail me"), clickOn("Optcenter")}},
            {"Form30", {typeInto("txtcopyright", "(c) Me")}},
        };
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        QCOMPARE(runThroughWizard(actions), allWizardPages());
        const QString page = QStringLiteral(
            "<html>"
            "<head><title>My Home</title><bgsound src='tune.mid' loop = 'infinite'></head><body background = "
            "'back.gif' bgcolor = '#FFFFFF' text = 'black' link = 'blue' vlink = 'purple' alink = 'red'></body>"
            "<h1><strong><em><u><p align = 'center'>Welcome</p></u></em></strong></h1>"
            "<hr>"
            "<u><strong><em><p align = 'center'>About me</p></em></strong></u>"
            "<p align = 'right'><img src = 'me.png' width = '100' height = '50'></p>"
            "<p align = 'center'>That is me</p>"
            "<p align = 'left'><a href = 'http://a.example/'>A</a></p>"
            "<p align = 'center'><a href = 'http://b.example/'>B</a></p>"
            "<p>&nbsp;</p>"
            "<form action = '/cgi-bin/survey.pl") + kSurvey + QStringLiteral(
            "<em><p align = 'left'>Bye</p></em>"
            "<p align = 'center'>Contact me at:<a href = 'mailto:me@example.com'>Mail me</a></p>"
            "<p>&nbsp;</p><h6><p>(c) Me</p></h6>");
        QCOMPARE(m_editor->text(), page);
        QCOMPARE(previewCopy(), (page + "\r\n").toUtf8());
        QCOMPARE(flagFile(), QByteArray("0\r\n"));
        // "Finish" shows the whole page.
        QVERIFY(waitFor([&] { return !loads.isEmpty() && m_preview->url() == Preview::previewCopyUrl(); }));
        QTRY_COMPARE_WITH_TIMEOUT(m_preview->title(), QStringLiteral("My Home"), 20000);
    }

    // The same pass with every field as its page opens, from an empty
    // source: no "<html>", and only the parts that pages write regardless.
    void straightRunWithEveryFieldEmpty()
    {
        trigger(QStringLiteral("mnucreatehomepage"));
        QCOMPARE(runThroughWizard({}), allWizardPages());
        const QString empty = QStringLiteral("<p align = 'left'></p>");
        QCOMPARE(m_editor->text(),
                 QStringLiteral("<head><title></title><bgsound src='' loop = 'infinite'></head><body background = '' "
                                "bgcolor = '' text = '' link = '' vlink = '' alink = ''></body>"
                                "<h1><strong><em><u><p align = 'center'></p></u></em></strong></h1>"
                                "<p>&nbsp;</p>")
                     + empty + empty + QStringLiteral("<p>&nbsp;</p>") + empty);
    }

    // "<< Back" from the header page and from the first text page leads to
    // the attribute page's explanation: passing the attribute page again
    // appends a second block, and a third.
    void backToTheAttributes()
    {
        startOver(QStringLiteral("old"));
        QVERIFY(forward(QStringLiteral("Form11")));
        QWidget *attributes = forward(QStringLiteral("Form15"));
        QVERIFY(attributes);
        type(attributes, QStringLiteral("txttitle"), QStringLiteral("One"));
        QVERIFY(forward(QStringLiteral("Form12")));
        QVERIFY(back(QStringLiteral("Form13")));
        attributes = forward(QStringLiteral("Form15"));
        QVERIFY(attributes);
        QCOMPARE(fieldText(attributes, QStringLiteral("txttitle")), QString());
        type(attributes, QStringLiteral("txttitle"), QStringLiteral("Two"));
        QVERIFY(forward(QStringLiteral("Form12")));
        QVERIFY(forward(QStringLiteral("Form13")));
        QVERIFY(forward(QStringLiteral("Form14")));
        QVERIFY(forward(QStringLiteral("Form16")));
        QVERIFY(back(QStringLiteral("Form17")));
        QVERIFY(!openWindow(QStringLiteral("Form17")));
        QVERIFY(forward(QStringLiteral("Form15")));
        QVERIFY(forward(QStringLiteral("Form12")));
        const auto block = [](const QString &title) {
            return "<head><title>" + title
                + "</title><bgsound src='' loop = 'infinite'></head><body background = '' bgcolor = '' text = '' "
                  "link = '' vlink = '' alink = ''></body>";
        };
        QCOMPARE(m_editor->text(), "<html>" + block("One") + block("Two")
                                       + "<h1><strong><em><u><p align = 'center'></p></u></em></strong></h1>"
                                         "<p>&nbsp;</p>"
                                       + block(""));
        QVERIFY(openWindow(QStringLiteral("Form13")));
    }

    // "Add Link" writes a link each time and leaves the page open; "<< Back"
    // writes nothing more.
    void linksAddedOneByOne()
    {
        QWidget *links = pageOfARunningWizard(QStringLiteral("Form23"));
        QVERIFY(links);
        type(links, QStringLiteral("txtlinkto"), QStringLiteral("http://example.com/"));
        type(links, QStringLiteral("txtlinkname"), QStringLiteral("Example"));
        const QString link = QStringLiteral("<p align = 'left'><a href = 'http://example.com/'>Example</a></p>");
        for (int i = 1; i <= 3; ++i) {
            QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
            click(links, QStringLiteral("cmdAddLink"));
            QCOMPARE(openWindow(QStringLiteral("Form23")), links);
            QCOMPARE(m_editor->text(), "<html>" + link.repeated(i));
            QVERIFY(previewRefreshed(m_preview, loads));
        }
        QVERIFY(back(QStringLiteral("Form23")));
        QVERIFY(!openWindow(QStringLiteral("Form23")));
        QCOMPARE(m_editor->text(), "<html>" + link.repeated(3));
    }

    // "<< Back" on the contact page leaves it open beside its explanation;
    // "Next >>" there brings the same contact page forward as it was.
    void contactPageWaits()
    {
        QWidget *contact = pageOfARunningWizard(QStringLiteral("Form29"));
        QVERIFY(contact);
        type(contact, QStringLiteral("txtaddress"), QStringLiteral("me@example.com"));
        type(contact, QStringLiteral("txtname"), QStringLiteral("Me"));
        click(contact, QStringLiteral("Optright"));
        QVERIFY(back(QStringLiteral("Form29")));
        QCOMPARE(openWindow(QStringLiteral("Form29")), contact);
        QCOMPARE(forward(QStringLiteral("Form28")), contact);
        QVERIFY(!openWindow(QStringLiteral("Form28")));
        QCOMPARE(fieldText(contact, QStringLiteral("txtaddress")), QStringLiteral("me@example.com"));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QVERIFY(forward(QStringLiteral("Form29")));
        QCOMPARE(m_editor->text(),
                 QStringLiteral("<html><p align = 'right'>Contact me at:<a href = 'mailto:me@example.com'>Me</a></p>"));
    }

    // "Cancel" closes the first page and leaves what the start step made.
    void cancel()
    {
        startOver(QStringLiteral("old"));
        QWidget *w = startPage();
        QVERIFY(w);
        click(w, QStringLiteral("cmdcancel"));
        QVERIFY(!openWindow(QStringLiteral("Form11")));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
    }

    // Later openings in the run ask nothing and keep the source: the wizard
    // appends behind it.
    void secondOpening()
    {
        trigger(QStringLiteral("mnucreatehomepage"));
        QWidget *w = startPage();
        QVERIFY(w);
        click(w, QStringLiteral("cmdcancel"));
        QVERIFY(!startPage());
        setSource(QStringLiteral("<p>kept</p>"), 0);
        trigger(QStringLiteral("mnucreatehomepage"));
        QVERIFY(startPage());
        QCOMPARE(m_editor->text(), QStringLiteral("<p>kept</p>"));
        click(startPage(), QStringLiteral("cmdNext"));
        QVERIFY(openWindow(QStringLiteral("Form15")));
        QVERIFY(!startPage());
    }

    // "<< Back" to the first page reopens it without the start step.
    void backToTheStartAndOnAgain()
    {
        trigger(QStringLiteral("mnucreatehomepage"));
        QVERIFY(forward(QStringLiteral("Form11")));
        setSource(QStringLiteral("typed meanwhile"), 3);
        QWidget *again = back(QStringLiteral("Form15"));
        QVERIFY(again);
        QVERIFY(!openWindow(QStringLiteral("Form15")));
        QCOMPARE(m_editor->text(), QStringLiteral("typed meanwhile"));
        QVERIFY(forward(QStringLiteral("Form11")));
        QCOMPARE(m_editor->text(), QStringLiteral("typed meanwhile"));
    }

    // Showing the open first page again brings it forward, with no second
    // question.
    void openStartPageComesForward()
    {
        startOver(QStringLiteral("old"));
        QWidget *first = startPage();
        QVERIFY(first);
        setSource(QStringLiteral("changed"), 0);
        click(m_window.get(), QStringLiteral("Wizard"));
        QCOMPARE(startPage(), first);
        QCOMPARE(m_editor->text(), QStringLiteral("changed"));
    }

    void toolbarKeyStartsTheWizard()
    {
        click(m_window.get(), QStringLiteral("Wizard"));
        QWidget *w = startPage();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Wizard - Step 1"));
        QVERIFY(Wizard::hasStarted(*m_window));
    }

    // Going back from the line page and on again writes a second header
    // behind the first header and its line.
    void secondHeader()
    {
        type(pageOfARunningWizard(QStringLiteral("Form13")), QStringLiteral("txtheader"), QStringLiteral("One"));
        QWidget *line = forward(QStringLiteral("Form13"));
        QVERIFY(line);
        click(line, QStringLiteral("Check1"));
        QVERIFY(forward(QStringLiteral("Form14")));
        QWidget *textIntro = openWindow(QStringLiteral("Form16"));
        QVERIFY(textIntro);
        QVERIFY(back(QStringLiteral("Form16")));
        QWidget *header = back(QStringLiteral("Form14"));
        QVERIFY(header);
        QCOMPARE(fieldText(header, QStringLiteral("txtheader")), QString());
        type(header, QStringLiteral("txtheader"), QStringLiteral("Two"));
        QVERIFY(forward(QStringLiteral("Form13")));
        QCOMPARE(m_editor->text(), QStringLiteral("<html><h1><strong><em><u><p align = 'center'>One</p></u></em>"
                                                  "</strong></h1><hr><h1><strong><em><u><p align = "
                                                  "'center'>Two</p></u></em></strong></h1>"));
    }
};

int main(int argc, char **argv)
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    HomePageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "homepage_test.moc"
