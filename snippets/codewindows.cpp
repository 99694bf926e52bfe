/*
 * Builds two snippet windows. Insert Script offers a language frame with three options, a server
 * box and a name box for another language, above a box for the code. Add Script writes
 * CodeBlocks::script at the caret and closes. The server box starts disabled and is enabled only
 * by a click on VBscript, which the constructor makes itself. Java Applet collects source, base
 * URL, message, size and an alignment. Unlike a missing alignment elsewhere, a missing one here
 * still closes the window, with nothing written.
 */
#include "snippets/codewindows.h"

#include "snippets/codeblocks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace SnippetKit;

ScriptWindow *ScriptWindow::open(PageHost &host)
{
    // The factory captures host by reference and is only usable during this call.
    return WindowKit::Registry::instance().show<ScriptWindow>(QLatin1String(kName),
                                                              [&] { return new ScriptWindow(host); });
}

ScriptWindow::ScriptWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Insert Script"), 6600, 5900)
{
    auto *frame = new QGroupBox(QStringLiteral("Script Language"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_vbscript = optionButton(frame, QStringLiteral("optvbscript"), QStringLiteral("VBscript"));
    m_javascript = optionButton(frame, QStringLiteral("optjavascript"), QStringLiteral("JavaScript"));
    m_other = optionButton(frame, QStringLiteral("optother"), QStringLiteral("Another type of script"));
    m_onServer = checkBox(frame, QStringLiteral("chkrunscriptserver"), QStringLiteral("Run Script On Server"));
    // Only choosing VBscript makes the server box available.
    m_onServer->setEnabled(false);
    auto *nameLabel = label(frame, QStringLiteral("Label1"), QStringLiteral("If you selected another, please specify the name."));
    m_otherName = lineBox(frame, QStringLiteral("txtscriptname"));
    // The buddy lets the label's mnemonic move the focus to the name box.
    nameLabel->setBuddy(m_otherName);
    // Only VBscript's clicked signal is wired. clicked fires for user clicks and for click(), not
    // for setChecked.
    connect(m_vbscript, &QRadioButton::clicked, this, &ScriptWindow::vbscriptClicked);

    m_code = textBox(this, QStringLiteral("Text1"));
    auto *add = button(this, QStringLiteral("cmdaddscript"), QStringLiteral("Add Script To Web Page"));
    auto *exit = button(this, QStringLiteral("cmdexit"), QStringLiteral("Exit"));
    connect(add, &QPushButton::clicked, this, &ScriptWindow::addScript);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // The options fill column 0. The server box, the name label and the name box fill column 1, so
    // each option sits beside its own extra.
    auto *frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(m_vbscript, 0, 0);
    frameLayout->addWidget(m_javascript, 1, 0);
    frameLayout->addWidget(m_other, 2, 0);
    frameLayout->addWidget(m_onServer, 0, 1);
    frameLayout->addWidget(nameLabel, 1, 1);
    frameLayout->addWidget(m_otherName, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // The stretch factor 1 gives all spare height to the code box.
    layout->addWidget(m_code, 1);
    layout->addLayout(buttons);

    // The window opens with the focus on its first option, and an option
    // that gets the focus is selected: VBscript is chosen from the start.
    // Selecting it here does not wait for the window to become active, which
    // a window opened behind another one may never be.
    m_vbscript->setFocus();
    // click() emits clicked, which runs vbscriptClicked and enables the server box. A plain
    // setChecked would leave it disabled.
    m_vbscript->click();
}

void ScriptWindow::vbscriptClicked()
{
    // Choosing another language later leaves the box as it is; it only
    // counts together with VBscript.
    if (m_vbscript->isChecked())
        m_onServer->setEnabled(true);
}

void ScriptWindow::addScript()
{
    // VBScript is the fallback when neither of the other two options is checked.
    CodeBlocks::Language language = CodeBlocks::Language::VBScript;
    if (m_javascript->isChecked())
        language = CodeBlocks::Language::JavaScript;
    else if (m_other->isChecked())
        language = CodeBlocks::Language::Other;
    // The server flag and the other-language name are passed whatever language is chosen. Unlike
    // Add Applet, no preview refresh follows.
    write(Target::Caret,
          CodeBlocks::script(language, m_onServer->isChecked(), m_otherName->text(), WindowKit::fieldText(m_code)));
    close();
}

AppletWindow *AppletWindow::open(PageHost &host)
{
    // host is captured by reference, so the factory holds only for the length of open.
    return WindowKit::Registry::instance().show<AppletWindow>(QLatin1String(kName),
                                                              [&] { return new AppletWindow(host); });
}

AppletWindow::AppletWindow(PageHost &host)
    : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Java Applet "), 6000, 6600)
{
    auto *title = titleLabel(this, QStringLiteral("Label1"), QStringLiteral("Insert Java Applet"));
    auto *intro = label(this, QStringLiteral("Label2"),
                        QStringLiteral("This dialog is intended to allow you to insert a Java applet. Fill in the "
                                       "fields below to insert the code required to run the applet."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(intro);
    const auto [sourceLabel, source] =
        labelledBox(this, QStringLiteral("Label3"), QStringLiteral("Please define the source for the applet."),
                    QStringLiteral("txtsource"));
    const auto [baseLabel, baseUrl] = labelledBox(
        this, QStringLiteral("Label4"), QStringLiteral("Please define the applet base URL (Universal Resource Locator)."),
        QStringLiteral("txtbaseurl"));
    const auto [messageLabel, message] =
        labelledBox(this, QStringLiteral("Label5"), QStringLiteral("Message for browsers that do not support Java."),
                    QStringLiteral("txtmessage"));
    auto *sizeLabel = label(this, QStringLiteral("Label6"), QStringLiteral("Please define the height and width of the applet."));
    const auto [heightLabel, height] = labelledBox(this, QStringLiteral("Label7"), QStringLiteral("Height"), QStringLiteral("txtheight"));
    const auto [widthLabel, width] = labelledBox(this, QStringLiteral("Label8"), QStringLiteral("Width"), QStringLiteral("txtwidth"));
    m_source = source;
    m_baseUrl = baseUrl;
    m_message = message;
    m_height = height;
    m_width = width;
    m_alignment = new AlignmentFrame(this, {QStringLiteral("Option2"), QStringLiteral("Option4"), QStringLiteral("Option5")});
    auto *add = button(this, QStringLiteral("Command1"), QStringLiteral("Add Applet"));
    auto *exit = button(this, QStringLiteral("Command2"), QStringLiteral("Exit This Screen"));
    connect(add, &QPushButton::clicked, this, &AppletWindow::addApplet);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // The order of the list sets the vertical order of the source, base and message rows.
    for (QWidget *w : std::initializer_list<QWidget *>{sourceLabel, source, baseLabel, baseUrl, messageLabel, message,
                                                       sizeLabel})
        layout->addWidget(w);
    auto *sizeRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{heightLabel, height, widthLabel, width})
        sizeRow->addWidget(w);
    layout->addLayout(sizeRow);
    // The alignment frame sits below the size row and above the stretch that keeps the buttons at
    // the bottom.
    layout->addWidget(m_alignment);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
}

void AppletWindow::addApplet()
{
    // Without an alignment there is nothing to write; the window still
    // closes, as after a written applet.
    if (const auto alignment = m_alignment->selected()) {
        // Width is passed before height, by position, as AppletFields orders its members. The
        // screen shows height first.
        const CodeBlocks::AppletFields fields{m_source->text(), m_baseUrl->text(), m_width->text(), m_height->text(),
                                              m_message->text()};
        write(Target::Caret, CodeBlocks::applet(*alignment, fields));
        // The preview is refreshed only when something was written.
        refreshPreview();
    }
    close();
}
