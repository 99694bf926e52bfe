#include "info/agreementwindow.h"

#include "shell/kit/pagehost.h"
#include "shell/files/programfolder.h"
#include "shell/files/textfile.h"
#include "snippets/snippetkit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using WindowKit::twips;

const QString AgreementWindow::name = QStringLiteral("Form32");
const QString AgreementWindow::agreementFile = QStringLiteral("agreement.tsd");

AgreementWindow *AgreementWindow::open(PageHost &host)
{
    return WindowKit::Registry::instance().show<AgreementWindow>(name, [&] { return new AgreementWindow(host); });
}

AgreementWindow::AgreementWindow(PageHost &host)
    : ToolWindow(name, QStringLiteral("Login Agreement"), 4680, 6735, host.dialogParent()), m_host(host)
{
    auto *title =
        SnippetKit::fittedTitle(this, QStringLiteral("Label1"), QStringLiteral("Quorvel Consumer Agreement"), 4695, 1095);
    auto *intro = SnippetKit::label(this, QStringLiteral("Label2"),
                                 QStringLiteral("Below is an agreement that I recommend you read. If you do not "
                                                "agree, please click the \"I do not agree\" button."));

    m_text = SnippetKit::textBox(this, QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    // A read-only box still lets the keyboard select and scroll.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *disagree = SnippetKit::button(this, QStringLiteral("Command2"), QStringLiteral("I Do Not Agree"));
    auto *agree = SnippetKit::button(this, QStringLiteral("Command1"), QStringLiteral("I Agree"));
    for (QPushButton *b : {disagree, agree})
        b->setMinimumSize(WindowKit::twipsSize(1695, 495));
    connect(agree, &QPushButton::clicked, this, &AgreementWindow::agree);
    connect(disagree, &QPushButton::clicked, this, &AgreementWindow::disagree);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(disagree);
    buttons->addStretch();
    buttons->addWidget(agree);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twips(105));
    layout->setSpacing(twips(105));
    layout->addWidget(title);
    layout->addWidget(intro);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);

    loadText();
}

QString AgreementWindow::unreadableNotice(const Outcome &read)
{
    return noticeText(QStringLiteral("The agreement text could not be read from %1"), read);
}

void AgreementWindow::loadText()
{
    QByteArray bytes;
    const Outcome read = ProgramFolder::readShippedFile(ShippedFile::Agreement, &bytes);
    // Without its text the window still opens and the program goes on; the
    // box says what is missing where.
    m_text->setPlainText(read.ok() ? TextFile::decode(bytes) : unreadableNotice(read));
}

void AgreementWindow::agree()
{
    // Written with its bare name: it lands in the working folder. That
    // folder may be shared with other users: the file is written as the
    // state files are, never through a link, and readable by this user
    // alone.
    const Outcome written = TextFile::write(agreementFile, QStringLiteral("Yes"), TextFile::Mode::Private);
    if (!written.ok())
        m_host.showNotice(ProgramFolder::stateFileNotice(written));
    WindowKit::bringToFront(m_host.dialogParent());
    close();
}

void AgreementWindow::disagree()
{
    m_host.endAtOnce();
}
