// The snippet windows on a page without the main window: this program
// links the snippet windows, the generators and the window kit only, so it
// also shows that they build without the editor and the browser engine.
#include "shell/kit/menunames.h"
#include "shell/kit/windowkit.h"
#include "snippets/commands.h"
#include "tests/support/testhost.h"

#include <QApplication>
#include <QTest>

using TestSupport::TestHost;

class HostedSnippetsTest : public QObject
{
    Q_OBJECT

    static void run(TestHost &host, const char *entry)
    {
        const CommandMap::Handlers commands = Snippets::feature().commands;
        QVERIFY2(commands.contains(QLatin1String(entry)), entry);
        commands.value(QLatin1String(entry))(host);
    }

private slots:
    // A window opens as a window of the page's own window, once however
    // often its entry is chosen, and writes nothing before its button.
    void windowsBelongToThePagesWindow_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Add Text") << QByteArray(MenuName::mnuaddtext) << "Form2" << "Add Text";
        QTest::newRow("numbered list") << QByteArray(MenuName::mnubullet) << "Form33" << "Nubered List";
        QTest::newRow("bullet list") << QByteArray(MenuName::mnuimplement) << "Form34" << "Bullet List";
        QTest::newRow("link") << QByteArray(MenuName::mnuaddlink) << "Form8" << "Link Creator";
        QTest::newRow("e-mail link") << QByteArray(MenuName::mnucreateemail) << "Form9" << "E-mail Link Creator";
    }
    void windowsBelongToThePagesWindow()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        TestHost host;
        host.window().show();
        host.source = QStringLiteral("<html></html>");
        run(host, entry.constData());
        QWidget *w = WindowKit::Registry::instance().find(window);
        QVERIFY(w);
        QVERIFY(w->isWindow());
        QCOMPARE(w->parentWidget(), &host.window());
        QCOMPARE(w->windowTitle(), caption);
        run(host, entry.constData());
        QCOMPARE(WindowKit::Registry::instance().find(window), w);
        QCOMPARE(host.source, QStringLiteral("<html></html>"));
        QCOMPARE(host.copiesWritten, 0);
        w->close();
        QTRY_VERIFY(!WindowKit::Registry::instance().find(window));
    }

    // An insert without a window goes in at the caret, and the preview is
    // refreshed or reloaded as the entry says.
    void insertsAtTheCaret_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<int>("reloads");
        QTest::newRow("Normal Break") << QByteArray(MenuName::mnunb) << "<p>ab<br></p>" << 1 << 0;
        QTest::newRow("horizontal line") << QByteArray(MenuName::mnuaddHline) << "<p>ab<hr></p>" << 0 << 1;
    }
    void insertsAtTheCaret()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, expected);
        QFETCH(int, refreshes);
        QFETCH(int, reloads);
        TestHost host;
        host.source = QStringLiteral("<p>ab</p>");
        host.caret = 5;
        run(host, entry.constData());
        QCOMPARE(host.source, expected);
        QCOMPARE(host.copiesWritten, 1);
        QCOMPARE(host.refreshes, refreshes);
        QCOMPARE(host.reloads, reloads);
    }
};

QTEST_MAIN(HostedSnippetsTest)
#include "hostedsnippets_test.moc"
