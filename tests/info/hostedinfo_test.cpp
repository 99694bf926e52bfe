// The information windows on a page without the main window: this program
// links them and what they build on, not the editor or the browser engine.
#include "info/aboutwindow.h"
#include "info/commands.h"
#include "shell/kit/menunames.h"
#include "shell/kit/windowkit.h"
#include "tests/support/testhost.h"

#include <QApplication>
#include <QTest>

class HostedInfoTest : public QObject
{
    Q_OBJECT

private slots:
    // The about box opens as a window of the page's own window, once however
    // often it is asked for, and writes nothing into the page.
    void aboutBelongsToThePagesWindow()
    {
        TestSupport::TestHost host;
        host.window().show();
        const CommandMap::Handlers commands = Info::feature().commands;
        QVERIFY(commands.contains(QLatin1String(MenuName::mnuaboutprogram)));
        commands.value(QLatin1String(MenuName::mnuaboutprogram))(host);
        QWidget *about = WindowKit::Registry::instance().find(AboutWindow::name);
        QVERIFY(about);
        QVERIFY(about->isWindow());
        QCOMPARE(about->parentWidget(), &host.window());
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tagsmith"));
        commands.value(QLatin1String(MenuName::mnuaboutprogram))(host);
        QCOMPARE(WindowKit::Registry::instance().find(AboutWindow::name), about);
        QVERIFY(host.source.isEmpty());
        QCOMPARE(host.copiesWritten, 0);
        about->close();
    }
};

QTEST_MAIN(HostedInfoTest)
#include "hostedinfo_test.moc"
