/*
 * Builds the "Java Applet " snippet window and turns its fields into applet markup at the caret.
 * The constructor creates every label, box and button first, then places them in one vertical
 * layout. Height and width share a row, and the buttons sit right-aligned at the bottom. Add
 * Applet needs an alignment to be chosen. It then gathers the five boxes into
 * CodeBlocks::AppletFields, writes the result at the caret, refreshes the preview and closes. Exit
 * closes without writing.
 */
#include "snippets/appletwindow.h"

#include "markup/codeblocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SnippetKit;

AppletWindow *AppletWindow::open(PageHost &host)
{
    // The factory lambda captures host by reference, so it can only be used while open is running.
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
    // The members are set from the structured bindings so that addApplet can read the boxes later.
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

    // The order of this list is the top-to-bottom order of the boxes in the window.
    for (QWidget *w : std::initializer_list<QWidget *>{sourceLabel, source, baseLabel, baseUrl, messageLabel, message,
                                                       sizeLabel})
        layout->addWidget(w);
    auto *sizeRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{heightLabel, height, widthLabel, width})
        sizeRow->addWidget(w);
    layout->addLayout(sizeRow);
    layout->addWidget(m_alignment);
    // The stretch takes up spare height, which keeps the button row at the bottom edge.
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    // A leading stretch pushes both buttons to the right.
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
}

void AppletWindow::addApplet()
{
    // Without an alignment the window stays open with its fields until the
    // user has chosen one.
    if (!m_alignment->requireChoice())
        return;
    // The aggregate is filled by position, and width comes before height, the reverse of the
    // on-screen order. Any reordering on either side must keep the boxes matched to AppletFields'
    // members.
    const CodeBlocks::AppletFields fields{m_source->text(), m_baseUrl->text(), m_width->text(), m_height->text(),
                                          m_message->text()};
    // Once requireChoice has passed, selected() is dereferenced without a further check.
    write(Target::Caret, CodeBlocks::applet(*m_alignment->selected(), fields));
    refreshPreview();
    // The window closes only after the applet has been written.
    close();
}
