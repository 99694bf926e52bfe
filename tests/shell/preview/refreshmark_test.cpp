// The refresh button shows that the preview is out of date, from the first
// change of the source until the next refresh, without changing its caption.
#include "shell/preview/refreshmark.h"
#include "tests/support/controls.h"

#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>

using namespace TestSupport;

// Both tests read the out-of-date mark only through the button's RefreshMark::kProperty and
// through a picture of the button, so they rely on no detail of how the mark is drawn.
class RefreshMarkTest : public EditorTestCase
{
    Q_OBJECT

    QPushButton *refreshButton() const { return m_window->findChild<QPushButton *>(QStringLiteral("cmdrefresh")); }
    // An unset property gives an invalid QVariant, which converts to false, so a button never
    // marked counts as up to date.
    bool marked() const { return refreshButton()->property(RefreshMark::kProperty).toBool(); }
    // Each grab draws the button as it is now, so two grabs differ only when its look has changed.
    QImage drawn() const { return refreshButton()->grab().toImage(); }

private slots:
    // What each kind of change or command leaves on the button, starting
    // from a fresh preview.
    void markFollowsTheChanges_data()
    {
        // A step is a list of commands separated by spaces and run in that order; for "type
        // refresh" an x is typed and the button then clicked, so outOfDate is false.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("outOfDate");
        QTest::newRow("a typed key") << "type" << true;
        QTest::newRow("Paste") << "paste" << true;
        QTest::newRow("Undo") << "undo" << true;
        QTest::newRow("New, which leaves the picture") << "new" << true;
        QTest::newRow("Insert Table opened: written, not shown") << "table" << true;
        QTest::newRow("Add Image: written and shown") << "image" << false;
        QTest::newRow("Open: read and shown") << "open" << false;
        QTest::newRow("the refresh button") << "refresh" << false;
        QTest::newRow("a change, then the refresh button") << "type refresh" << false;
        QTest::newRow("a refresh, then a change") << "refresh type" << true;
    }
    void markFollowsTheChanges()
    {
        QFETCH(QString, step);
        QFETCH(bool, outOfDate);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QPushButton *button = refreshButton();
        QVERIFY(button);
        const QString caption = button->text();
        const QSize size = button->size();
        setSource(QStringLiteral("<html>\r\n<body>\r\n</body>"), 6);
        m_editor->undo(); // something to undo later
        m_editor->redo();
        // Without this refresh the text set and the undo and redo just done would leave the button
        // marked, and no row would start from a fresh preview.
        click(m_window.get(), QStringLiteral("cmdrefresh"));
        QVERIFY(!marked());
        // Grabbed after the refresh, so it is the unmarked look the last grab is compared against.
        const QImage fresh = drawn();
        QTemporaryDir files;
        const QString page = files.filePath(QStringLiteral("page.html"));
        // The page is written before any step runs, in a folder removed when the test returns, so
        // the open step has a file to choose.
        QVERIFY(writeFile(page, "<html>opened</html>"));

        // A word that matches no branch below is skipped without failing.
        for (const QString &what : step.split(QLatin1Char(' '))) {
            if (what == QLatin1String("type")) {
                m_editor->setFocus();
                QTest::keyClick(m_editor, Qt::Key_X);
            } else if (what == QLatin1String("paste")) {
                QApplication::clipboard()->setText(QStringLiteral("<b>"));
                trigger(QStringLiteral("mnupaste"));
            } else if (what == QLatin1String("undo")) {
                trigger(QStringLiteral("mnuundo"));
            } else if (what == QLatin1String("new")) {
                // Queued before the command so the dialog New raises is answered with No;
                // allAnswered checks that the dialog came and took the answer.
                ModalAnswers answers({pressButton(QStringLiteral("&No"))});
                trigger(QStringLiteral("mnuNew"));
                QVERIFY(answers.allAnswered());
            } else if (what == QLatin1String("table")) {
                // The table dialog is left open: as its row says, the source is written but not
                // shown, so the mark must stay.
                trigger(QStringLiteral("mnucreatetable"));
            } else if (what == QLatin1String("image")) {
                trigger(QStringLiteral("mnuaddimage"));
                // The image dialog is filled in and confirmed, which writes the tag and shows it,
                // so the mark is cleared.
                QWidget *w = openWindow(QStringLiteral("Form4"));
                type(w, QStringLiteral("txtimgloc"), QStringLiteral("a.gif"));
                click(w, QStringLiteral("Optleft"));
                click(w, QStringLiteral("cmdimage"));
            } else if (what == QLatin1String("open")) {
                ModalAnswers answers({chooseFile(page)});
                trigger(QStringLiteral("mnuopen"));
                QVERIFY(answers.allAnswered());
            } else if (what == QLatin1String("refresh")) {
                click(m_window.get(), QStringLiteral("cmdrefresh"));
            }
        }
        QCOMPARE(marked(), outOfDate);
        // Drawn differently while marked, as before once refreshed; the
        // caption and the size never change.
        QCOMPARE(drawn() != fresh, outOfDate);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->size(), size);
    }

    // The caption keeps its room while the button is marked.
    void captionFitsWhileMarked()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_editor->setFocus();
        QTest::keyClick(m_editor, Qt::Key_X);
        QPushButton *button = refreshButton();
        QVERIFY(marked());
        // A size hint within the button's size means the caption needs no more room than the
        // marked button gives it.
        QVERIFY(button->sizeHint().width() <= button->width());
        QVERIFY(button->sizeHint().height() <= button->height());
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    RefreshMarkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "refreshmark_test.moc"
