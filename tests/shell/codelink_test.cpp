// From the page to its code and back, through the real preview: a Ctrl+click
// at the centre of every element of every page selects the start tag of the
// element there (its own, or for an element the parser made on its own the
// one of the nearest element around it that has one); "Show Code" on the
// preview's context menu does the same, and "Show in Preview" on the
// editor's context menu outlines the element the menu was opened on.
#include "shell/codelink.h"
#include "shell/sourcemap.h"
#include "tests/shell/mappedpages.h"
#include "tests/support/pageserver.h"

#include <Qsci/qsciscintillabase.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <functional>

using namespace TestSupport;
using namespace MappedPages;

namespace {
// Scrolls the element (window.__all[index]) to the middle of the view.
constexpr char kIntoView[] = R"JS((function (el) {
  if (el.scrollIntoView)
    el.scrollIntoView({block: 'center', inline: 'center'});
  return true;
})(window.__all[%1]))JS";

// The index, in document order, of the element outlined by "Show in
// Preview", whether it is outlined and in view; run in the world the
// program's scripts run in.
constexpr char kOutlined[] = R"JS((function () {
  var shown = window.__tagsmithOutline;
  var el = shown ? shown.element : null;
  if (!el)
    return [-1, false, false];
  var r = el.getBoundingClientRect();
  return [Array.prototype.indexOf.call(document.querySelectorAll('*'), el),
          getComputedStyle(el).outlineStyle === 'solid',
          r.bottom > 0 && r.top < innerHeight && r.right > 0 && r.left < innerWidth];
})())JS";

// The element the browser finds at a point of the viewport, by index in
// window.__all, or -1.
constexpr char kHitAt[] = R"JS((function (hit) {
  var at = hit ? window.__index.get(hit) : undefined;
  return at === undefined ? -1 : at;
})(document.elementFromPoint(%1, %2)))JS";

constexpr char kIndexOf[] = "Array.prototype.indexOf.call(document.querySelectorAll('*'), %1)";
} // namespace

class CodeLinkTest : public MappedPageCase
{
    Q_OBJECT
    PageServer m_server;

    CodeLink *codeLink() const { return m_window->findChild<CodeLink *>(QStringLiteral("codeLink")); }

    // Where a point of the preview lies in the widget the page takes the
    // mouse through.
    QWidget *mouseTarget() const { return m_preview->focusProxy() ? m_preview->focusProxy() : m_preview; }
    QPoint inTarget(QPointF pagePoint) const
    {
        const QPoint inPreview = (pagePoint * m_preview->zoomFactor()).toPoint();
        return mouseTarget()->mapFrom(m_preview, inPreview);
    }

    SourceMap::Range selection() const
    {
        return {m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
    }

    // The start tag a click on the element leads to: its own, or that of the
    // nearest element around it with one; invalid when there is none.
    static SourceMap::Range expectedTag(const Shown &shown, int element)
    {
        for (int e = element; e >= 0; e = shown.parentOf[e]) {
            if (shown.ownTag[e] >= 0)
                return {shown.tags[shown.ownTag[e]].start, shown.tags[shown.ownTag[e]].end};
        }
        return {};
    }

    // Runs a menu the preview opened, at the press of a mouse button.
    // Clicks the page until the click lands. A page from another site comes
    // in a renderer of its own, and on a busy machine the engine may still be
    // handing the browser's input over to it when the page reports loaded.
    bool clickUntil(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pagePoint,
                    const std::function<bool()> &landed)
    {
        for (int tries = 0; tries < 10; ++tries) {
            QTest::mouseClick(mouseTarget(), button, modifiers, inTarget(pagePoint));
            if (waitFor(landed, 2000))
                return true;
        }
        return false;
    }

    QMenu *waitForPopup()
    {
        QMenu *menu = nullptr;
        waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, 20000);
        return menu;
    }

