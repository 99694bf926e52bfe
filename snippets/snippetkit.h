#pragma once

#include "markup/alignment.h"

#include <QGroupBox>
#include <QString>
#include <array>
#include <initializer_list>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// What the snippet windows, the wizard's pages and the information windows
// share: the controls they are built from, each created with its objectName,
// and the few window conventions of the small dialogs.
namespace SnippetKit {

// The application's title, "Tagsmith".
const QString &programTitle();

QLabel *label(QWidget *parent, const QString &name, const QString &text);
// The large title at the top of a window, centred.
QLabel *titleLabel(QWidget *parent, const QString &name, const QString &text, bool italic = true);
// The large centred title of an information window, in a box of the given
// size (twips): MS Sans Serif 22.5 points, bold, italic and underlined. Where
// that face is missing a wider one stands in, and it shrinks until the title
// fits its box rather than pushing the rest of the window down.
QLabel *fittedTitle(QWidget *parent, const QString &name, const QString &text, int widthTwips, int heightTwips);
QLineEdit *lineBox(QWidget *parent, const QString &name);
// A label and the one-line box it names (its buddy); laid out by the caller.
struct LabelledBox
{
    QLabel *label;
    QLineEdit *box;
};
LabelledBox labelledBox(QWidget *parent, const QString &labelName, const QString &caption, const QString &boxName);
// A small "..." button for a colour box, named after the box with "Pick"
// added ("txtbcolorPick"). It opens Qt's colour dialog on the colour in the
// box, a name or #RRGGBB (white when the box holds nothing it can read);
// OK writes the colour chosen into the box as #RRGGBB, Cancel leaves the
// box as it was. The box can still be typed into. Laid out by the caller.
QPushButton *colorPicker(QWidget *parent, const LabelledBox &pair);
// Labels above their boxes, one pair under the other.
void addPairs(QVBoxLayout *layout, std::initializer_list<LabelledBox> pairs);
// A multi-line box with both scroll bars; read it with WindowKit::fieldText.
QPlainTextEdit *textBox(QWidget *parent, const QString &name);
QPushButton *button(QWidget *parent, const QString &name, const QString &caption);
QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption);
// An option button that is selected as soon as the keyboard focus reaches
// it, so that tabbing into a group chooses an option; the selection counts
// as a click.
QRadioButton *optionButton(QWidget *parent, const QString &name, const QString &caption);

// Makes the button the window's default and cancel button: Enter and Esc
// press it. Enter on another focused button presses that one instead, as
// in any dialog.
void pressedByEnterAndEsc(QPushButton *button);

// Takes the minimise and maximise buttons off a window's title bar.
void withoutMinMaxButtons(QWidget *window);

// The frame "Alignment" with the option buttons "Left", "Center" and
// "Right", named per window. Some windows give the frame and the options
// captions of their own, and a fourth option that writes no paragraph
// ("Do not paragraph it.").
class AlignmentFrame : public QGroupBox
{
    Q_OBJECT
public:
    AlignmentFrame(QWidget *parent, const std::array<QString, 3> &optionNames);
    struct Option
    {
        QString name;
        QString caption;
    };
    AlignmentFrame(QWidget *parent, const QString &title, const std::array<Option, 3> &aligned,
                   const std::optional<Option> &noParagraph = std::nullopt);
    // Nothing when no option is selected, or when the fourth is.
    std::optional<Snippets::Alignment> selected() const;
    // Whether one of the options, the fourth included, is selected.
    bool anySelected() const;
    // The same; when none is, the user is told in a message to choose one
    // first. A window calls it before it writes, and stays open with its
    // fields as they are when it answers false.
    bool requireChoice() const;
    void select(Snippets::Alignment alignment);
    // The option for an alignment, and the fourth (nullptr when there is
    // none).
    QRadioButton *option(Snippets::Alignment alignment) const;
    QRadioButton *noParagraphOption() const { return m_noParagraph; }

private:
    // What requireChoice() says.
    QString chooseFirstMessage() const;

    std::array<QRadioButton *, 3> m_options{};
    QRadioButton *m_noParagraph = nullptr;
};

} // namespace SnippetKit
