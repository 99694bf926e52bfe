// The preview keeps its place when it shows the same page anew, whoever asks
// for it, and shows nothing else meanwhile; a shorter page ends as far down
// as it goes; another page starts at its top.
#include "shell/preview/livepreview.h"
#include "shell/preview/previewplace.h"
#include "tests/support/controls.h"
#include "tests/support/pageserver.h"

#include <QAction>
#include <QElapsedTimer>
#include <Qsci/qsciscintillabase.h>
#include <QImage>
#include <QSignalSpy>
#include <QWebEnginePage>

using namespace TestSupport;

namespace {
constexpr int kBandHeight = 100;
constexpr int kPageWidth = 3000;
constexpr int kTolerance = 20;

// A page of coloured bands, one below the other, wider than the preview:
// the colour in a spot tells how far down the page is scrolled there.
QByteArray bandedPage(int bands)
{
    QByteArray page = "<html><body style = 'margin: 0'><div style = 'width: " + QByteArray::number(kPageWidth) + "px'>\r\n";
    for (int i = 0; i < bands; ++i) {
        page += "<div style = 'height: " + QByteArray::number(kBandHeight) + "px; background: rgb(" + QByteArray::number(i % 256)
              + ", 100, " + QByteArray::number(i / 256 * 50) + ")'>" + QByteArray::number(i) + "</div>\r\n";
    }
    return page + "</div></body></html><!-- the end -->";
}

// The band a colour belongs to, or -1 for none (white: nothing drawn).
int bandOf(const QColor &c)
{
    if (c.green() != 100)
        return -1;
    return c.red() + c.blue() / 50 * 256;
}

struct Place
{
    int x = -1;
    int y = -1;
    int maxX = -1;
    int maxY = -1;
};
} // namespace

class PreviewPlaceTest : public EditorTestCase
{
    Q_OBJECT
    PageServer m_server;

    QUrl served() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/banded.html").arg(m_server.port())); }

    QVariant evaluate(const QString &script)
    {
        QVariant value;
        bool answered = false;
        m_preview->page()->runJavaScript(script, [&](const QVariant &v) {
            value = v;
            answered = true;
        });
        waitFor([&] { return answered; }, 20000);
        return value;
    }

    Place place()
    {
        const QVariantList v =
            evaluate(QStringLiteral("(function () { var r = document.scrollingElement;"
                                    " return [scrollX, scrollY, r.scrollWidth - r.clientWidth, r.scrollHeight - r.clientHeight]; })()"))
                .toList();
        if (v.size() != 4)
            return {};
        return {qRound(v[0].toDouble()), qRound(v[1].toDouble()), qRound(v[2].toDouble()), qRound(v[3].toDouble())};
    }

    void scrollTo(int x, int y)
    {
        evaluate(QStringLiteral("window.scrollTo(%1, %2)").arg(x).arg(y));
        QVERIFY(waitFor([&] {
            const Place p = place();
            return p.x == x && p.y == y;
        }));
    }

    // Waits until a load that began has finished and the preview shows its
    // own picture again.
    void waitUntilShown(QSignalSpy &finishes)
    {
        QVERIFY(waitFor([&] { return !finishes.isEmpty(); }, 20000));
        QVERIFY(finishes.last().value(0).toBool());
        QVERIFY(waitFor([&] { return !m_preview->place()->isHolding(); }, 20000));
    }

    void showSource(const QByteArray &page)
    {
        m_editor->SetSourceBytes(page);
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        click(m_window.get(), QStringLiteral("cmdrefresh"));
        waitUntilShown(finishes);
    }

    // The page shown anew as one of the program's ways does it.
    void showAnew(const QString &how)
    {
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        if (how == QLatin1String("refresh button")) {
            click(m_window.get(), QStringLiteral("cmdrefresh"));
        } else if (how == QLatin1String("a window's refresh")) {
            m_window->RefreshPreview();
        } else if (how == QLatin1String("a window's reload")) {
            m_window->ReloadShownPage();
        } else if (how == QLatin1String("a live update")) {
            // A key typed in the closing comment, the page's look unchanged.
            m_editor->setFocus();
            m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(m_editor->sourceSize() - 4));
            QTest::keyClick(m_editor, Qt::Key_X);
        } else {
            QFAIL(qPrintable(how));
        }
        waitUntilShown(finishes);
    }

