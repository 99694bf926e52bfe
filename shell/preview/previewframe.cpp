#include "shell/preview/previewframe.h"

#include "shell/preview/preview.h"

#include <algorithm>
#include <cmath>

PreviewFrame::PreviewFrame(LazyBrowser *view, QWidget *parent) : QFrame(parent), m_view(view)
{
    setObjectName(QStringLiteral("fraPreview"));
    setFrameShape(QFrame::NoFrame);
    // What is left of the place beside a narrower page.
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    view->setParent(this);
    placeView();
}

QSize PreviewFrame::sizeHint() const
{
    return m_view->sizeHint();
}

QSize PreviewFrame::minimumSizeHint() const
{
    return m_view->minimumSizeHint();
}

void PreviewFrame::setPageWidth(int width)
{
    m_pageWidth = std::max(width, 0);
    placeView();
}

void PreviewFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeView();
}

void PreviewFrame::placeView()
{
    const QRect place = contentsRect();
    if (m_pageWidth == 0) {
        m_view->setPageZoom(1.0);
        m_view->setGeometry(place);
        return;
    }
    // The page sees the browser's width divided by its zoom: the browser is
    // as wide as the page where there is room, else as wide as the place
    // with the page shown smaller by as much.
    const int smallest = int(std::ceil(m_pageWidth * kSmallestZoom));
    const int shown = std::max(std::min(place.width(), m_pageWidth), smallest);
    const int left = place.left() + std::max(0, (place.width() - shown) / 2);
    m_view->setGeometry(left, place.top(), shown, place.height());
    m_view->setPageZoom(double(shown) / m_pageWidth);
}
