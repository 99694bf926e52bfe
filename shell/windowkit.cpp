#include "shell/windowkit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <cmath>

namespace WindowKit {

namespace {
double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}
} // namespace

int twips(int t)
{
    return static_cast<int>(std::lround(t * logicalDpi() / 1440.0));
}

QSize twipsSize(int w, int h)
{
    return QSize(twips(w), twips(h));
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}


QString fieldText(const QPlainTextEdit *box)
{
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

namespace {
// The controls a user puts something into or chooses with; labels, frames
// and buttons with a caption are named by the toolkit from their own text.
bool isInputControl(const QWidget *w)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text().isEmpty();
    if (qobject_cast<const QScrollBar *>(w))
        return false;
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QAbstractSlider *>(w) || w->inherits("QsciScintillaBase")
           || w->inherits("QWebEngineView");
}

// The toolkit's own parts (a drop-down list's edit box, a scroll bar, a
// browser's inner view) belong to the control they are in.
bool isPartOfAnotherControl(const QWidget *w, const QWidget *window)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (isInputControl(p))
            return true;
    }
    return false;
}

QString plainText(QString text)
{
    if (Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
    // An access key's "&" is no part of the name; "&&" stands for one "&".
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && ++i >= text.size())
            break;
        plain += text[i];
    }
    return plain.simplified();
}

QString captionOf(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w); line && !line->placeholderText().isEmpty())
        return line->placeholderText();
    if (auto *box = qobject_cast<const QPlainTextEdit *>(w); box && !box->placeholderText().isEmpty())
        return box->placeholderText();
    if (auto *box = qobject_cast<const QComboBox *>(w); box && !box->placeholderText().isEmpty())
        return box->placeholderText();
    return w->toolTip();
}
} // namespace

QString readableName(const QString &objectName)
{
    static const QRegularExpression kindPrefix(
        QStringLiteral("^(txt|cbo|cmb|lst|chk|opt|cmd|lbl|pic|img|spn|sld|hsb|vsb|fra|mnu)(?=.)"));
    QString name = objectName;
    name.remove(kindPrefix);
    QString words;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char('_')) {
            words += QLatin1Char(' ');
            continue;
        }
        if (i > 0) {
            const QChar before = name[i - 1];
            const bool newWord = (c.isUpper() && before.isLower()) || (c.isDigit() && before.isLetter())
                                 || (c.isLetter() && before.isDigit());
            if (newWord)
                words += QLatin1Char(' ');
        }
        words += c;
    }
    words = words.simplified();
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

void nameControlsForAssistiveTools(QWidget *window)
{
    QHash<const QWidget *, QString> buddyTexts;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy())
            buddyTexts.insert(label->buddy(), plainText(label->text()));
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Windows of their own are named when they show.
        if (w->window() != window || !w->accessibleName().isEmpty() || !isInputControl(w)
            || isPartOfAnotherControl(w, window))
            continue;
        QString name = buddyTexts.value(w);
        if (name.isEmpty())
            name = plainText(captionOf(w));
        if (name.isEmpty())
            name = readableName(w->objectName());
        w->setAccessibleName(name);
    }
}

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

namespace {
// Forgets a window the moment it is closed, not only when it is deleted
// later, so that a window closed and shown again in one handler comes back
// fresh.
class CloseWatcher : public QObject
{
public:
    CloseWatcher(QHash<QString, QPointer<QWidget>> *open, const QString &name, QWidget *window)
        : QObject(window), m_open(open), m_name(name), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            // The window may still refuse the close; look again afterwards.
            QMetaObject::invokeMethod(this, [this] { forgetIfClosed(); }, Qt::QueuedConnection);
            if (event->isAccepted() && m_window->testAttribute(Qt::WA_DeleteOnClose))
                forget();
        }
        return false;
    }

