/*
 * Shows the form's push button setup window. open reuses or makes the one window registered under
 * kName. The constructor builds the name and caption boxes, a group with submit and reset options,
 * an alignment frame and the add button. addButton insists on a button type and an alignment, then
 * writes FormMarkup::pushButton at the caret, closes the window and refreshes the preview.
 */
#include "snippets/pushbuttonwindow.h"

#include "shell/kit/prompts.h"
#include "markup/formmarkup.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace SnippetKit;

PushButtonWindow *PushButtonWindow::open(PageHost &host)
{
    return WindowKit::Registry::instance().show<PushButtonWindow>(QLatin1String(kName),
                                                                  [&] { return new PushButtonWindow(host); });
}

PushButtonWindow::PushButtonWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Push Button or Command Button Setup"), 5400, 4800)
{
    const LabelledBox name =
        labelledBox(this, QStringLiteral("Label1"), QStringLiteral("Name of button"), QStringLiteral("txtname"));
    const LabelledBox caption = labelledBox(this, QStringLiteral("Label2"),
                                            QStringLiteral("Value (caption) to be displayed on button"),
                                            QStringLiteral("txtvalue"));
    m_name = name.box;
    m_caption = caption.box;

    // Both options share this group box as parent, so Qt's auto-exclusive radio buttons let only
    // one of them be checked.
    auto *types = new QGroupBox(QStringLiteral("Choose type of button"), this);
    types->setObjectName(QStringLiteral("Frame1"));
    m_submit = optionButton(types, QStringLiteral("optsubmit"), QStringLiteral("Create a submit button"));
    m_reset = optionButton(types, QStringLiteral("optreset"), QStringLiteral("Create a reset button"));
    auto *typeLayout = new QVBoxLayout(types);
    typeLayout->addWidget(m_submit);
    typeLayout->addWidget(m_reset);

    // Built with the three-name constructor, so the frame has no fourth option.
    m_alignment = new AlignmentFrame(this, {QStringLiteral("Optleft"), QStringLiteral("Optcenter"),
                                            QStringLiteral("Optright")});
    // The frame of the button types comes first here.
    m_alignment->setObjectName(QStringLiteral("Frame2"));

    auto *add = button(this, QStringLiteral("cmdaddbutton"), QStringLiteral("Add The Button"));
    connect(add, &QPushButton::clicked, this, &PushButtonWindow::addButton);

    auto *layout = new QVBoxLayout(this);
    addPairs(layout, {name, caption});
    layout->addWidget(types);
    layout->addWidget(m_alignment);
    layout->addStretch();
    layout->addWidget(add);
}

void PushButtonWindow::addButton()
{
    // Without both choices the window stays open with its fields until the
    // user has made them, the type of button first, as the window asks.
    if (!m_submit->isChecked() && !m_reset->isChecked()) {
        // The prompt quotes the options' own captions: Please choose "Create a submit button" or
        // "Create a reset button" first.
        ShowMessage(this,
                    QStringLiteral("Please choose \"%1\" or \"%2\" first.").arg(m_submit->text(), m_reset->text()),
                    windowTitle());
        return;
    }
    // requireChoice shows its own message when no alignment is checked, and the window stays open.
    if (!m_alignment->requireChoice())
        return;
    const auto type = m_submit->isChecked() ? FormMarkup::ButtonType::Submit : FormMarkup::ButtonType::Reset;
    // The frame has only the three aligned options, so once requireChoice passes, selected() holds
    // a value to dereference.
    write(Target::Caret, FormMarkup::pushButton(*m_alignment->selected(), type, m_name->text(), m_caption->text()));
    close();
    refreshPreview();
}
