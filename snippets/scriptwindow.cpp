#include "snippets/scriptwindow.h"

#include "markup/codeblocks.h"
#include "snippets/snippetkit.h"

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
    nameLabel->setBuddy(m_otherName);
    connect(m_vbscript, &QRadioButton::clicked, this, &ScriptWindow::vbscriptClicked);

    m_code = textBox(this, QStringLiteral("Text1"));
    auto *add = button(this, QStringLiteral("cmdaddscript"), QStringLiteral("Add Script To Web Page"));
    auto *exit = button(this, QStringLiteral("cmdexit"), QStringLiteral("Exit"));
    connect(add, &QPushButton::clicked, this, &ScriptWindow::addScript);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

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
    layout->addWidget(m_code, 1);
    layout->addLayout(buttons);

    // The window opens with the focus on its first option, and an option
    // that gets the focus is selected: VBscript is chosen from the start.
    // Selecting it here does not wait for the window to become active, which
    // a window opened behind another one may never be.
    m_vbscript->setFocus();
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
    CodeBlocks::Language language = CodeBlocks::Language::VBScript;
    if (m_javascript->isChecked())
        language = CodeBlocks::Language::JavaScript;
    else if (m_other->isChecked())
        language = CodeBlocks::Language::Other;
    write(Target::Caret,
          CodeBlocks::script(language, m_onServer->isChecked(), m_otherName->text(), WindowKit::fieldText(m_code)));
    close();
}
