// The three files that ship beside the program: the reference page, the tips
// and the agreement text, checked against the program they describe.
#include "info/agreementwindow.h"
#include "info/tipwindow.h"
#include "shell/commandmap.h"
#include "shell/mainwindow.h"
#include "shell/files/programfolder.h"
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace TestSupport;

namespace {
// A caption as the user reads it: without the access key mark and without
// the blanks around it.
QString readable(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

void collectCaptions(const QList<QAction *> &actions, QStringList *out)
{
    for (QAction *action : actions) {
        // The recent pages' entries stand ready, hidden, until pages are
        // opened; they are the user's files, not commands. A separator
        // says nothing.
        if (!action->isVisible() || action->isSeparator())
            continue;
        *out << readable(action->text());
        if (action->menu())
            collectCaptions(action->menu()->actions(), out);
    }
}

// The texts of the page's <span class="..."> elements of that class.
QStringList spans(const QString &page, const QString &cssClass)
{
    QStringList found;
    const QRegularExpression span(QStringLiteral("<span class=\"%1\">([^<]*)</span>").arg(cssClass));
    for (const QRegularExpressionMatch &m : span.globalMatch(page))
        found << m.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return found;
}
} // namespace

class ShippedFilesTest : public EditorTestCase
{
    Q_OBJECT

    QString shipped(const QString &name) const { return QString::fromUtf8(m_folder->read(name)); }

private slots:
    // Every menu caption the page names is one of the menu tree, and every
    // entry of the tree is explained in the page.
    void referenceNamesTheRealMenus()
    {
        QStringList menuTree;
        collectCaptions(m_window->menuBar()->actions(), &menuTree);
        QVERIFY(menuTree.size() > 40);
        const QString page = shipped(QStringLiteral("Tagsmith Reference.html"));
        const QStringList named = spans(page, QStringLiteral("menu"));
        QVERIFY(!named.isEmpty());
        for (const QString &caption : named)
            QVERIFY2(menuTree.contains(caption), qPrintable(QStringLiteral("not in the menus: ") + caption));
        for (const QString &caption : menuTree)
            QVERIFY2(named.contains(caption), qPrintable(QStringLiteral("not explained: ") + caption));
    }

    void referenceNamesTheRealToolbar()
    {
        QStringList toolTips;
        for (const CommandMap::ToolbarButton &button : CommandMap::toolbarButtons())
            toolTips << button.toolTip;
        const QString page = shipped(QStringLiteral("Tagsmith Reference.html"));
        const QStringList named = spans(page, QStringLiteral("tool"));
        QCOMPARE(QSet<QString>(named.begin(), named.end()), QSet<QString>(toolTips.begin(), toolTips.end()));
        const auto *refresh = m_window->findChild<QPushButton *>(QStringLiteral("cmdrefresh"));
        QVERIFY(page.contains(refresh->text()));
    }

    // The page fits the welcome window's browser without sideways
    // scrolling.
    void referenceFitsTheWelcomeWindow()
    {
        m_window->reference();
        QWidget *welcome = WindowKit::Registry::instance().find(QStringLiteral("frmReference"));
        QVERIFY(welcome);
        auto *browser = welcome->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
        QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
        browser->reload();
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.first().first().toBool());
        QVariant overflow;
        browser->page()->runJavaScript(
            QStringLiteral("document.documentElement.scrollWidth - document.documentElement.clientWidth"),
            [&overflow](const QVariant &v) { overflow = v; });
        QTRY_VERIFY_WITH_TIMEOUT(overflow.isValid(), 10000);
        QCOMPARE(overflow.toInt(), 0);
        QCOMPARE(browser->title(), QStringLiteral("Tagsmith Reference"));
    }

    // At least thirty tips, none empty or repeated, each fitting the tip area.
    void tips()
    {
        const QByteArray bytes = m_folder->read(ShippedFile::Tips);
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList tips = QString::fromUtf8(bytes.chopped(2)).split(QStringLiteral("\r\n"));
        QVERIFY2(tips.size() >= 30, qPrintable(QString::number(tips.size())));
        QCOMPARE(QSet<QString>(tips.begin(), tips.end()).size(), tips.size());
        QVERIFY(TipWindow::open(*m_window));
        auto *label =
            WindowKit::Registry::instance().find(TipWindow::name)->findChild<QLabel *>(QStringLiteral("lblTipText"));
        const QRect area(QPoint(0, 0), WindowKit::twipsSize(3255, 1635));
        for (const QString &tip : tips) {
            QVERIFY(!tip.trimmed().isEmpty());
            QVERIFY2(!tip.contains(QLatin1Char('\n')) && !tip.contains(QLatin1Char('\r')), qPrintable(tip));
            const QRect needed = label->fontMetrics().boundingRect(area, Qt::TextWordWrap, tip);
            QVERIFY2(needed.height() <= area.height() && needed.width() <= area.width(), qPrintable(tip));
        }
    }

    // The agreement text reads in its box without sideways scrolling.
    void agreementFitsItsBox()
    {
        QVERIFY(AgreementWindow::open(*m_window));
        auto *box = WindowKit::Registry::instance()
                        .find(AgreementWindow::name)
                        ->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
        QVERIFY(box->toPlainText().size() > 100);
        QVERIFY(!box->toPlainText().startsWith(QStringLiteral("The agreement text could not be read")));
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    ShippedFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shippedfiles_test.moc"
