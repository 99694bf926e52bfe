// File > Recent Pages: the pages last opened or saved, each opening as Open
// does.
#include "shell/files/recentpages.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

using namespace TestSupport;

class RecentPagesTest : public EditorTestCase
{
    Q_OBJECT

    // A page in the program folder with the given text; its full path.
    QString page(const QString &name, const QByteArray &text = QByteArray()) const
    {
        m_folder->write(name, text.isEmpty() ? "<p>" + name.toUtf8() + "</p>" : text);
        return QFileInfo(m_folder->file(name)).canonicalFilePath();
    }

    void openWithDialog(const QString &path) const
    {
        ModalAnswers answers({chooseFile(path)});
        trigger(QStringLiteral("mnuopen"));
        QVERIFY(answers.allAnswered());
    }

    void saveWithDialog(const QString &path) const
    {
        ModalAnswers answers({chooseFile(path)});
        trigger(QStringLiteral("mnuSave"));
        QVERIFY(answers.allAnswered());
    }

    // The captions of the entries shown, as the File menu shows them when it
    // opens.
    QStringList shownEntries() const
    {
        auto *file = m_window->findChild<QMenu *>(QStringLiteral("mnuFile"));
        emit file->aboutToShow();
        QStringList captions;
        for (QAction *entry : m_window->findChild<QMenu *>(QStringLiteral("mnurecent"))->actions()) {
            if (entry->isVisible())
                captions << entry->text();
        }
        return captions;
    }

    static QStringList captions(const QStringList &paths)
    {
        QStringList out;
        for (qsizetype i = 0; i < paths.size(); ++i)
            out << QStringLiteral("&%1 %2").arg(i + 1).arg(paths[i]);
        return out;
    }

    QAction *recentMenu() const
    {
        return m_window->findChild<QMenu *>(QStringLiteral("mnurecent"))->menuAction();
    }

private slots:
    void emptyAtFirst()
    {
        QCOMPARE(shownEntries(), QStringList());
        QVERIFY(!recentMenu()->isEnabled());
    }

    // Opened and saved pages come first, a page listed already moves to the
    // front, and the next run of the program offers the same list.
    void mostRecentFirst()
    {
        const QString a = page(QStringLiteral("a.html"));
        const QString b = page(QStringLiteral("b.html"));
        const QString saved = m_folder->file(QStringLiteral("saved.htm"));
        openWithDialog(a);
        openWithDialog(b);
        saveWithDialog(saved);
        QCOMPARE(shownEntries(), captions({saved, b, a}));
        QVERIFY(recentMenu()->isEnabled());
        openWithDialog(a);
        QCOMPARE(shownEntries(), captions({a, saved, b}));
        reopenWindow();
        QCOMPARE(shownEntries(), captions({a, saved, b}));
    }

    void keepsTheLastEight()
    {
        QStringList opened;
        for (int i = 1; i <= 10; ++i) {
            opened.prepend(page(QStringLiteral("page%1.html").arg(i)));
            openWithDialog(opened.constFirst());
        }
        QCOMPARE(shownEntries(), captions(opened.mid(0, 8)));
    }

    // An entry opens its page as Open does: the text replaced, the preview
    // copy written, the preview refreshed; and the page moves to the front.
    void entryOpensItsPage()
    {
        const QString a = page(QStringLiteral("a.html"), "<html>A\r\n");
        const QString b = page(QStringLiteral("b&c.html"), "<html>B\r\n");
        openWithDialog(a);
        openWithDialog(b);
        QCOMPARE(shownEntries(), captions({QString(b).replace(QLatin1String("&"), QLatin1String("&&")), a}));
        m_editor->SetSourceText(QStringLiteral("other"));
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        trigger(QStringLiteral("mnurecent2"));
        QCOMPARE(m_editor->text(), QStringLiteral("<html>A\r\n"));
        QCOMPARE(previewCopy(), QByteArray("<html>A\r\n\r\n"));
        QVERIFY(previewRefreshed(m_preview, loads));
        QCOMPARE(RecentPages::list(), (QStringList{a, b}));
    }

    // A page that is gone says so as Open does, leaves the text alone and
    // leaves the list.
    void vanishedPage()
    {
        const QString a = page(QStringLiteral("a.html"));
        const QString b = page(QStringLiteral("b.html"));
        openWithDialog(a);
        openWithDialog(b);
        QVERIFY(QFile::remove(a));
        m_editor->SetSourceText(QStringLiteral("kept"));
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        trigger(QStringLiteral("mnurecent2"));
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Tagsmith")});
        QVERIFY2(answers.texts().value(0).startsWith(QStringLiteral("Could not read the file %1.").arg(a)),
                 qPrintable(answers.texts().value(0)));
        QCOMPARE(m_editor->text(), QStringLiteral("kept"));
        QCOMPARE(shownEntries(), captions({b}));
    }

    // Only pages that were read or written are listed.
    void failedOpenIsNotListed()
    {
        const QString missing = m_folder->file(QStringLiteral("missing.html"));
        ModalAnswers answers({pressButton(QStringLiteral("OK"))});
        QVERIFY(!m_window->documents()->openPage(missing));
        QVERIFY(answers.allAnswered());
        QCOMPARE(shownEntries(), QStringList());
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    RecentPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "recentpages_test.moc"
