// The Home Page Wizard on a page without the main window: this program
// links the wizard and what it builds on, not the editor or the browser
// engine.
#include "shell/kit/menunames.h"
#include "shell/kit/windowkit.h"
#include "tests/support/testhost.h"
#include "wizard/commands.h"

#include <QApplication>
#include <QTest>

class HostedWizardTest : public QObject
{
    Q_OBJECT

private slots:
    // The wizard's first page opens as a window of the page's own window and
    // writes nothing until the user goes on. (A page with text in it would
    // first be asked about; the empty page is not.)
    void startsOnThePagesWindow()
    {
        TestSupport::TestHost host;
        host.window().show();
        const CommandMap::Handlers commands = Wizard::feature().commands;
        QVERIFY(commands.contains(QLatin1String(MenuName::mnucreatehomepage)));
        commands.value(QLatin1String(MenuName::mnucreatehomepage))(host);
        QWidget *first = WindowKit::Registry::instance().find(QStringLiteral("Form11"));
        QVERIFY(first);
        QVERIFY(first->isWindow());
        QCOMPARE(first->parentWidget(), &host.window());
        QVERIFY(host.source.isEmpty());
        first->close();
        QTRY_VERIFY(!WindowKit::Registry::instance().find(QStringLiteral("Form11")));
        QVERIFY(host.source.isEmpty());
        QCOMPARE(host.copiesWritten, 0);
    }
};

QTEST_MAIN(HostedWizardTest)
#include "hostedwizard_test.moc"
