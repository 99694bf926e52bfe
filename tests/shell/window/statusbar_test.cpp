// Lasting notices in the status bar: however long, they are shortened to the
// room there is, never widen the main window, and keep their whole text.
#include "tests/support/controls.h"

#include <QStatusBar>

using namespace TestSupport;

class StatusBarTest : public EditorTestCase
{
    Q_OBJECT

private slots:
    void longNoticesNeverWidenTheWindow_data()
    {
        QTest::addColumn<int>("notices");
        QTest::newRow("one long notice") << 1;
        QTest::newRow("two long notices") << 2;
    }
    void longNoticesNeverWidenTheWindow()
    {
        QFETCH(int, notices);
        m_window->clock()->createPanel(); // the clock, as the start-up makes it
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::qWait(50);
        const int width = m_window->width();
        QStringList texts;
        for (int i = 0; i < notices; ++i) {
            texts << QStringLiteral("The program folder /home/someone/%1/a/rather/long/path/to/the/program/folder "
                                    "cannot be written; working files are kept in /home/someone/.local/share/Quorvel/"
                                    "tagsmith/with/a/long/tail/%1.")
                         .arg(i);
            m_window->notices()->keep(QStringLiteral("note%1").arg(i), texts.last());
        }
        QTest::qWait(50); // the layout settles
        QCOMPARE(m_window->width(), width);
        QVERIFY2(m_window->minimumSizeHint().width() <= width,
                 qPrintable(QString::number(m_window->minimumSizeHint().width())));
        // The clock keeps its place inside the window.
        auto *clock = m_window->findChild<QLabel *>(QStringLiteral("Date"));
        QVERIFY(clock && clock->isVisible());
        const QRect onWindow(clock->mapTo(m_window.get(), QPoint(0, 0)), clock->size());
        QVERIFY2(onWindow.right() < width, qPrintable(QStringLiteral("%1 of %2").arg(onWindow.right()).arg(width)));
        QCOMPARE(clock->width(), clock->minimumWidth()); // its whole width, as fitted to the time
        for (int i = 0; i < notices; ++i) {
            auto *label = m_window->findChild<QLabel *>(QStringLiteral("Notice:note%1").arg(i));
            QVERIFY(label);
            // Shown shortened; whole in its tip and to whoever asks.
            QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(texts[i]));
            QCOMPARE(label->toolTip(), texts[i]);
            QCOMPARE(m_window->notices()->text(QStringLiteral("note%1").arg(i)), texts[i]);
        }
    }
};

int main(int argc, char *argv[])
{
    TestSupport::initMain();
    QApplication app(argc, argv);
    StatusBarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "statusbar_test.moc"
