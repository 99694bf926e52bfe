#pragma once

#include <QLabel>

// A lasting notice of the status bar. However long its text, it asks for no
// more room than a few letters: the bar gives it what is left beside the
// clock, and the text is shown shortened in the middle to fit, so that the
// main window never grows for it. The text is plain, never markup (it may
// name a file); the whole of it stays the label's text.
class NoticeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NoticeLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
