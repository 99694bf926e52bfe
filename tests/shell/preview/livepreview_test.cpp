// "Update Preview As You Type": off, typing leaves the preview as it is; on,
// the preview shows the new text once typing pauses, one load after a burst
// of keys and never two at once, and never while it shows another page.
#include "shell/preview/livepreview.h"
#include "shell/preview/previewplace.h"
#include "tests/support/controls.h"
#include "tests/support/pageserver.h"
#include "tests/support/scriptdialogs.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QWebEnginePage>

using namespace TestSupport;

namespace {
// A 1x1 GIF.
QByteArray dotGif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
}
} // namespace

class LivePreviewTest : public EditorTestCase
{
    Q_OBJECT
    PageServer m_server;
    // Requests for the held picture, unanswered while m_holdPicture is set:
    // a page that shows it is loading until they are answered.
    QList<QPointer<QTcpSocket>> m_held;
    bool m_holdPicture = false;

    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }

    QAction *entry() const { return m_window->findChild<QAction *>(QStringLiteral("mnulivepreview")); }

    // Shows the text in the preview as the refresh button does.
    void showSource(const QString &text)
    {
        setSource(text, int(text.indexOf(QLatin1String("</p>"))));
        QSignalSpy loads(m_preview, &QWebEngineView::loadFinished);
        click(m_window.get(), QStringLiteral("cmdrefresh"));
        QVERIFY(previewRefreshed(m_preview, loads));
        QVERIFY(waitFor([&] { return !m_preview->place()->isHolding(); }));
    }

    // The text of the page the preview shows.
    QString shownText()
    {
        QString text = QStringLiteral("<no answer>");
        bool answered = false;
        m_preview->page()->runJavaScript(QStringLiteral("document.body ? document.body.textContent : ''"),
                                         [&](const QVariant &v) {
                                             text = v.toString();
                                             answered = true;
                                         });
        waitFor([&] { return answered; }, 20000);
        // The line break the preview copy ends with is text after the page.
        return text.trimmed();
    }

    void typeInEditor(const QString &keys)
    {
        m_editor->setFocus();
        QTest::keyClicks(m_editor, keys);
    }

    void answerHeldPictures()
    {
        m_holdPicture = false;
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_held)) {
            if (socket) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nCache-Control: no-store\r\nContent-Length: "
                              + QByteArray::number(dotGif().size()) + "\r\nConnection: close\r\n\r\n" + dotGif());
                socket->disconnectFromHost();
            }
        }
        m_held.clear();
    }

