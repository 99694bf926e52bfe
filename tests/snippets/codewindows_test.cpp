/*
 * Tests the Insert Script window (Form7) and the Java Applet window (Form38): what each shows when
 * it opens, the exact markup each writes into the editor for given choices and text, and that
 * their exit buttons write nothing. Each test opens the window through its menu action, works its
 * controls by object name, then compares the editor text, the caret, whether the window is still
 * open and what the preview did. A script insert leaves the preview alone, while an applet insert
 * that writes something refreshes it.
 */
#include "tests/support/controls.h"


using namespace TestSupport;

class CodeWindowsTest : public EditorTestCase
{
    Q_OBJECT

    QWidget *openScript() const
    {
        // Returns null if Form7 did not open, which every caller checks with QVERIFY before using
        // the window.
        trigger(QStringLiteral("mnuInsertScript"));
        return openWindow(QStringLiteral("Form7"));
    }

private slots:

    // The focus goes to "VBscript" when the window opens, which selects it
    // and makes "Run Script On Server" available.
    void scriptOpeningState()
    {
        QWidget *w = openScript();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Insert Script"));
        // The focus check comes first, since the focus landing on optvbscript is what leaves it
        // checked and the server box enabled.
        QCOMPARE(w->focusWidget(), control(w, QStringLiteral("optvbscript")));
        const QStringList options{"optvbscript", "optjavascript", "optother"};
        const QStringList captions{"VBscript", "JavaScript", "Another type of script"};
        // Only the first option may be checked, and all three must share the Frame1 parent, which
        // in Qt makes sibling radio buttons exclusive of each other.
        for (int i = 0; i < 3; ++i) {
            auto *option = control<QRadioButton>(w, options[i]);
            QVERIFY(option);
            QCOMPARE(option->text(), captions[i]);
            QCOMPARE(option->isChecked(), i == 0);
            QCOMPARE(option->parentWidget()->objectName(), QStringLiteral("Frame1"));
        }
        QCOMPARE(textOf<QGroupBox>(w, QStringLiteral("Frame1")), QStringLiteral("Script Language"));
        auto *server = control<QCheckBox>(w, QStringLiteral("chkrunscriptserver"));
        QCOMPARE(server->text(), QStringLiteral("Run Script On Server"));
        // The server box is enabled yet unticked at opening, so the plain VBScript form is what a
        // bare add writes.
        QVERIFY(server->isEnabled());
        QVERIFY(!server->isChecked());
        QCOMPARE(textOf<QLabel>(w, QStringLiteral("Label1")),
                 QStringLiteral("If you selected another, please specify the name."));
        QCOMPARE(fieldText(w, QStringLiteral("txtscriptname")), QString());
        QCOMPARE(fieldText(w, QStringLiteral("Text1")), QString());
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("cmdaddscript")),
                 QStringLiteral("Add Script To Web Page"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("cmdexit")), QStringLiteral("Exit"));
    }

    void scripts_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("block");
        // The VBScript and JavaScript openings differ in spacing around "=", and the comparisons
        // are exact, so these prefixes must match the written text character for character.
        const QString vb = QStringLiteral("<p><script language= 'VBScript'>");
        const QString js = QStringLiteral("<p><script language = 'JavaScript'>");
        const QString end = QStringLiteral("</script></p>");
        QTest::newRow("VBscript as opened") << QStringList() << "" << "MsgBox 1" << vb + "MsgBox 1" + end;
        // With the server box ticked, VBScript code is wrapped in <% %> inside a paragraph instead
        // of a script tag.
        QTest::newRow("VBscript on the server") << QStringList{"chkrunscriptserver"} << "" << "Response.Write 1"
                                                << "<p><%Response.Write 1%></p>";
        QTest::newRow("JavaScript") << QStringList{"optjavascript"} << "" << "alert(1);" << js + "alert(1);" + end;
        QTest::newRow("another language, empty code")
            << QStringList{"optother"} << "PerlScript" << "" << "<p><script language= 'PerlScript'></script></p>";
        // These rows show the server box only matters for VBScript: with JavaScript or another
        // language it is ticked but has no effect on the block.
        QTest::newRow("server box ignored with JavaScript")
            << QStringList{"chkrunscriptserver", "optjavascript"} << "" << "x()" << js + "x()" + end;
        QTest::newRow("server box ignored with another language")
            << QStringList{"chkrunscriptserver", "optother"} << "Python" << "x"
            << "<p><script language= 'Python'>x</script></p>";
        // JavaScript does not take the box away again.
        QTest::newRow("server box ticked after JavaScript, back to VBscript")
            << QStringList{"optjavascript", "chkrunscriptserver", "optvbscript"} << "" << "a" << "<p><%a%></p>";
        // A name typed while VBscript is selected does not reach the block; only "another type"
        // uses txtscriptname.
        QTest::newRow("name ignored for VBscript") << QStringList() << "PerlScript" << "a" << vb + "a" + end;
        // The code is copied verbatim, line breaks as \r\n and "<" and ">" unescaped.
        QTest::newRow("multi-line code") << QStringList() << "" << "a = 1\r\nb = \"<2>\"" << vb + "a = 1\r\nb = \"<2>\"" + end;
    }
    // The block replaces the selection at the caret, the window closes, and
    // the preview is not refreshed.
    void scripts()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, block);
        QWidget *w = openScript();
        QVERIFY(w);
        for (const QString &c : clicks)
            click(w, c);
        if (!name.isEmpty())
            type(w, QStringLiteral("txtscriptname"), name);
        type(w, QStringLiteral("Text1"), code);
        // The source is set after typing and just before the add, so nothing typed can reach the
        // editor early.
        m_editor->SetSourceText(QStringLiteral("<body>old</body>"));
        // The selection covers "old" (start 6, length 3 in "<body>old</body>"), so the block
        // replaces it and the caret ends at 6 plus the block's length, e.g. 6 + 37 for the
        // JavaScript row.
        m_editor->setCaretSelection(6, 3);
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        click(w, QStringLiteral("cmdaddscript"));
        QCOMPARE(m_editor->text(), "<body>" + block + "</body>");
        QCOMPARE(m_editor->caretPosition(), 6 + block.size());
        QVERIFY(!openWindow(QStringLiteral("Form7")));
        // Inserting a script must start no load of the preview, checked through the spy taken
        // before the add.
        QVERIFY(previewLeftAlone(starts));
    }

    void appletOpeningState()
    {
        trigger(QStringLiteral("mnujava"));
        QWidget *w = openWindow(QStringLiteral("Form38"));
        QVERIFY(w);
        // The title is compared with its trailing space, as the window sets it.
        QCOMPARE(w->windowTitle(), QStringLiteral("Java Applet "));
        const QStringList labels = labelTexts(w);
        for (const char *expected :
             {"Insert Java Applet",
              "This dialog is intended to allow you to insert a Java applet. Fill in the fields below to insert the "
              "code required to run the applet.",
              "Please define the source for the applet.",
              "Please define the applet base URL (Universal Resource Locator).",
              "Message for browsers that do not support Java.", "Please define the height and width of the applet.",
              "Height", "Width"})
            QVERIFY2(labels.contains(QString::fromLatin1(expected)), expected);
        for (const char *box : {"txtsource", "txtbaseurl", "txtmessage", "txtheight", "txtwidth"})
            QCOMPARE(fieldText(w, QString::fromLatin1(box)), QString());
        checkAlignmentFrame(w, {"Option2", "Option4", "Option5"}, -1);
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command1")), QStringLiteral("Add Applet"));
        QCOMPARE(textOf<QAbstractButton>(w, QStringLiteral("Command2")), QStringLiteral("Exit This Screen"));
    }

    void applets_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QStringList>("fields"); // source, base, width, height, message
        QTest::addColumn<QString>("applet");     // empty: nothing written
        const QStringList clock{"Clock.class", "classes/", "200", "100", "No Java"};
        // The chosen option sets only the paragraph's align; the applet tag itself always carries
        // align = 'top', and Option4 gives 'center'.
        QTest::newRow("centred clock")
            << "Option4" << clock
            << "<p align = 'center'><applet code = 'Clock.class' codebase = 'classes/' align = 'top' width = '200' "
               "height = '100'>No Java</applet></p>";
        QTest::newRow("left") << "Option2" << QStringList{"A", "B", "1", "2", "M"}
                              << "<p align = 'left'><applet code = 'A' codebase = 'B' align = 'top' width = '1' "
                                 "height = '2'>M</applet></p>";
        // Empty boxes still produce the attributes, with empty values, and an empty applet body.
        QTest::newRow("right, empty fields")
            << "Option5" << QStringList{"", "", "", "", ""}
            << "<p align = 'right'><applet code = '' codebase = '' align = 'top' width = '' height = ''></applet></p>";
    }
    void applets()
    {
        QFETCH(QString, alignment);
        QFETCH(QStringList, fields);
        QFETCH(QString, applet);
        trigger(QStringLiteral("mnujava"));
        QWidget *w = openWindow(QStringLiteral("Form38"));
        QVERIFY(w);
        const QStringList boxes{"txtsource", "txtbaseurl", "txtwidth", "txtheight", "txtmessage"};
        for (int i = 0; i < boxes.size(); ++i)
            type(w, boxes[i], fields[i]);
        if (!alignment.isEmpty())
            click(w, alignment);
        // The applet is expected after the six characters of "<html>", i.e. between the two tags.
        setSource(QStringLiteral("<html></html>"), 6);
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        // loadFinished is spied as well because previewRefreshed is given the finished loads,
        // while previewLeftAlone only needs the started ones.
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(w, QStringLiteral("Command1"));
        QCOMPARE(m_editor->text(), "<html>" + applet + "</html>");
        QVERIFY(!openWindow(QStringLiteral("Form38")));
        if (applet.isEmpty())
            QVERIFY(previewLeftAlone(starts));
        else
            QVERIFY(previewRefreshed(m_preview, loads));
    }

    // Each row pairs a menu action and window with one box to type into and the button that leaves
    // the window.
    void exitWritesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("exit");
        QTest::newRow("Insert Script") << "mnuInsertScript" << "Form7" << "Text1" << "cmdexit";
        QTest::newRow("Java Applet") << "mnujava" << "Form38" << "txtsource" << "Command2";
    }
    void exitWritesNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, exit);
        setSource(QStringLiteral("<html>"), 6);
        trigger(command);
        QWidget *w = openWindow(name);
        QVERIFY(w);
        // Text is typed first so a write on exit would show in the editor; the preview-copy write
        // count must not move either.
        type(w, field, QStringLiteral("typed"));
        const quint64 writes = m_copies->previewWrites();
        click(w, exit);
        QVERIFY(!openWindow(name));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>"));
        QCOMPARE(m_copies->previewWrites(), writes);
    }
};

int main(int argc, char *argv[])
{
    // initMain runs before the QApplication is built; qExec then runs each private slot once per
    // row of its data.
    TestSupport::initMain();
    QApplication app(argc, argv);
    CodeWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "codewindows_test.moc"