private slots:
    void initTestCase()
    {
        m_server.add(QStringLiteral("/banded.html"),
                     PageServer::reply("200 OK", "Content-Type: text/html\r\nCache-Control: no-store\r\n", bandedPage(200)));
    }

    // Scrolled to the middle of a long, wide page, the preview stays there
    // however often it shows the page anew.
    void keepsPlace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("webPage"); // a page of a site rather than the preview copy
        QTest::addColumn<int>("times");
        QTest::newRow("refresh button") << "refresh button" << false << 100;
        QTest::newRow("a window's refresh") << "a window's refresh" << false << 10;
        QTest::newRow("a window's reload") << "a window's reload" << false << 10;
        QTest::newRow("a live update") << "a live update" << false << 10;
        QTest::newRow("a web page reloaded") << "a window's reload" << true << 10;
    }
    void keepsPlace()
    {
        QFETCH(QString, how);
        QFETCH(bool, webPage);
        QFETCH(int, times);
        if (how == QLatin1String("a live update"))
            trigger(QStringLiteral("mnulivepreview"));
        showSource(bandedPage(200));
        if (webPage) {
            QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
            m_preview->load(served());
            waitUntilShown(finishes);
        }
        const Place top = place();
        QVERIFY(top.maxX > 0 && top.maxY > 0);
        const int x = top.maxX / 2;
        const int y = top.maxY / 2;
        scrollTo(x, y);
        for (int i = 0; i < times; ++i) {
            showAnew(how);
            const Place now = place();
            QVERIFY2(qAbs(now.x - x) <= kTolerance && qAbs(now.y - y) <= kTolerance,
                     qPrintable(QStringLiteral("time %1: at %2, %3, not %4, %5").arg(i).arg(now.x).arg(now.y).arg(x).arg(y)));
        }
        QCOMPARE(m_preview->url(), webPage ? served() : Preview::previewCopyUrl());
    }

    // While the page is shown anew, the preview shows the page where it
    // was: never its top, nor an empty picture.
    void nothingElseMeanwhile()
    {
        showSource(bandedPage(200));
        const QPoint spot(m_preview->width() / 2, m_preview->height() / 2);
        // The spot in the middle of a band halfway down.
        const int band = 100;
        scrollTo(place().maxX / 2, band * kBandHeight + kBandHeight / 2 - spot.y());
        const auto shownBand = [&] { return bandOf(m_preview->grab().toImage().pixelColor(spot)); };
        QVERIFY(waitFor([&] { return shownBand() == band; }));
        int judged = 0;
        for (int i = 0; i < 20; ++i) {
            QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
            // The old picture stays kLongestHoldMs at the most: a refresh
            // that a busy machine makes slower than that may show the top
            // for a moment, by design, and is not judged.
            QElapsedTimer refresh;
            qint64 loadedAfter = -1;
            const auto noteLoaded = connect(m_preview, &QWebEngineView::loadFinished, this,
                                            [&] { loadedAfter = refresh.elapsed(); });
            refresh.start();
            click(m_window.get(), QStringLiteral("cmdrefresh"));
            QStringList others;
            const auto look = [&] {
                const int now = shownBand();
                if (now != band)
                    others << QString::number(now);
                return !finishes.isEmpty() && !m_preview->place()->isHolding();
            };
            QVERIFY(waitFor(look, 20000));
            // And once it is over.
            QTest::qWait(50);
            look();
            disconnect(noteLoaded);
            if (loadedAfter < 0 || loadedAfter >= PreviewPlace::kLongestHoldMs / 2)
                continue;
            ++judged;
            QVERIFY2(others.isEmpty(), qPrintable(QStringLiteral("refresh %1 showed bands %2").arg(i).arg(others.join(' '))));
        }
        if (judged == 0)
            QSKIP("Every refresh took longer than half the hold's limit: the machine is too busy to judge.");
    }

    // A page that got shorter than the place scrolled to ends as far down
    // as it goes, across as before.
    void shortenedPageEndsAtItsEnd()
    {
        showSource(bandedPage(200));
        const Place before = place();
        scrollTo(before.maxX / 2, before.maxY - 300);
        m_editor->SetSourceBytes(bandedPage(60));
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        click(m_window.get(), QStringLiteral("cmdrefresh"));
        waitUntilShown(finishes);
        const Place after = place();
        QVERIFY(after.maxY < before.maxY - 300);
        QCOMPARE(after.y, after.maxY);
        QVERIFY(qAbs(after.x - before.maxX / 2) <= kTolerance);
    }

    // The window may close at any moment of it: the page's answers that
    // were still to come are let go with it.
    void windowClosesMeanwhile_data()
    {
        QTest::addColumn<int>("after"); // 0: as the refresh begins, 1: as the page has loaded
        QTest::newRow("as the refresh begins") << 0;
        QTest::newRow("as the page has loaded") << 1;
    }
    void windowClosesMeanwhile()
    {
        QFETCH(int, after);
        showSource(bandedPage(200));
        scrollTo(0, 1000);
        bool loaded = false;
        connect(m_preview, &QWebEngineView::loadFinished, this, [&] { loaded = true; });
        click(m_window.get(), QStringLiteral("cmdrefresh"));
        QVERIFY(m_preview->place()->isHolding());
        if (after == 1)
            QVERIFY(waitFor([&] { return loaded; }, 20000));
        reopenWindow();
        showSource(bandedPage(10));
        QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
    }

    // Going to another page starts it at its top, as a browser does.
    void anotherPageStartsAtTop_data()
    {
        QTest::addColumn<bool>("fromPreviewCopy");
        QTest::newRow("from the preview copy to a web page") << true;
        QTest::newRow("from a web page to the preview copy") << false;
    }
    void anotherPageStartsAtTop()
    {
        QFETCH(bool, fromPreviewCopy);
        showSource(bandedPage(200));
        if (!fromPreviewCopy) {
            QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
            m_preview->load(served());
            waitUntilShown(finishes);
        }
        const Place top = place();
        scrollTo(top.maxX / 2, top.maxY / 2);
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        if (fromPreviewCopy)
            m_preview->load(served());
        else
            click(m_window.get(), QStringLiteral("cmdrefresh"));
        waitUntilShown(finishes);
        QCOMPARE(m_preview->url(), fromPreviewCopy ? served() : Preview::previewCopyUrl());
        const Place now = place();
        QCOMPARE(now.x, 0);
        QCOMPARE(now.y, 0);
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    PreviewPlaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "previewplace_test.moc"
