// Spelling on the page a full run of the Home Page Wizard writes in a real
// main window, every field filled with correctly spelt English: nothing in
// it is marked.
#include "comforts/spelling.h"
#include "tests/comforts/spellingfolders.h"
#include "tests/wizard/wizardrun.h"

using namespace TestSupport;
using Spelling::WordRange;

namespace {


QStringList texts(QByteArrayView source, const std::vector<WordRange> &words)
{
    QStringList out;
    for (const WordRange &w : words)
        out << Spelling::wordText(source, w);
    return out;
}

QStringList wordsOf(const QByteArray &source)
{
    return texts(source, Spelling::words(source, 0, source.size()));
}

// A page made by a full run of the Home Page Wizard in a real main window,
// every field filled with correctly spelt English.
class WizardRun : public EditorTestCase
{
public:
    QString page()
    {
        init();
        setSource(QString(), 0);
        trigger(QStringLiteral("mnucreatehomepage"));
        const QStringList passed = runThroughWizard(everyOption());
        const QString text = passed == allWizardPages() ? m_editor->text() : QString();
        cleanup();
        return text;
    }
};

} // namespace

class SpellingWizardTest : public QObject, SpellingFolders::Folders
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        prepareFolders();
    }

    void nothingMarkedInTheWizardsPage()
    {
        const QString page = WizardRun().page();
        QVERIFY2(!page.isEmpty(), "the wizard run did not finish");
        const QByteArray source = page.toUtf8();
        const auto speller = english();
        QVERIFY(speller->isActive());
        const QStringList seen = wordsOf(source);
        for (const char *typed : {"Family", "Welcome", "garden", "spring", "Favorite", "friends", "visiting", "Jane",
                                  "Copyright", "comments"})
            QVERIFY2(seen.contains(QLatin1String(typed)), typed);
        QCOMPARE(texts(source, speller->misspelt(source, 0, source.size())), QStringList());
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    SpellingWizardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "spellingwizard_test.moc"
