// The page check on the page a full run of the Home Page Wizard writes in a
// real main window, and the plain-words table on every code seen on that
// page and on the engine's test pages.
#include "tests/pagecheck/pagecheckcases.h"
#include "tests/wizard/wizardrun.h"

#include <algorithm>
#include <cstdio>

using namespace TestSupport;
using namespace PageCheckCases;

namespace {

// The page of a full wizard run, kept by the wizard's test for the table
// check that follows it.
QByteArray g_wizardPage;

// The same page made by a run of its own, for the table check when the
// wizard's test has not run in this program (a function run alone).
class WizardPage : public EditorTestCase
{
public:
    QByteArray text()
    {
        init();
        setSource(QString(), 0);
        trigger(QStringLiteral("mnucreatehomepage"));
        const bool finished = runThroughWizard(everyOption()) == allWizardPages();
        const QByteArray page = finished ? m_editor->text().toUtf8() : QByteArray();
        cleanup();
        return page;
    }
};

} // namespace

// The wizard, driven as a user drives it.
class PageCheckWizardTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    // Every page of the Home Page Wizard with every option taken and every
    // field filled: nothing the wizard writes is a problem but its picture
    // (it asks for no alternative text) and its fine print, an <h6> after
    // the page's <h1>.
    void fullWizardRun()
    {
        setSource(QStringLiteral("<p>old</p>"), 1);
        {
            ModalAnswers modals({pressButton(QStringLiteral("No"))});
            trigger(QStringLiteral("mnucreatehomepage"));
            QVERIFY(modals.allAnswered());
        }
        QCOMPARE(runThroughWizard(everyOption()), allWizardPages());
        g_wizardPage = m_editor->text().toUtf8();
        // The page really is the wizard's: its parts in order.
        for (const char *part : {"<title>Our Family Home</title>", "<hr>", "about our family",
                                 "<img src = 'images/garden.jpg'", "Our garden in the spring", "Our friends",
                                 "<form action = '/cgi-bin/survey.pl'", "Thank you for visiting",
                                 "mailto:jane@example.com", "Copyright 2024 Jane Smith"})
            QVERIFY2(g_wizardPage.contains(part), part);

        const PageCheck::Result result = PageCheck::check(g_wizardPage);
        QVERIFY(result.checked && result.complete);
        QCOMPARE(problemCodes(result), QStringList({"picture-without-alt"}));
        // The fine print after the <h1> is the wizard's own order: hidden.
        const PageCheck::Problem *finePrint = findCode(result, QStringLiteral("heading-skipped"));
        QVERIFY2(finePrint, qPrintable(describe(result)));
        QCOMPARE(finePrint->level, Level::OldStyle);
        QVERIFY(g_wizardPage.mid(finePrint->offset).startsWith("<h6>"));
        // Tidy did read it: the old-style findings are there, hidden.
        QVERIFY2(findCode(result, QStringLiteral("CONTENT_AFTER_BODY")), qPrintable(describe(result)));
        QVERIFY(result.count(Level::OldStyle) > 10);
        for (const PageCheck::Problem &p : result.problems) {
            if (p.level == Level::OldStyle)
                QVERIFY2(!p.plain.isEmpty(), qPrintable(p.code));
        }
    }
};

// The plain-words table on every code seen, the wizard's page included.
class PageCheckWordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every code seen on all the test pages has its sentence: the list of
    // those without one is empty. Runs after the wizard's test, whose page
    // it includes.
    void everyCodeSeenHasASentence()
    {
        if (g_wizardPage.isEmpty())
            g_wizardPage = WizardPage().text();
        QVERIFY2(!g_wizardPage.isEmpty(), "the wizard's test runs first and keeps its page");
        QSet<QString> codes = codesOf(g_wizardPage);
        for (const FaultCase &c : faultCases())
            codes.unite(codesOf(c.page));
        for (const GeneratorCase &c : generatorCases())
            codes.unite(codesOf(programPage(c.snippet)));
        for (const FixCase &c : fixCases())
            codes.unite(codesOf(c.page)).unite(codesOf(c.after));
        for (const PlaceCase &c : placeCases())
            codes.unite(codesOf(c.page));
        QStringList withoutSentence;
        for (const QString &code : std::as_const(codes)) {
            if (!PlainWords::find(code.toUtf8()))
                withoutSentence << code;
        }
        withoutSentence.sort();
        QCOMPARE(withoutSentence, QStringList());
        QVERIFY(codes.size() > 30);
    }
};

namespace {

// Whether a test function of this name (a data tag after a colon aside) is
// one of the test object's own.
bool hasFunction(const QObject &test, const QString &function)
{
    const QByteArray name = function.section(QLatin1Char(':'), 0, 0).toUtf8();
    const QMetaObject *meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == name)
            return true;
    }
    return false;
}

// Runs the test objects one after the other, each with the test functions
// named on the command line that are its own, so that any one of them runs
// alone; with none named, each runs whole. A name that is no one's goes to
// the first, which reports it.
int runEach(const QList<QObject *> &tests, const QStringList &arguments)
{
    static const QStringList kValueOptions{"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay",
                                           "-seed", "-repeat", "-iterations", "-median", "-minimumvalue",
                                           "-minimumtotal", "-perfcounter"};
    QStringList options;
    QStringList functions;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (!a.startsWith(QLatin1Char('-'))) {
            functions << a;
            continue;
        }
        options << a;
        if (kValueOptions.contains(a) && i + 1 < arguments.size())
            options << arguments.at(++i);
    }
    // QTest lists the functions of one object and ends the program; here
    // they are listed for every object, in the same form.
    if (options.contains(QStringLiteral("-functions"))) {
        static const QList<QByteArray> kNotTests{"initTestCase", "cleanupTestCase", "init", "cleanup"};
        for (const QObject *test : tests) {
            const QMetaObject *meta = test->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod m = meta->method(i);
                if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private &&
                    m.parameterCount() == 0 && !m.name().endsWith("_data") && !kNotTests.contains(m.name()))
                    std::printf("%s()\n", m.name().constData());
            }
        }
        return 0;
    }
    int failed = 0;
    for (QObject *test : tests) {
        QStringList own;
        for (const QString &f : std::as_const(functions)) {
            const bool anyones = std::any_of(tests.begin(), tests.end(),
                                             [&f](const QObject *t) { return hasFunction(*t, f); });
            if (hasFunction(*test, f) || (!anyones && test == tests.first()))
                own << f;
        }
        if (!functions.isEmpty() && own.isEmpty())
            continue;
        failed += QTest::qExec(test, QStringList{arguments.first()} + options + own);
    }
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PageCheckWizardTest wizard;
    PageCheckWordsTest words;
    return runEach({&wizard, &words}, app.arguments());
}

#include "pagecheckwizard_test.moc"
