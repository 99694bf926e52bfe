// The fixture's guard against modal widgets that no test waits for.
#include "shell/kit/prompts.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace TestSupport;

class GuardTest : public QObject
{
    Q_OBJECT
private slots:
    void unexpectedBoxIsClosedAndNamed()
    {
        UnexpectedModalGuard guard;
        // Without the guard this message would wait for ever.
        ShowMessage(nullptr, QStringLiteral("Nobody answers this."), QStringLiteral("Stray"));
        QCOMPARE(guard.closed(), QStringList{QStringLiteral("Stray: Nobody answers this.")});
    }

    void awaitedBoxIsLeftToItsAnswers()
    {
        UnexpectedModalGuard guard;
        ModalAnswers answers({pressButton(QStringLiteral("Yes"))});
        QVERIFY(AskYesNo(nullptr, QStringLiteral("Go on?"), QStringLiteral("Awaited")));
        QVERIFY(answers.allAnswered());
        QCOMPARE(guard.closed(), QStringList());
        // Once every answer is given, the next box is a stray again.
        QVERIFY(!AskYesNo(nullptr, QStringLiteral("Again?"), QStringLiteral("Second")));
        QCOMPARE(guard.closed(), QStringList{QStringLiteral("Second: Again?")});
    }
};

int main(int argc, char *argv[])
{
    initMain();
    QApplication app(argc, argv);
    GuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "guard_test.moc"
