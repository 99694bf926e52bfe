/*
 * Checks that WindowKit::whenPainted holds back the steps it is given until the widget is on
 * screen and then runs them in order. Each step runs in its own turn of the event loop, and steps
 * left over when the widget is deleted are dropped. Each slot builds a plain widget and records
 * the steps that ran in a list.
 */
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace TestSupport;

class WindowKitTest : public QObject
{
    Q_OBJECT

private slots:
    void stepsWaitForTheWindowToBeOnTheScreen()
    {
        QWidget window;
        QStringList done;
        WindowKit::whenPainted(&window, {[&] { done << "a"; }, [&] { done << "b"; }});
        // The 50 ms wait while the widget is hidden shows that the steps are held back.
        QTest::qWait(50);
        QVERIFY(done.isEmpty());
        window.show();
        QTRY_COMPARE(done, QStringList({"a", "b"}));
    }

    void aWindowOnTheScreenRunsThemSoon()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList done;
        WindowKit::whenPainted(&window, {[&] { done << "a"; }});
        // Checked right after the call: nothing has run yet, even though the window is already
        // exposed.
        QVERIFY(done.isEmpty()); // from the event loop, not at once
        QTRY_COMPARE(done, QStringList({"a"}));
    }

    // What the first step leaves for the event loop is done before the
    // second step runs.
    void eachStepInATurnOfItsOwn()
    {
        QWidget window;
        window.show();
        QStringList done;
        QObject context;
        WindowKit::whenPainted(&window, {
            [&] {
                // This queued call must run between steps a and b, which shows that b waits for a
                // later turn of the event loop.
                QMetaObject::invokeMethod(&context, [&] { done << "input"; }, Qt::QueuedConnection);
                done << "a";
            },
            [&] { done << "b"; },
        });
        QTRY_COMPARE(done, QStringList({"a", "input", "b"}));
    }

    void stepsOfAWindowThatWentAreDropped()
    {
        QPointer<QWidget> window = new QWidget;
        window->show();
        QStringList done;
        WindowKit::whenPainted(window, {
            [&] {
                done << "a";
                delete window;
            },
            [&] { done << "b"; },
        });
        // QPointer becomes null on delete. The extra 50 ms gives step b time to appear if it were
        // still going to run.
        QTRY_VERIFY(!window);
        QTest::qWait(50);
        QCOMPARE(done, QStringList({"a"}));
    }
};

int main(int argc, char *argv[])
{
    initMain();
    QApplication app(argc, argv);
    WindowKitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windowkit_test.moc"
