/*
 * Supplies the widget factories and small behaviours that the snippet windows share. Each factory
 * gives its widget an object name plus the settings these windows expect: line boxes without a
 * length limit, buttons that never become default on focus, and radio options that select
 * themselves when the keyboard focuses them. colorPicker ties a button to a colour dialog that
 * fills its box, and pressedByEnterAndEsc routes Enter and Esc to one button through window
 * shortcuts. AlignmentFrame groups three alignment options, plus an optional fourth, reports which
 * one is checked and prompts when none is.
 */
#include "snippets/snippetkit.h"

#include "shell/kit/fittext.h"
#include "shell/kit/prompts.h"
#include "shell/kit/windowkit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFocusEvent>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <limits>

namespace SnippetKit {

namespace {
// Returns the same widget, so a factory can name and keep it in one expression.
template <class W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Tab or arrow keys bring the focus without a click; the mouse brings its
// own click, which must not be doubled.
class SelectOnFocus : public QObject
{
public:
    // Parented to the option, so the filter is deleted together with it.
    explicit SelectOnFocus(QRadioButton *option) : QObject(option), m_option(option)
    {
        option->installEventFilter(this);
    }

protected:
    // A focus-in that is not from the mouse clicks the option, which makes Tab or an arrow key
    // select it. An option already checked is left alone, and returning false lets the focus event
    // carry on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_option && event->type() == QEvent::FocusIn && !m_option->isChecked()
            && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
            m_option->click();
        return false;
    }

private:
    QRadioButton *m_option;
};
} // namespace

const QString &programTitle()
{
    static const QString title = QStringLiteral("Tagsmith");
    return title;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setWordWrap(true);
    return l;
}

