#include "shell/preview/refreshmark.h"

#include "shell/preview/preview.h"
#include "shell/editor/sourceeditor.h"

#include <QPushButton>
#include <QStyle>

RefreshMark::RefreshMark(QPushButton *button, SourceEditor *editor, Preview *preview)
    : QObject(button), m_button(button)
{
    // Only the marked button is drawn by the sheet; otherwise it keeps the
    // look of every other button. The border stays as thin as the usual one,
    // so that the caption keeps its room.
    button->setStyleSheet(QStringLiteral("QPushButton[%1=\"true\"] { background-color: #FFE08A; "
                                         "border: 1px solid #B07800; border-radius: 2px; }")
                              .arg(QLatin1String(kProperty)));
    button->setProperty(kProperty, false);
    connect(editor, &SourceEditor::contentChanged, this, [this] { setOutOfDate(true); });
    connect(preview, &Preview::refreshed, this, [this] { setOutOfDate(false); });
}

void RefreshMark::setOutOfDate(bool outOfDate)
{
    if (outOfDate == m_outOfDate)
        return;
    m_outOfDate = outOfDate;
    m_button->setProperty(kProperty, outOfDate);
    // A style sheet reads dynamic properties when the widget is polished.
    m_button->style()->unpolish(m_button);
    m_button->style()->polish(m_button);
    m_button->update();
}
