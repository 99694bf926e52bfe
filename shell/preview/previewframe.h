#pragma once

#include <QFrame>

class LazyBrowser;

// The preview's place in the main window. At the desktop width the browser
// fills it, as it always has. At another width the page is laid out that
// many pixels wide, centred in the place; where the place is narrower, the
// page is shown smaller, so that the page itself still sees exactly that
// width (its window.innerWidth, and so its style sheets' media widths).
class PreviewFrame : public QFrame
{
    Q_OBJECT
public:
    PreviewFrame(LazyBrowser *view, QWidget *parent);

    // 0 for the desktop width: the width of the place itself.
    void setPageWidth(int width);
    int pageWidth() const { return m_pageWidth; }

    // The main window's layout gives the place as it gave the browser
    // before there was a frame.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The engine shows a page at a quarter of its size at the least; a page
    // wider than four times its place shows its left part at that size.
    static constexpr double kSmallestZoom = 0.25;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeView();

    LazyBrowser *m_view;
    int m_pageWidth = 0;
};