QLabel *titleLabel(QWidget *parent, const QString &name, const QString &text, bool italic)
{
    auto *l = named(new QLabel(text, parent), name);
    QFont font = l->font();
    // The size grows by 1.6 times the inherited size, for example 8 pt becomes 12.8 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    font.setItalic(italic);
    font.setUnderline(true);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Converts the twips box to pixels, starts from a 22.5 pt bold italic underlined font, and lets
// FitText::shrunkToFit reduce it so the wrapped, centred text fits. The label is kept at least as
// tall as the box.
QLabel *fittedTitle(QWidget *parent, const QString &name, const QString &text, int widthTwips, int heightTwips)
{
    QLabel *l = label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    const QSize box = WindowKit::twipsSize(widthTwips, heightTwips);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(22.5);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    l->setFont(FitText::shrunkToFit(font, text, box, Qt::AlignCenter | Qt::TextWordWrap, 8));
    l->setMinimumHeight(box.height());
    return l;
}

QLineEdit *lineBox(QWidget *parent, const QString &name)
{
    auto *box = named(new QLineEdit(parent), name);
    // A box keeps all it is given; a long address pasted in is not cut short.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

LabelledBox labelledBox(QWidget *parent, const QString &labelName, const QString &caption, const QString &boxName)
{
    // The buddy lets a mnemonic in the label's caption move the focus to the box.
    LabelledBox pair{label(parent, labelName, caption), lineBox(parent, boxName)};
    pair.label->setBuddy(pair.box);
    return pair;
}

QPushButton *colorPicker(QWidget *parent, const LabelledBox &pair)
{
    QLineEdit *box = pair.box;
    // The picker is named after its box, for example "txtbcolorPick".
    auto *picker = button(parent, box->objectName() + QStringLiteral("Pick"), QStringLiteral("..."));
    // "Background color." says what the colour is for.
    QString what = pair.label->text().trimmed();
    if (what.endsWith(QLatin1Char('.')))
        what.chop(1);
    picker->setToolTip(QStringLiteral("Pick the ") + what.toLower());
    picker->setAccessibleName(picker->toolTip());
    // The width is the larger of the button's height and the width of " ... " plus 8 pixels, so
    // the button is at least square.
    picker->setFixedWidth(
        qMax(picker->sizeHint().height(), picker->fontMetrics().horizontalAdvance(QStringLiteral(" ... ")) + 8));
    QObject::connect(picker, &QPushButton::clicked, box, [box, what] {
        // If the box holds no valid colour, or is empty, the dialog opens on white. A cancelled
        // dialog returns an invalid colour and leaves the box unchanged. A chosen colour is
        // written as upper-case #RRGGBB, for example #FF8000.
        const QColor typed = QColor::fromString(box->text().trimmed());
        // The same dialog for users and tests, whatever the desktop.
        const QColor chosen = QColorDialog::getColor(typed.isValid() ? typed : QColor(Qt::white), box->window(), what,
                                                     QColorDialog::DontUseNativeDialog);
        if (chosen.isValid())
            box->setText(chosen.name(QColor::HexRgb).toUpper());
    });
    return picker;
}

void addPairs(QVBoxLayout *layout, std::initializer_list<LabelledBox> pairs)
{
    // Each label goes directly above its box, in the order the pairs are given.
    for (const LabelledBox &pair : pairs) {
        layout->addWidget(pair.label);
        layout->addWidget(pair.box);
    }
}

QPlainTextEdit *textBox(QWidget *parent, const QString &name)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    // Lines never wrap and both scroll bars always show, so long source lines scroll sideways
    // instead of folding.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box as it leaves any other field.
    box->setTabChangesFocus(true);
    return box;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    // With autoDefault off, focusing a button in a dialog does not make it the one Enter presses.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QRadioButton *optionButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *option = named(new QRadioButton(caption, parent), name);
    new SelectOnFocus(option);
    return option;
}

void pressedByEnterAndEsc(QPushButton *button)
{
    QWidget *window = button->window();
    // Outside a dialog a push button takes no Enter of its own; the window
    // hands it on.
    button->setDefault(true);
    // Both the main Return key and the keypad Enter key are caught. If the focus is on an enabled
    // push button, that button is clicked; otherwise this one is.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), window);
        QObject::connect(enter, &QShortcut::activated, button, [button, window] {
            auto *focused = qobject_cast<QPushButton *>(window->focusWidget());
            (focused && focused->isEnabled() ? focused : button)->click();
        });
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Esc always clicks this button, whatever has the focus.
    QObject::connect(escape, &QShortcut::activated, button, &QPushButton::click);
}

void withoutMinMaxButtons(QWidget *window)
{
    // CustomizeWindowHint with the title, system menu and close hints asks for just those
    // decorations, leaving out the minimise and maximise buttons. setWindowFlags hides a visible
    // window, so this belongs before it is shown.
    window->setWindowFlags((window->windowFlags() & ~(Qt::WindowMinMaxButtonsHint)) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// The three names map in order onto the captions Left, Center and Right under the title
// "Alignment".
AlignmentFrame::AlignmentFrame(QWidget *parent, const std::array<QString, 3> &optionNames)
    : AlignmentFrame(parent, QStringLiteral("Alignment"),
                     {Option{optionNames[0], QStringLiteral("Left")}, Option{optionNames[1], QStringLiteral("Center")},
                      Option{optionNames[2], QStringLiteral("Right")}})
{
}

AlignmentFrame::AlignmentFrame(QWidget *parent, const QString &title, const std::array<Option, 3> &aligned,
                               const std::optional<Option> &noParagraph)
    : QGroupBox(title, parent)
{
    // Every frame starts out named "Frame1"; a caller can rename it, as the push button window
    // does.
    setObjectName(QStringLiteral("Frame1"));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        m_options[i] = optionButton(this, aligned[i].name, aligned[i].caption);
        layout->addWidget(m_options[i]);
    }
    if (noParagraph) {
        m_noParagraph = optionButton(this, noParagraph->name, noParagraph->caption);
        layout->addWidget(m_noParagraph);
    }
}

// Returns the index of the first checked aligned option, cast to Snippets::Alignment, so the
// enum's first three values must follow the order of the options. A checked fourth option gives
// nullopt here.
std::optional<Snippets::Alignment> AlignmentFrame::selected() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_options[i]->isChecked())
            return static_cast<Snippets::Alignment>(i);
    }
    return std::nullopt;
}

bool AlignmentFrame::anySelected() const
{
    // Unlike selected(), this also counts the fourth option when it exists and is checked.
    return selected() || (m_noParagraph && m_noParagraph->isChecked());
}

bool AlignmentFrame::requireChoice() const
{
    if (anySelected())
        return true;
    // The message is shown over the window that holds the frame, with that window's title.
    ShowMessage(window(), chooseFirstMessage(), window()->windowTitle());
    return false;
}

QString AlignmentFrame::chooseFirstMessage() const
{
    // "Please choose Left, Center or Right first.", or with the fourth
    // option, which ends in a full stop of its own, in quotation marks.
    const QString aligned = QStringLiteral("%1, %2").arg(m_options[0]->text(), m_options[1]->text());
    if (!m_noParagraph)
        return QStringLiteral("Please choose %1 or %2 first.").arg(aligned, m_options[2]->text());
    // With the fourth option the prompt reads, for example, Please choose Left, Center, Right or
    // "its caption" first; without it, Please choose Left, Center or Right first.
    return QStringLiteral("Please choose %1, %2 or \"%3\" first.").arg(aligned, m_options[2]->text(), m_noParagraph->text());
}

void AlignmentFrame::select(Snippets::Alignment alignment)
{
    // Checking one option unchecks the other options in the frame, because they share it as
    // parent.
    option(alignment)->setChecked(true);
}

QRadioButton *AlignmentFrame::option(Snippets::Alignment alignment) const
{
    return m_options[static_cast<int>(alignment)];
}

} // namespace SnippetKit
