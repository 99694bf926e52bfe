#pragma once

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QPlainTextEdit;

// Conventions shared by every window of the program: sizes given in twips,
// the common centring rule, and modeless windows that exist once at most.
namespace WindowKit {

// 1440 twips make an inch; converted at the screen's logical DPI
// (15 twips a pixel at 96 dpi).
int twips(int t);
QSize twipsSize(int w, int h);

// Places the window in the middle of its screen: left = (screen width -
// window width) / 2 and top likewise, the remainder dropped.
void centreOnScreen(QWidget *window);

// Runs the steps from the event loop once the window is on the screen (soon,
// when it is already), one step per turn of the loop, so that input and
// painting get their turn in between: for work that the first sight of a
// window need not wait for. Steps not yet run are dropped if the window goes.
void whenPainted(QWidget *window, QList<std::function<void()>> steps);

// Shows a window and brings it to the front of the others.
void bringToFront(QWidget *window);

// Runs `then` once, from the event loop, after the window is first enabled
// (at once if it is enabled already): the moment it first takes input.
void whenFirstEnabled(QWidget *window, std::function<void()> then);

// The text of a multi-line box with its line breaks as CR LF, as the source
// text keeps them.
QString fieldText(const QPlainTextEdit *box);

// Gives every input control of the window that has no accessible name one,
// so that a screen reader can say what each field is for: the text of the
// label whose buddy it is, else its own caption (tool tip, placeholder), else
// a readable form of its objectName ("txtUserName" gives "User Name").
// Controls named already are left as they are. Runs whenever a ToolWindow
// or the main window is shown, so every window gets it.
void nameControlsForAssistiveTools(QWidget *window);
// "txtUserName" -> "User Name", "Text1" -> "Text 1", "cbosize" -> "Size".
QString readableName(const QString &objectName);

// Modeless single-instance windows, found by their objectName. Showing a
// window that is open brings it to the front with its fields as they are; a
// closed one is created afresh by the factory. Windows created here delete
// themselves when closed, so closing discards their fields.
class Registry
{
public:
    static Registry &instance();

    // The factory must make a window whose objectName is name. The window
    // found or made must be a W: a name given to two classes is a fault of
    // the program, and stops it here rather than later.
    QWidget *show(const QString &name, const std::function<QWidget *()> &create);
    template <class W>
    W *show(const QString &name, const std::function<W *()> &create)
    {
        QWidget *window = show(name, std::function<QWidget *()>([&] { return create(); }));
        W *typed = qobject_cast<W *>(window);
        if (!typed)
            wrongType(name, window, W::staticMetaObject.className());
        return typed;
    }
    // Registers a window that was created but is not to be shown yet (a
    // window loaded in the background); show() later brings it up.
    QWidget *adopt(const QString &name, QWidget *window);
    // The open window of that name, or nullptr.
    QWidget *find(const QString &name) const;

private:
    [[noreturn]] static void wrongType(const QString &name, const QWidget *window, const char *wanted);
    QWidget *remember(const QString &name, QWidget *window);

    QHash<QString, QPointer<QWidget>> m_open;
};

// Base of the program's small modeless windows: a top-level window with its
// objectName and caption, a size given in twips, centred before it first
// shows (unless it asks otherwise), and deleted when it closes.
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
    bool m_centred = true;
    bool m_placed = false;
    bool m_framed = false;
};

} // namespace WindowKit