private:
    void forget()
    {
        if (m_open->value(m_name) == m_window)
            m_open->remove(m_name);
    }
    void forgetIfClosed()
    {
        if (m_window->isHidden())
            forget();
    }

    QHash<QString, QPointer<QWidget>> *m_open;
    QString m_name;
    QWidget *m_window;
};
} // namespace

namespace {
// Waits for a moment in a window's life, then runs steps from the event loop,
// one per turn: whatever brought the moment about finishes first, and input
// and painting get their turn in between. The watcher goes with the window,
// and with it the steps not yet run.
class MomentWatcher : public QObject
{
public:
    // `reached` tells, with no event at first and then with each event the
    // window gets, whether the moment has come.
    using Reached = std::function<bool(const QWidget *window, const QEvent *event)>;

    MomentWatcher(QWidget *window, Reached reached, QList<std::function<void()>> steps)
        : QObject(window), m_reached(std::move(reached)), m_steps(std::move(steps))
    {
        if (m_reached(window, nullptr))
            queueNextStep();
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_reached(static_cast<QWidget *>(watched), event)) {
            watched->removeEventFilter(this);
            queueNextStep();
        }
        return false;
    }

private:
    void queueNextStep()
    {
        if (m_steps.isEmpty()) {
            deleteLater();
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                const std::function<void()> step = m_steps.takeFirst();
                const QPointer<MomentWatcher> alive(this);
                step();
                if (alive) // the step may have closed the window
                    queueNextStep();
            },
            Qt::QueuedConnection);
    }

    Reached m_reached;
    QList<std::function<void()>> m_steps;
};
} // namespace

void whenPainted(QWidget *window, QList<std::function<void()>> steps)
{
    // A window is painted as soon as the window system exposes it, so one
    // that is mapped has been painted.
    new MomentWatcher(
        window,
        [](const QWidget *w, const QEvent *event) {
            return event ? event->type() == QEvent::Paint : w->testAttribute(Qt::WA_Mapped);
        },
        std::move(steps));
}

void whenFirstEnabled(QWidget *window, std::function<void()> then)
{
    new MomentWatcher(
        window,
        [](const QWidget *w, const QEvent *event) {
            return (!event || event->type() == QEvent::EnabledChange) && w->isEnabled();
        },
        {std::move(then)});
}

QWidget *Registry::remember(const QString &name, QWidget *window)
{
    if (window->objectName() != name)
        qFatal("Window registry: a window named \"%s\" was made for \"%s\"", qPrintable(window->objectName()),
               qPrintable(name));
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_open.insert(name, window);
    new CloseWatcher(&m_open, name, window);
    return window;
}

void Registry::wrongType(const QString &name, const QWidget *window, const char *wanted)
{
    qFatal("Window registry: \"%s\" is a %s, not a %s", qPrintable(name),
           window ? window->metaObject()->className() : "missing window", wanted);
}

QWidget *Registry::show(const QString &name, const std::function<QWidget *()> &create)
{
    QWidget *window = find(name);
    if (!window)
        window = remember(name, create());
    bringToFront(window);
    return window;
}

QWidget *Registry::adopt(const QString &name, QWidget *window)
{
    return remember(name, window);
}

QWidget *Registry::find(const QString &name) const
{
    return m_open.value(name).data();
}

ToolWindow::ToolWindow(const QString &name, const QString &caption, int widthTwips, int heightTwips,
                       QWidget *parent)
    : QWidget(parent, Qt::Window)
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
        if (m_centred)
            centreOnScreen(this);
    }
    QWidget::setVisible(visible);
}

void ToolWindow::showEvent(QShowEvent *event)
{
    nameControlsForAssistiveTools(this);
    // The frame is known only now; where it adds to the size, centre the
    // whole window again.
    if (!m_framed) {
        m_framed = true;
        if (m_centred && frameGeometry().size() != size())
            centreOnScreen(this);
    }
    QWidget::showEvent(event);
}

} // namespace WindowKit
