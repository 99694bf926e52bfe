#include "shell/kit/toolwindow.h"

#include "shell/kit/accessiblenames.h"
#include "shell/kit/twips.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>

namespace WindowKit {

QString fieldText(const QPlainTextEdit *box)
{
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

ToolWindow::ToolWindow(const QString &name, const QString &caption, int widthTwips, int heightTwips,
                       QWidget *parent)
    // A dialog-type window: only for those does the X platform name the
    // parent as the window's transient parent (WM_TRANSIENT_FOR), so that a
    // window manager keeps it above the main window and minimises it with
    // it. A plain window with a parent gets none there. It keeps the
    // minimise and maximise buttons a plain window has.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsSize(widthTwips, heightTwips));
}

void ToolWindow::setVisible(bool visible)
{
    // Placed before the window first appears: moving it from its show event
    // leaves a window that holds a browser unpainted on some X servers.
    if (visible && !m_placed) {
        m_placed = true;
        if (QLayout *l = layout())
            l->activate();
        fitOnScreen(QSize());
        if (m_centred)
            centreOnScreen(this);
    }
    QWidget::setVisible(visible);
}

bool ToolWindow::fitOnScreen(const QSize &frame)
{
    // A window given in twips can be larger than a small or scaled screen;
    // a window manager would squeeze it, and its controls with it. It
    // shrinks to the screen's free area instead, as far as its contents let
    // it.
    const QScreen *shownOn = screen();
    if (!shownOn)
        return false;
    const QSize room = shownOn->availableGeometry().size() - frame;
    if (width() <= room.width() && height() <= room.height())
        return false;
    resize(size().boundedTo(room).expandedTo(minimumSizeHint()).expandedTo(minimumSize()));
    return true;
}

void ToolWindow::showEvent(QShowEvent *event)
{
    nameControlsForAssistiveTools(this);
    // The frame is known only now; where it adds to the size, centre the
    // whole window again.
    if (!m_framed) {
        m_framed = true;
        const QSize frame = frameGeometry().size() - size();
        const bool shrunk = fitOnScreen(frame);
        if (m_centred && (shrunk || !frame.isNull()))
            centreOnScreen(this);
    }
    QWidget::showEvent(event);
}

} // namespace WindowKit