    // Ctrl+clicks the centre of every element of the page shown, each
    // brought into view first; returns what went wrong.
    QStringList clickEach(const Shown &shown, int *clicked, int *themselves)
    {
        evaluate(QStringLiteral("document.querySelectorAll('marquee').forEach(function (m) { m.stop(); })"));
        QSignalSpy answers(codeLink(), &CodeLink::codeShown);

        QStringList faults;
        *clicked = 0;
        *themselves = 0;
        for (qsizetype i = 0; i < shown.elements.size(); ++i) {
            evaluate(QString::fromLatin1(kIntoView).arg(i));
            const QVariant point = evaluate(QString::fromLatin1(kPointOn).arg(i));
            // An element that takes no room on screen cannot be clicked.
            if (point.isNull())
                continue;
            // The mouse comes in whole pixels.
            const QPoint at = (QPointF(point.toList()[0].toDouble(), point.toList()[1].toDouble()) * m_preview->zoomFactor()).toPoint();
            const QPointF inPage = QPointF(at) / m_preview->zoomFactor();
            const int hit = evaluate(QString::fromLatin1(kHitAt).arg(inPage.x()).arg(inPage.y())).toInt();
            if (hit < 0) {
                faults << shown.where(i) + QStringLiteral(": the browser finds nothing at its centre");
                continue;
            }
            ++*clicked;
            *themselves += hit == i;
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
            answers.clear();
            QTest::mouseClick(mouseTarget(), Qt::LeftButton, Qt::ControlModifier, inTarget(inPage));
            if (!waitFor([&] { return !answers.isEmpty(); }, 20000)) {
                faults << shown.where(i) + QStringLiteral(": no answer to the click");
                continue;
            }
            const SourceMap::Range expected = expectedTag(shown, hit);
            const SourceMap::Range selected = selection();
            if (answers.first().value(0).toBool() != expected.isValid()
                || (expected.isValid() && selected != expected)) {
                faults << shown.where(i) + QStringLiteral(": clicked at %1, %2 (%3) selects [%4, %5) \"%6\", not [%7, %8) \"%9\"")
                                               .arg(at.x()).arg(at.y()).arg(shown.where(hit))
                                               .arg(selected.start).arg(selected.end)
                                               .arg(QString::fromUtf8(shown.source.mid(selected.start, selected.length())))
                                               .arg(expected.start).arg(expected.end)
                                               .arg(QString::fromUtf8(shown.source.mid(expected.start, expected.length())));
            }
        }
        return faults;
    }

private slots:
    void initTestCase()
    {
        m_server.add(QStringLiteral("/button.html"),
                     PageServer::reply("200 OK", "Content-Type: text/html\r\n",
                                       "<html><body style = 'margin: 0'><button id = 'b' style = 'width: 200px; height: "
                                       "100px' onclick = \"document.title = 'clicked'\">b</button></body></html>"));
    }

    void everyElementClicked_data()
    {
        addPageRows();
    }
    void everyElementClicked()
    {
        QFETCH(QByteArray, page);
        Shown shown;
        learnRow(page, &shown);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(codeLink());
        int clicked = 0;
        int themselves = 0;
        const QStringList faults = clickEach(shown, &clicked, &themselves);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(themselves > 0);
        qInfo("%d elements clicked, %d of them found at their own centre", clicked, themselves);
        // The clicks went to the program, not to the page: no link followed,
        // no form sent.
        QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
        QCOMPARE(m_editor->sourceBytes(), shown.source);
    }

