#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class QWebEngineView;

// Keeps a browser's place while it shows the same page anew. The engine
// itself brings a reloaded page back to where it was scrolled, across and
// down (or as far as a shorter page goes), but only once the page has
// loaded: the frames it draws before that show the page's top, a jump the
// user sees at every refresh. So the picture of the page as it stood is
// laid over the browser until the reloaded page has been drawn at its
// place; the user sees the old picture, then the new one.
class PreviewPlace : public QObject
{
    Q_OBJECT
public:
    explicit PreviewPlace(QWebEngineView *view);

    // The browser is about to show its page anew: keep its picture until
    // the new one is drawn. Nothing when it shows nothing yet.
    void holdPicture();
    // Whether the old picture is still laid over the browser.
    bool isHolding() const;

    // Longest the old picture stays, however slow the page is to load.
    static constexpr int kLongestHoldMs = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadFinished();
    // Asks the page whether it has drawn a frame since it loaded.
    void askWhetherDrawn(int hold);
    // Lets the next frame the browser's widget renders go on screen, then
    // takes the picture away.
    void releaseAfterNextFrame(int hold);
    void release();

    QWebEngineView *m_view;
    QLabel *m_picture = nullptr;
    QTimer m_deadline;
    QMetaObject::Connection m_frameWait;
    // Counts the holds, so that an answer about an earlier load is ignored.
    int m_hold = 0;
};
