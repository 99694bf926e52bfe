/*
 * Tests movement through a two-page wizard chain. Each page's forward button writes its text block
 * and opens the next page, while Back writes nothing and opens the previous page afresh. Showing a
 * page that is already open returns that same window with its fields intact. twoPages builds the
 * chain once; each row gives the window, its forward button and target, its back button and
 * target, and an opener for a text block window of a fixed kind.
 */
#include "snippets/textblockwindow.h"
#include "tests/support/controls.h"
#include "wizard/chain.h"

using namespace TestSupport;
using Kind = TextBlockWindow::Kind;

namespace {
QWidget *openText(Kind kind, PageHost &host, SnippetWindow::Links links)
{
    return TextBlockWindow::open(host, kind, std::move(links));
}

// Two text pages, each leading to the other: the second one's "<< Back"
// goes to the first.
const Wizard::Chain &twoPages()
{
    using namespace std::placeholders;
    // std::bind fixes the window kind and passes the host and links on as _1 and _2. Form17 has no
    // back target and Form21 no forward target, so Form21 ends the chain.
    static const Wizard::Chain chain{
        {"Form17", "Set Text", "", Wizard::PageKind::Builder, {"cmdaddtext", "Done, Continue >>"}, "Form21",
         {"Command1", "<< Back"}, "", std::bind(openText, Kind::WizardText, _1, _2)},
        {"Form21", "Set Caption", "", Wizard::PageKind::Builder, {"cmdaddtext", "Done, Continue >>"}, "",
         {"Command1", "<< Back"}, "Form17", std::bind(openText, Kind::WizardCaption, _1, _2)},
    };
    return chain;
}
} // namespace

class ChainTest : public EditorTestCase
{
    Q_OBJECT

    void addBlock(const QString &window, const QString &text)
    {
        QWidget *w = openWindow(window);
        QVERIFY2(w, qPrintable(window));
        type(w, QStringLiteral("txttext"), text);
        // cmdaddtext is the forward button named in both chain rows, so clicking it both writes
        // the block and moves on.
        click(w, QStringLiteral("cmdaddtext"));
    }

private slots:

    void forwardThroughTheChain()
    {
        setSource(QStringLiteral("<html>"), 0);
        QWidget *first = Wizard::showPage(*m_window, twoPages(), QStringLiteral("Form17"));
        QCOMPARE(first->objectName(), QStringLiteral("Form17"));
        addBlock(QStringLiteral("Form17"), QStringLiteral("One"));
        // The first page wrote its block at the end, showed the second and
        // closed itself.
        QVERIFY(!openWindow(QStringLiteral("Form17")));
        QVERIFY(openWindow(QStringLiteral("Form21")));
        addBlock(QStringLiteral("Form21"), QStringLiteral("Two"));
        // The last page leads nowhere.
        QVERIFY(!openWindow(QStringLiteral("Form21")));
        QVERIFY(!openWindow(QStringLiteral("Form17")));
        // Both blocks land after <html> even though the caret was set to 0, each with left
        // alignment because no other alignment was chosen.
        QCOMPARE(m_editor->text(),
                 QStringLiteral("<html><p align = 'left'>One</p><p align = 'left'>Two</p>"));
    }

    void backAndForwardAgain()
    {
        setSource(QStringLiteral("<html>"), 0);
        Wizard::showPage(*m_window, twoPages(), QStringLiteral("Form17"));
        addBlock(QStringLiteral("Form17"), QStringLiteral("One"));
        QWidget *second = openWindow(QStringLiteral("Form21"));
        QVERIFY(second);
        // Command1 is Form21's back button in the chain, whose back target is Form17.
        click(second, QStringLiteral("Command1"));
        // Back writes nothing and shows a fresh first page.
        QVERIFY(!openWindow(QStringLiteral("Form21")));
        QWidget *again = openWindow(QStringLiteral("Form17"));
        QVERIFY(again);
        // An empty text field shows that the first page was built anew, not the earlier window
        // brought back.
        QCOMPARE(fieldText(again, QStringLiteral("txttext")), QString());
        addBlock(QStringLiteral("Form17"), QStringLiteral("Again"));
        QVERIFY(openWindow(QStringLiteral("Form21")));
        // The second pass appends behind the first block; going back removed nothing from the
        // source.
        QCOMPARE(m_editor->text(),
                 QStringLiteral("<html><p align = 'left'>One</p><p align = 'left'>Again</p>"));
    }

    void openPageComesForwardAsItIs()
    {
        QWidget *first = Wizard::showPage(*m_window, twoPages(), QStringLiteral("Form17"));
        type(first, QStringLiteral("txttext"), QStringLiteral("Kept"));
        // Showing a page that is already open returns the same widget, so the typed text survives.
        QCOMPARE(Wizard::showPage(*m_window, twoPages(), QStringLiteral("Form17")), first);
        QCOMPARE(fieldText(first, QStringLiteral("txttext")), QStringLiteral("Kept"));
    }
};

int main(int argc, char **argv)
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    ChainTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "chain_test.moc"
