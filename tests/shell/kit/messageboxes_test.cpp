// The program's boxes show what they are given as it is: a file name or an
// address that looks like markup is never read as markup.
#include "shell/kit/prompts.h"
#include "tests/support/controls.h"

#include <QInputDialog>
#include <QMessageBox>

using namespace TestSupport;

namespace {
// Holds quotes, a closing angle bracket, bold tags and a script tag, so it would render
// differently as rich text. It serves as a message and as part of a file name.
const QString kMarkup = QStringLiteral("x\"'><b>bold</b><script>alert(1)</script>");

// The text format of the label that shows a box's message, and its text.
QPair<Qt::TextFormat, QString> messageLabel(QWidget *modal)
{
    // For a QMessageBox, reads the format of Qt's internal label when it is found, and otherwise
    // the box's own format. Other dialogs use the first label that has text.
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        return {label ? label->textFormat() : box->textFormat(), box->text()};
    }
    for (QLabel *label : modal->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            return {label->textFormat(), label->text()};
    }
    // A dialog with no labelled text gives AutoText and an empty string, which the checks in the
    // slot reject.
    return {Qt::AutoText, QString()};
}
} // namespace

class MessageBoxesTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    void boxesShowTextAsItIs_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("message") << "message";
        QTest::newRow("question") << "question";
        QTest::newRow("prompt") << "prompt";
        QTest::newRow("a file that cannot be read") << "open";
    }
    void boxesShowTextAsItIs()
    {
        QFETCH(QString, how);
        QList<QPair<Qt::TextFormat, QString>> seen;
        // A single answer records the label and cancels the dialog; allAnswered and a count of one
        // then confirm that exactly one box appeared.
        ModalAnswers answers({[&](QWidget *modal) {
            seen << messageLabel(modal);
            pressCancel()(modal);
        }});
        QTemporaryDir folder;
        // The missing file's name contains the markup, so the box reporting that it cannot be read
        // must quote the name as plain text.
        const QString missing = folder.filePath(kMarkup + QStringLiteral(".html"));
        if (how == QLatin1String("message"))
            ShowMessage(m_window.get(), kMarkup, QStringLiteral("Tagsmith"));
        else if (how == QLatin1String("question"))
            AskYesNo(m_window.get(), kMarkup, QStringLiteral("Tagsmith"));
        else if (how == QLatin1String("prompt"))
            PromptText(m_window.get(), kMarkup, QStringLiteral("Tagsmith"));
        else
            QVERIFY(!m_window->documents()->openPage(missing));
        QVERIFY(answers.allAnswered());
        QCOMPARE(seen.size(), 1);
        // Must be PlainText exactly: AutoText would let Qt guess that this string is rich text.
        QCOMPARE(seen.first().first, Qt::PlainText);
        QVERIFY2(seen.first().second.contains(kMarkup), qPrintable(seen.first().second));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    MessageBoxesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "messageboxes_test.moc"
