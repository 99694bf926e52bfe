/*
 * Draws the label's full text shortened in the middle to its room, and asks for only an ellipsis
 * between two letters plus margins.
 */
#include "shell/window/noticelabel.h"

#include <QPainter>
#include <QStyle>

NoticeLabel::NoticeLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize NoticeLabel::minimumSizeHint() const
{
    // Room for the ellipsis and a letter or two on either side of it.
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("M\u2026M")) + margins,
                 QLabel::minimumSizeHint().height());
}

void NoticeLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Elision uses the room left inside the margins; text() itself is never shortened.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}