private slots:
    void initTestCase()
    {
        m_server.add(QStringLiteral("/elsewhere.html"),
                     PageServer::reply("200 OK", "Content-Type: text/html\r\n", "<html><p>elsewhere</p></html>"));
        m_server.add(QStringLiteral("/seen.gif"), PageServer::reply("200 OK",
                                                                    "Content-Type: image/gif\r\nCache-Control: no-store\r\n",
                                                                    dotGif()));
        m_server.add(QStringLiteral("/held.gif"), [this](QTcpSocket *socket, const QByteArray &) {
            m_held << QPointer<QTcpSocket>(socket);
            if (!m_holdPicture)
                answerHeldPictures();
        });
    }

    void init()
    {
        EditorTestCase::init();
        m_holdPicture = false;
        m_held.clear();
    }

    // Off, as it is until the user turns it on: typing writes the preview
    // copy and nothing more.
    void offLeavesThePreviewAlone()
    {
        QVERIFY(entry());
        QVERIFY(entry()->isCheckable());
        QVERIFY(!entry()->isChecked());
        showSource(QStringLiteral("<html><p>shown</p></html>"));
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        typeInEditor(QStringLiteral(" typed"));
        QCOMPARE(previewCopy(), QByteArray("<html><p>shown typed</p></html>\r\n"));
        QTest::qWait(LivePreview::kPauseMs);
        QVERIFY(previewLeftAlone(starts));
        QCOMPARE(shownText(), QStringLiteral("shown"));
    }

    // On: a burst of keys, some with short pauses between them, makes one
    // load once the typing pauses, and the preview shows all of it.
    void onFollowsTyping_data()
    {
        QTest::addColumn<QStringList>("bursts"); // typed one after another
        QTest::addColumn<int>("pauseBetween");   // ms between bursts, shorter than the pause
        QTest::newRow("one burst") << QStringList{" and more"} << 0;
        QTest::newRow("keys with short pauses") << QStringList{" a", "n", "d", " ", "m", "o", "r", "e"}
                                                << LivePreview::kPauseMs / 3;
    }
    void onFollowsTyping()
    {
        QFETCH(QStringList, bursts);
        QFETCH(int, pauseBetween);
        showSource(QStringLiteral("<html><p>shown</p></html>"));
        trigger(QStringLiteral("mnulivepreview"));
        QVERIFY(entry()->isChecked());

        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        for (const QString &keys : bursts) {
            typeInEditor(keys);
            QTest::qWait(pauseBetween);
            QCOMPARE(starts.count(), 0);
        }
        QVERIFY(waitFor([&] { return finishes.count() == 1; }, 20000));
        QVERIFY(finishes.last().value(0).toBool());
        QCOMPARE(m_preview->url(), Preview::previewCopyUrl());
        QCOMPARE(shownText(), QStringLiteral("shown and more"));
        // And nothing more once it is shown.
        starts.clear();
        QTest::qWait(LivePreview::kPauseMs);
        QVERIFY(previewLeftAlone(starts));
    }

    // Text typed while a load is in flight waits for it, then one more load
    // shows the latest text.
    void latestTextWins()
    {
        showSource(QStringLiteral("<html><img src = '%1/held.gif'><p>first</p></html>").arg(site()));
        trigger(QStringLiteral("mnulivepreview"));
        m_holdPicture = true;

        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        typeInEditor(QStringLiteral(" second"));
        // The update begins and waits for the picture.
        QVERIFY(waitFor([&] { return !m_held.isEmpty(); }, 20000));
        QCOMPARE(starts.count(), 1);
        QCOMPARE(finishes.count(), 0);

        typeInEditor(QStringLiteral(" third"));
        QTest::qWait(LivePreview::kPauseMs * 2);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(finishes.count(), 0);

        answerHeldPictures();
        QVERIFY(waitFor([&] { return finishes.count() == 2; }, 20000));
        QCOMPARE(starts.count(), 2);
        QCOMPARE(shownText(), QStringLiteral("first second third"));
        QTest::qWait(LivePreview::kPauseMs);
        QCOMPARE(starts.count(), 2);
    }

    // A load that does not end holds the update back for a while, not for
    // ever: then the latest text comes in a page made anew.
    void longLoadReplaced_data()
    {
        QTest::addColumn<QString>("held");   // what holds the load, written at the page's end
        QTest::addColumn<QString>("after");  // the page as the user goes on writing it
        QTest::addColumn<QString>("sign");   // what the server is asked for once the held page is read
        QTest::newRow("a picture its server never sends")
            << "<img src = '%SITE%/held.gif'>" << "<html><p>first second</p></html><img src = '%SITE%/held.gif'>"
            << "/held.gif";
        // The picture, sent at once, comes before the script holds the page.
        QTest::newRow("a script that never ends")
            << "<img src = '%SITE%/seen.gif'><script>for (;;) {}</script>" << "<html><p>first second</p></html>"
            << "/seen.gif";
    }
    void longLoadReplaced()
    {
        QFETCH(QString, held);
        QFETCH(QString, after);
        QFETCH(QString, sign);
        held.replace(QStringLiteral("%SITE%"), site());
        after.replace(QStringLiteral("%SITE%"), site());
        showSource(QStringLiteral("<html><p>first</p></html>"));
        trigger(QStringLiteral("mnulivepreview"));
        m_holdPicture = true;

        const QPointer<QWebEnginePage> heldPage = m_preview->page();
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        // Timed from the moment the browser starts its own clock.
        QElapsedTimer inFlight;
        const QMetaObject::Connection timing =
            connect(m_preview, &QWebEngineView::loadStarted, this, [&] { inFlight.start(); });
        const int signsBefore = m_server.hits(sign);
        m_editor->setCaretSelection(m_editor->sourceSize(), 0);
        m_editor->InsertAtCaret(held);
        QVERIFY(waitFor([&] { return starts.count() == 1; }, 20000));
        disconnect(timing);
        // The load has read the held page, not one the next change wrote
        // over it meanwhile: a page read after that would not be held.
        QVERIFY(waitFor([&] { return m_server.hits(sign) > signsBefore; }, 20000));

        m_editor->SetSourceText(after);
        QVERIFY(waitFor([&] { return m_preview->page() != heldPage; }, Preview::kStuckLoadMs + 20000));
        QVERIFY(inFlight.elapsed() >= Preview::kStuckLoadMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(), QStringLiteral("first second"), 20000);
        answerHeldPictures();
    }

    // A page whose script opens a dialog, shown anew at every pause in the
    // typing: the dialogs leave the keyboard to the editor, the second one
    // offers to stop them, and stopped they stay so while the user types.
    // The refresh button loads the page anew, and its dialogs come again.
    void dialogsWhileTyping()
    {
        showSource(QStringLiteral("<html><p>shown</p></html>"));
        trigger(QStringLiteral("mnulivepreview"));
        QList<bool> keyboardKept;
        const auto noteFocus = [&] { keyboardKept << (QApplication::focusWidget() == m_editor); };
        ScriptDialogAnswers answers({[&](QDialog *) {
                                         noteFocus();
                                         return true;
                                     },
                                     [&](QDialog *dialog) {
                                         noteFocus();
                                         if (auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("StopDialogs")))
                                             stop->setChecked(true);
                                         return true;
                                     },
                                     [](QDialog *) { return true; }});
        m_editor->setFocus();
        m_editor->setCaretSelection(m_editor->sourceSize(), 0);
        // Watched from before the change: the load may end in the same turn
        // of the event loop that closes the answered dialog.
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        m_editor->InsertAtCaret(QStringLiteral("<script>alert('typed')</script>"));
        QVERIFY(waitFor([&] { return answers.seen().size() == 1 && !scriptDialog(); }, 20000));
        QVERIFY(waitFor([&] { return finishes.count() == 1; }, 20000));
        typeInEditor(QStringLiteral("<p>more</p>"));
        QVERIFY(waitFor([&] { return answers.seen().size() == 2 && !scriptDialog(); }, 20000));
        QVERIFY(waitFor([&] { return finishes.count() == 2; }, 20000));
        QCOMPARE(answers.seen()[0].offersToStop, false);
        QCOMPARE(answers.seen()[1].offersToStop, true);
        QCOMPARE(keyboardKept, (QList<bool>{true, true}));

        typeInEditor(QStringLiteral("<p>still more</p>"));
        QVERIFY(waitFor([&] { return finishes.count() == 3; }, 20000));
        QVERIFY(!waitFor([] { return scriptDialog(); }, 1000));
        QCOMPARE(shownText(), QStringLiteral("shownalert('typed')morestill more"));

        click(m_window.get(), QStringLiteral("cmdrefresh"));
        QVERIFY(waitFor([&] { return answers.done(); }, 20000));
        QCOMPARE(answers.seen().size(), 3);
        QCOMPARE(answers.seen()[2].offersToStop, false);
    }

    // A page the user went to from the preview copy stays while typing.
    void otherPagesLeftAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a link followed") << "link";
        QTest::newRow("a web page opened") << "web";
    }
    void otherPagesLeftAlone()
    {
        QFETCH(QString, how);
        trigger(QStringLiteral("mnulivepreview"));
        const QUrl elsewhere(site() + QStringLiteral("/elsewhere.html"));
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        if (how == QLatin1String("link")) {
            showSource(QStringLiteral("<html><p><a id = 'go' href = '%1'>go</a></p></html>").arg(elsewhere.toString()));
            // The text set there has an update of its own coming once the
            // pause is over; a click before it would be lost to its reload.
            QVERIFY(waitFor([&] { return finishes.count() >= 2 && !m_preview->place()->isHolding(); }, 20000));
            finishes.clear();
            m_preview->page()->runJavaScript(QStringLiteral("document.getElementById('go').click()"));
        } else {
            ModalAnswers answers({typeAndOk(elsewhere.toString())});
            trigger(QStringLiteral("mnuopenweb"));
            QVERIFY(answers.allAnswered());
        }
        QVERIFY(waitFor([&] { return !finishes.isEmpty() && m_preview->url() == elsewhere; }, 20000));
        QVERIFY(!m_preview->showsPreviewCopy());
        // Whatever the opening itself set going is over.
        QTest::qWait(LivePreview::kPauseMs * 2);

        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        m_editor->setCaretSelection(0, 0);
        typeInEditor(QStringLiteral("<b>typed</b>"));
        QTest::qWait(LivePreview::kPauseMs);
        QVERIFY(previewLeftAlone(starts));
        QCOMPARE(m_preview->url(), elsewhere);
        QCOMPARE(shownText(), QStringLiteral("elsewhere"));
    }

    // The choice is the user's until they change it, from one start of the
    // program to the next.
    void remembered()
    {
        trigger(QStringLiteral("mnulivepreview"));
        QVERIFY(entry()->isChecked());
        reopenWindow();
        QVERIFY(entry()->isChecked());
        showSource(QStringLiteral("<html><p>shown</p></html>"));
        QSignalSpy finishes(m_preview, &QWebEngineView::loadFinished);
        typeInEditor(QStringLiteral(" again"));
        QVERIFY(waitFor([&] { return finishes.count() == 1; }, 20000));
        QCOMPARE(shownText(), QStringLiteral("shown again"));

        trigger(QStringLiteral("mnulivepreview"));
        QVERIFY(!entry()->isChecked());
        reopenWindow();
        QVERIFY(!entry()->isChecked());
        showSource(QStringLiteral("<html><p>shown</p></html>"));
        QSignalSpy starts(m_preview, &QWebEngineView::loadStarted);
        typeInEditor(QStringLiteral(" again"));
        QTest::qWait(LivePreview::kPauseMs);
        QVERIFY(previewLeftAlone(starts));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    LivePreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "livepreview_test.moc"