    // The page's pixels are not the preview's when it is zoomed.
    void zoomedPreview_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("larger") << 1.5;
        QTest::newRow("smaller") << 0.75;
    }
    void zoomedPreview()
    {
        QFETCH(double, zoom);
        Shown shown;
        learn(inProgramPage(tableSnippets() + linkSnippets()), &shown);
        if (QTest::currentTestFailed())
            return;
        m_preview->setZoomFactor(zoom);
        QVERIFY(waitFor([&] { return qAbs(evaluate(QStringLiteral("window.devicePixelRatio")).toDouble() - zoom) < 0.01; }));
        int clicked = 0;
        int themselves = 0;
        const QStringList faults = clickEach(shown, &clicked, &themselves);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(themselves > 0);
    }

    // A click without Ctrl, and any click on a page that is not the preview
    // copy, is the page's own.
    void pageKeepsItsClicks_data()
    {
        QTest::addColumn<bool>("onPreviewCopy");
        QTest::addColumn<bool>("withCtrl");
        QTest::newRow("the preview copy, a plain click") << true << false;
        QTest::newRow("another page, a Ctrl+click") << false << true;
    }
    void pageKeepsItsClicks()
    {
        QFETCH(bool, onPreviewCopy);
        QFETCH(bool, withCtrl);
        const QByteArray button = "<html><body style = 'margin: 0'><button id = 'b' style = 'width: 200px; height: 100px' "
                                  "onclick = \"document.title = 'clicked'\">b</button></body></html>";
        QVERIFY(show(button));
        if (!onPreviewCopy) {
            QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
            m_preview->load(QUrl(QStringLiteral("http://127.0.0.1:%1/button.html").arg(m_server.port())));
            QVERIFY(waitFor([&] { return !finishes.isEmpty(); }, 20000));
        }
        QSignalSpy answers(codeLink(), &CodeLink::codeShown);
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
        QVERIFY(clickUntil(Qt::LeftButton, withCtrl ? Qt::ControlModifier : Qt::NoModifier, QPointF(100, 50),
                           [&] { return m_preview->title() == QLatin1String("clicked"); }));
        QCOMPARE(answers.count(), 0);
        QCOMPARE(selection(), (SourceMap::Range{0, 0}));
    }

    // "Show Code" on the preview's context menu, where the menu was opened.
    void showCodeFromTheMenu()
    {
        const QByteArray page = "<html><body style = 'margin: 0'>\r\n<p id = 'first' style = 'height: 100px'>first</p>\r\n"
                                "<table><tr><td><b style = 'display: block; height: 100px'>in a cell</b></td></tr></table>\r\n"
                                "</body></html>";
        QVERIFY(show(page));
        QSignalSpy answers(codeLink(), &CodeLink::codeShown);
        for (const QByteArray &tag : {QByteArray("<p id = 'first' style = 'height: 100px'>"),
                                      QByteArray("<b style = 'display: block; height: 100px'>")}) {
            const QVariantList point =
                evaluate(QStringLiteral("(function (r) { return [r.left + r.width / 2, r.top + r.height / 2]; })"
                                        "(document.querySelector('%1').getBoundingClientRect())")
                             .arg(tag.startsWith("<p") ? QStringLiteral("#first") : QStringLiteral("b")))
                    .toList();
            QCOMPARE(point.size(), 2);
            answers.clear();
            QTest::mouseClick(mouseTarget(), Qt::RightButton, Qt::NoModifier,
                              inTarget(QPointF(point[0].toDouble(), point[1].toDouble())));
            QMenu *menu = waitForPopup();
            QVERIFY(menu);
            auto *showCode = menu->findChild<QAction *>(QStringLiteral("showCode"));
            QVERIFY(showCode);
            QCOMPARE(showCode->text(), QStringLiteral("Show Code"));
            showCode->trigger();
            menu->close();
            QVERIFY(waitFor([&] { return !answers.isEmpty(); }, 20000));
            QCOMPARE(selection(), (SourceMap::Range{page.indexOf(tag), page.indexOf(tag) + tag.size()}));
        }

        // Another page has no code here.
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        m_preview->load(QUrl(QStringLiteral("http://127.0.0.1:%1/button.html").arg(m_server.port())));
        QVERIFY(waitFor([&] { return !finishes.isEmpty(); }, 20000));
        QVERIFY(clickUntil(Qt::RightButton, Qt::NoModifier, QPointF(100, 50),
                           [] { return QApplication::activePopupWidget() != nullptr; }));
        QMenu *menu = waitForPopup();
        QVERIFY(menu);
        QVERIFY(!menu->findChild<QAction *>(QStringLiteral("showCode")));
        menu->close();
    }

    // "Show in Preview" on the editor's context menu, opened on a place in
    // the code, outlines the element that holds it and scrolls it into view.
    void showInPreview_data()
    {
        QTest::addColumn<QString>("at");       // the place of the menu, marked by '|' in the page
        QTest::addColumn<QString>("expected"); // the element outlined
        QTest::newRow("in a start tag") << "<p id = 'top'|>" << "#top";
        QTest::newRow("in text far down") << "fa|r down" << "#far";
        QTest::newRow("in a nested cell") << "inn|er cell" << "#inner";
        QTest::newRow("in an end tag") << "<|/li>" << "#item";
        QTest::newRow("in a non-ASCII word") << "\xc3\xbc|ber" << "#umlaut";
    }
    void showInPreview()
    {
        QFETCH(QString, at);
        QFETCH(QString, expected);
        const QByteArray page = crlf("<html><head><title>t</title></head><body>\n"
                                     "<p id = 'top'>top</p>\n"
                                     "<div style = 'height: 3000px'>tall</div>\n"
                                     "<table><tr><td><table><tr><td id = 'inner'>inner cell</td></tr></table></td></tr></table>\n"
                                     "<ul><li id = 'item'>item</li></ul>\n"
                                     "<p id = 'umlaut'>\xc3\xbc" "ber</p>\n"
                                     "<p id = 'far'>far down</p>\n"
                                     "</body></html>");
        QVERIFY(show(page));
        const QByteArray marked = at.toUtf8();
        const qsizetype position = page.indexOf(QByteArray(marked).replace("|", "")) + marked.indexOf('|');
        QVERIFY(position > 0);
        std::unique_ptr<QMenu> menu(m_editor->contextMenuFor(position));
        auto *show = menu->findChild<QAction *>(QStringLiteral("showInPreview"));
        QVERIFY(show);
        QCOMPARE(show->text(), QStringLiteral("Show in Preview"));
        QVERIFY(show->isEnabled());
        show->trigger();
        const int expectedIndex =
            evaluate(QString::fromLatin1(kIndexOf).arg(QStringLiteral("document.querySelector('%1')").arg(expected))).toInt();
        QVERIFY(expectedIndex >= 0);
        QVariantList outlined;
        const bool shownThere = waitFor(
            [&] {
                outlined = evaluate(QString::fromLatin1(kOutlined), QWebEngineScript::ApplicationWorld).toList();
                return outlined.value(0).toInt() == expectedIndex && outlined.value(2).toBool();
            },
            5000);
        QVERIFY2(shownThere, qPrintable(QStringLiteral("outlined %1, not %2").arg(outlined.value(0).toInt()).arg(expectedIndex)));
        QVERIFY(outlined[1].toBool());
    }

    // With another page in the preview, the entry is there but greyed.
    void showInPreviewWhileElsewhere()
    {
        QVERIFY(show("<html><p>mine</p></html>"));
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        m_preview->load(QUrl(QStringLiteral("http://127.0.0.1:%1/button.html").arg(m_server.port())));
        QVERIFY(waitFor([&] { return !finishes.isEmpty(); }, 20000));
        std::unique_ptr<QMenu> menu(m_editor->contextMenuFor(10));
        auto *show = menu->findChild<QAction *>(QStringLiteral("showInPreview"));
        QVERIFY(show);
        QVERIFY(!show->isEnabled());
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    CodeLinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "codelink_test.moc"
