#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace WindowKit {

// The text of a multi-line box with its line breaks as CR LF, as the source
// text keeps them.
QString fieldText(const QPlainTextEdit *box);

// Base of the program's small modeless windows: a top-level window with its
// objectName and caption, a size given in twips, centred before it first
// shows (unless it asks otherwise), and deleted when it closes. Given the
// main window as its parent it stays above that window and goes with it
// when it is minimised.
class ToolWindow : public QWidget
{
    Q_OBJECT
public:
    ToolWindow(const QString &name, const QString &caption, int widthTwips, int heightTwips,
               QWidget *parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    // For a window that opens where the platform puts new windows instead of
    // in the middle of the screen; called from its constructor.
    void leavePlacementToPlatform() { m_centred = false; }

private:
    // Shrinks the window to the screen's free area less the frame, when it
    // is larger; whether it did.
    bool fitOnScreen(const QSize &frame);

    bool m_centred = true;
    bool m_placed = false;
    bool m_framed = false;
};

} // namespace WindowKit
