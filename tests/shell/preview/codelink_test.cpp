// From the page to its code and back, through the real preview: a Ctrl+click
// at the centre of every element of every page selects the start tag of the
// element there (its own, or for an element the parser made on its own the
// one of the nearest element around it that has one); "Show Code" on the
// preview's context menu does the same, and "Show in Preview" on the
// editor's context menu outlines the element the menu was opened on.
#include "shell/preview/codelink.h"
#include "html/sourcemap.h"
#include "tests/support/mappedpages.h"
#include "tests/support/pageserver.h"

#include <Qsci/qsciscintillabase.h>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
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

    // Types the text at the byte position with the keys, Return for each
    // line break; the preview is left as it is.
    void typeAt(qsizetype position, const QString &text)
    {
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(m_editor, Qt::Key_Return);
            QTest::keyClicks(m_editor, lines[i]);
        }
    }

    // Ctrl+clicks the centre of every element of the page shown, each
    // brought into view first; returns what went wrong. `now` carries a
    // range of the shown source to where it is in the editor's text.
    QStringList clickEach(const Shown &shown, int *clicked, int *themselves,
                          const std::function<SourceMap::Range(SourceMap::Range)> &now = {})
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
            SourceMap::Range expected = expectedTag(shown, hit);
            if (expected.isValid() && now)
                expected = now(expected);
            const SourceMap::Range selected = selection();
            if (answers.first().value(0).toBool() != expected.isValid()
                || (expected.isValid() && selected != expected)) {
                const QByteArray text = m_editor->sourceBytes();
                faults << shown.where(i) + QStringLiteral(": clicked at %1, %2 (%3) selects [%4, %5) \"%6\", not [%7, %8) \"%9\"")
                                               .arg(at.x()).arg(at.y()).arg(shown.where(hit))
                                               .arg(selected.start).arg(selected.end)
                                               .arg(QString::fromUtf8(text.mid(selected.start, selected.length())))
                                               .arg(expected.start).arg(expected.end)
                                               .arg(QString::fromUtf8(text.mid(expected.start, expected.length())));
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

    // The same after typing, with the preview left as it was (Update
    // Preview As You Type is off): two lines at the top of the text, which
    // the page shown does not have, and a comment before a tag in the
    // middle. The click still selects the tag of what was clicked, where
    // that tag is now.
    void clickedAfterTyping_data()
    {
        addPageRows();
    }
    void clickedAfterTyping()
    {
        QFETCH(QByteArray, page);
        Shown shown;
        learnRow(page, &shown);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("mnulivepreview"))->isChecked());
        QSignalSpy loads(m_preview, &QWebEngineView::loadStarted);
        const QString lines = QStringLiteral("<p>Para A</p>\r\n<p>Para B</p>\r\n");
        const QString comment = QStringLiteral("<!-- typed -->");
        const qsizetype middle = shown.tags[shown.tags.size() / 2].start;
        typeAt(middle, comment);
        typeAt(0, lines);
        QCOMPARE(m_editor->sourceBytes(),
                 lines.toUtf8() + shown.source.left(middle) + comment.toUtf8() + shown.source.mid(middle));
        const qsizetype above = lines.toUtf8().size();
        const qsizetype inMiddle = comment.toUtf8().size();
        const auto now = [&](SourceMap::Range r) {
            const qsizetype by = above + (r.start >= middle ? inMiddle : 0);
            return SourceMap::Range{r.start + by, r.end + by};
        };
        int clicked = 0;
        int themselves = 0;
        const QStringList faults = clickEach(shown, &clicked, &themselves, now);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(themselves > 0);
        QCOMPARE(loads.count(), 0);
        QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
    }

    // A click on an element whose start tag was deleted since the preview
    // was loaded selects the tag of the element around it; one on an
    // element of a page since replaced selects nothing.
    void clickedAfterDeleting()
    {
        const QByteArray page = "<html><body style = 'margin: 0'>\r\n"
                                "<div id = 'outer' style = 'height: 300px'><p id = 'inner' style = 'height: 100px'>"
                                "inner</p></div>\r\n</body></html>";
        QVERIFY(show(page));
        QSignalSpy answers(codeLink(), &CodeLink::codeShown);
        const QByteArray inner = "<p id = 'inner' style = 'height: 100px'>";
        const QByteArray outer = "<div id = 'outer' style = 'height: 300px'>";
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(page.indexOf(inner)),
                                static_cast<long>(page.indexOf(inner) + inner.size()));
        QTest::keyClick(m_editor, Qt::Key_Delete);
        QTest::keyClicks(m_editor, QStringLiteral("<p>"));
        const QByteArray edited = m_editor->sourceBytes();
        QCOMPARE(edited, QByteArray(page).replace(inner, "<p>"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
        QVERIFY(clickUntil(Qt::LeftButton, Qt::ControlModifier, QPointF(50, 50), [&] { return !answers.isEmpty(); }));
        QVERIFY(answers.first().value(0).toBool());
        QCOMPARE(selection(), (SourceMap::Range{edited.indexOf(outer), edited.indexOf(outer) + outer.size()}));

        m_editor->SetSourceBytes("<html><body><p>another page</p></body></html>");
        answers.clear();
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
        QVERIFY(clickUntil(Qt::LeftButton, Qt::ControlModifier, QPointF(50, 50), [&] { return !answers.isEmpty(); }));
        QVERIFY(!answers.first().value(0).toBool());
        QCOMPARE(selection(), (SourceMap::Range{0, 0}));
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

    // The preview's context menu offers only what works here, on the page,
    // a link, a picture and a selection: no entry that would save, or open
    // another browser window, for the preview has neither. Each entry
    // offered does what it says.
    void previewMenuOffersWhatWorks_data()
    {
        QTest::addColumn<QString>("target"); // what the menu is opened on
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("the page") << "#plain" << QStringList{"Back", "Forward", "Reload", "Show Code"};
        QTest::newRow("a link") << "#link"
                                << QStringList{"Back", "Forward", "Reload", "Copy link address", "Show Code"};
        QTest::newRow("a picture") << "#picture"
                                   << QStringList{"Back", "Forward", "Reload", "Copy image", "Copy image address",
                                                  "Show Code"};
        QTest::newRow("a selection") << "#chosen" << QStringList{"Copy", "Show Code"};
    }
    void previewMenuOffersWhatWorks()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, entries);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QByteArray pictureUrl = "data:image/png;base64," + png.toBase64();
        const QByteArray linkUrl = "http://127.0.0.1:" + QByteArray::number(m_server.port()) + "/button.html";
        const QByteArray page = "<html><body style = 'margin: 0'>\r\n"
                                "<p id = 'plain' style = 'height: 60px; margin: 0'>plain text</p>\r\n"
                                "<p style = 'margin: 0'><a id = 'link' href = '" + linkUrl + "'>a link</a></p>\r\n"
                                "<p style = 'margin: 0'><img id = 'picture' src = '" + pictureUrl + "'></p>\r\n"
                                "<p id = 'chosen' style = 'margin: 0'>chosen words</p>\r\n</body></html>";
        QVERIFY(show(page));
        const auto openMenu = [&]() -> QMenu * {
            if (target == QLatin1String("#chosen"))
                evaluate(QStringLiteral("window.getSelection().selectAllChildren(document.querySelector('#chosen'))"));
            const QVariantList point =
                evaluate(QStringLiteral("(function (r) { return [r.left + r.width / 2, r.top + r.height / 2]; })"
                                        "(document.querySelector('%1').getBoundingClientRect())").arg(target))
                    .toList();
            if (point.size() != 2)
                return nullptr;
            if (!clickUntil(Qt::RightButton, Qt::NoModifier, QPointF(point[0].toDouble(), point[1].toDouble()),
                            [] { return QApplication::activePopupWidget() != nullptr; }))
                return nullptr;
            return waitForPopup();
        };
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QStringList offered;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                offered << a->text();
        }
        for (const QWebEnginePage::WebAction none :
             {QWebEnginePage::SavePage, QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::DownloadImageToDisk,
              QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::ViewSource})
            QVERIFY2(!menu->actions().contains(m_preview->page()->action(none)), qPrintable(offered.join(", ")));
        QCOMPARE(offered, entries);
        // No separator at either end or twice in a row.
        const QList<QAction *> all = menu->actions();
        QVERIFY(!all.first()->isSeparator() && !all.last()->isSeparator());
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(!(all[i]->isSeparator() && all[i - 1]->isSeparator()));
        menu->close();

        // Each entry, from a menu of its own.
        for (const QString &entry : entries) {
            QMenu *again = openMenu();
            QVERIFY2(again, qPrintable(entry));
            QAction *action = nullptr;
            for (QAction *a : again->actions()) {
                if (a->text() == entry)
                    action = a;
            }
            QVERIFY2(action, qPrintable(entry));
            // The page was loaded once: there is no page to go back or
            // forward to, and the entries say so.
            if (entry == QLatin1String("Back") || entry == QLatin1String("Forward")) {
                QVERIFY2(!action->isEnabled(), qPrintable(entry));
                again->close();
                continue;
            }
            QVERIFY2(action->isEnabled(), qPrintable(entry));
            QClipboard *clipboard = QApplication::clipboard();
            clipboard->clear();
            QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
            QSignalSpy answers(codeLink(), &CodeLink::codeShown);
            action->trigger();
            again->close();
            std::function<bool()> done;
            if (entry == QLatin1String("Reload"))
                done = [&] { return !loads.isEmpty(); };
            else if (entry == QLatin1String("Show Code"))
                done = [&] { return !answers.isEmpty() && answers.first().value(0).toBool(); };
            else if (entry == QLatin1String("Copy"))
                done = [&] { return clipboard->text() == QLatin1String("chosen words"); };
            else if (entry == QLatin1String("Copy link address"))
                done = [&] { return clipboard->text() == QString::fromLatin1(linkUrl); };
            else if (entry == QLatin1String("Copy image address"))
                done = [&] { return clipboard->text() == QString::fromLatin1(pictureUrl); };
            else if (entry == QLatin1String("Copy image"))
                done = [&] { return clipboard->image().size() == picture.size(); };
            QVERIFY2(done, qPrintable(entry));
            QVERIFY2(waitFor(done, 20000), qPrintable(entry));
            if (entry == QLatin1String("Reload"))
                QVERIFY(loads.first().value(0).toBool());
        }
        QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
    }

    // "Show in Preview" on the editor's context menu, opened on a place in
    // the code, outlines the element that holds it and scrolls it into view.
    void showInPreview_data()
    {
        QTest::addColumn<QString>("at");       // the place of the menu, marked by '|' in the page
        QTest::addColumn<QString>("expected"); // the element outlined
        QTest::addColumn<bool>("typedAbove");  // two lines typed at the top of the body since the preview was loaded
        for (const bool typed : {false, true}) {
            const QString after = typed ? QStringLiteral(", after typing above") : QString();
            QTest::newRow(qPrintable("in a start tag" + after)) << "<p id = 'top'|>" << "#top" << typed;
            QTest::newRow(qPrintable("in text far down" + after)) << "fa|r down" << "#far" << typed;
            QTest::newRow(qPrintable("in a nested cell" + after)) << "inn|er cell" << "#inner" << typed;
            QTest::newRow(qPrintable("in an end tag" + after)) << "<|/li>" << "#item" << typed;
            QTest::newRow(qPrintable("in a non-ASCII word" + after)) << "\xc3\xbc|ber" << "#umlaut" << typed;
        }
    }
    void showInPreview()
    {
        QFETCH(QString, at);
        QFETCH(QString, expected);
        QFETCH(bool, typedAbove);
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
        qsizetype position = page.indexOf(QByteArray(marked).replace("|", "")) + marked.indexOf('|');
        QVERIFY(position > 0);
        if (typedAbove) {
            const QString lines = QStringLiteral("<p>Para A</p>\r\n<p>Para B</p>\r\n");
            const qsizetype top = page.indexOf("<p id = 'top'>");
            typeAt(top, lines);
            QCOMPARE(m_editor->sourceBytes(), page.left(top) + lines.toUtf8() + page.mid(top));
            position += lines.toUtf8().size();
        }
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
