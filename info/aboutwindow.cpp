/*
 * Builds the about box: an icon, the program's title, version and description in a grid beside a
 * column of OK and "System Info..." buttons, with a sunken rule and a disclaimer label below. OK
 * closes the box. "System Info..." passes the registry and starter that open() received to
 * SysInfo::startSysInfo. They are held by reference, so they must outlive the window. The layout
 * is activated before the size is fixed, so the fixed size covers what the contents need.
 */
#include "info/aboutwindow.h"

#include "shell/kit/pagehost.h"
#include "snippets/snippetkit.h"

#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using WindowKit::twips;

const QString AboutWindow::name = QStringLiteral("frmAbout");

AboutWindow *AboutWindow::open(PageHost &host, const SysInfo::Registry &registry, SysInfo::Starter &starter)
{
    return WindowKit::Registry::instance().show<AboutWindow>(name,
                                                             [&] { return new AboutWindow(host, registry, starter); });
}

AboutWindow::AboutWindow(PageHost &host, const SysInfo::Registry &registry, SysInfo::Starter &starter)
    : ToolWindow(name, QStringLiteral("About ") + SnippetKit::programTitle(), 5730, 4155, host.dialogParent()), m_registry(registry),
      m_starter(starter)
{
    // A dialog of the main window: no task bar entry of its own.
    setWindowFlag(Qt::Dialog);
    // This comes after setWindowFlag because withoutMinMaxButtons keeps the flags already set and
    // masks only the minimise and maximise hints, so the Dialog flag survives.
    SnippetKit::withoutMinMaxButtons(this);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setFixedSize(WindowKit::twipsSize(540, 540));
    // The pixmap is rendered at the label's size, so the fixed size must be set first.
    icon->setPixmap(QIcon(QStringLiteral(":/icons/tagsmith.svg")).pixmap(icon->size()));

    auto *title = SnippetKit::fittedTitle(this, QStringLiteral("lblTitle"), SnippetKit::programTitle(), 3885, 600);
    auto *version = SnippetKit::label(this, QStringLiteral("lblVersion"), QStringLiteral("Version 1.00"));
    auto *description = SnippetKit::label(
        this, QStringLiteral("lblDescription"),
        QStringLiteral("Tagsmith 1.00 was designed to assist you in all your HTML development needs. Use this program "
                       "freely. It is suggested that you read the Tagsmith Reference located in the path you "
                       "installed this program."));
    // Both labels are centred across their cell and kept at its top.
    for (QLabel *l : {version, description})
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *disclaimer = SnippetKit::label(this, QStringLiteral("lblDisclaimer"), QString());
    auto *ok = SnippetKit::button(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    auto *sysInfo = SnippetKit::button(this, QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info..."));
    for (QPushButton *b : {ok, sysInfo})
        b->setMinimumSize(WindowKit::twipsSize(1260, 345));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    // The captured this gives the lambda the registry and starter references stored at
    // construction.
    connect(sysInfo, &QPushButton::clicked, this, [this] { SysInfo::startSysInfo(this, m_registry, m_starter); });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(twips(60));
    texts->addWidget(title);
    texts->addWidget(version);
    // A stretch of 1 gives the description the spare height of the text column.
    texts->addWidget(description, 1);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(twips(150));
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    // The stretch keeps the buttons at the top of their cell.
    buttons->addStretch();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(twips(240), twips(120), twips(225), twips(120));
    layout->setHorizontalSpacing(twips(270));
    layout->setVerticalSpacing(twips(150));
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    // Row 0 holds the icon and the texts spanning columns 1 and 2. Row 1 holds the rule across all
    // three columns. Row 2 holds the disclaimer in columns 0 and 1 and the buttons in column 2.
    layout->addLayout(texts, 0, 1, 1, 2);
    layout->addWidget(line, 1, 0, 1, 3);
    layout->addWidget(disclaimer, 2, 0, 1, 2);
    layout->addLayout(buttons, 2, 2);
    // Column 1 takes the spare width, so the icon and button columns keep their own sizes.
    layout->setColumnStretch(1, 1);

    // OK is pressed by both Enter and Esc.
    SnippetKit::pressedByEnterAndEsc(ok);

    // A fixed dialog border: the box keeps the size its contents need.
    layout->activate();
    // activate() makes minimumSizeHint reflect the grid now. expandedTo keeps each larger side: a
    // size of 382×277 against a hint of 400×250 becomes 400×277.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}
