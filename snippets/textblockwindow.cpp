/*
 * Builds the text-block window of one of five kinds. Each kind has a fixed Page entry that gives
 * its registry name, caption, add-button caption, write target and whether it is a wizard page.
 * open() either shows the registered window of that name or creates a new one. The constructor
 * lays out the option boxes, size, alignment and text, and disables the structural options on
 * wizard pages. On the add button, options() collects the controls, TextBlock::generate turns them
 * and the open-block flag into steps, the steps are carried out in order, the flag is stored, and
 * the finish link runs before the window closes.
 */
#include "snippets/textblockwindow.h"

#include "shell/kit/pagehost.h"
#include "snippets/openblockflag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const TextBlockWindow::Page &TextBlockWindow::page(Kind kind)
{
    static const QString continueCaption = QStringLiteral("Done, Continue >>");
    // Indexed by Kind cast to int, so the rows must keep the enum's order: AddText, TableCell,
    // WizardText, WizardCaption, WizardClosing. The table is static because each window keeps
    // m_page as a reference into it, so it must outlive every window. The three wizard rows write
    // at the end of the source, and the other two write at the caret.
    static const Page pages[] = {
        {"Form2", "Add Text", "Click here to add the text to your page.", Target::Caret, false},
        {"Form40", "Add Text To Table", "Add Text To Table", Target::Caret, false},
        {"Form17", "Set Text", continueCaption, Target::End, true},
        {"Form21", "Set Caption", continueCaption, Target::End, true},
        {"Form27", "Closing Sentence", continueCaption, Target::End, true},
    };
    return pages[static_cast<int>(kind)];
}

TextBlockWindow *TextBlockWindow::open(PageHost &host, Kind kind, Links links)
{
    const Page &p = page(kind);
    return WindowKit::Registry::instance().show<TextBlockWindow>(
        p.name, [&] { return new TextBlockWindow(host, p, std::move(links)); });
}

TextBlockWindow::TextBlockWindow(PageHost &host, const Page &page, Links links)
    : SnippetWindow(host, page.name, page.caption, 7200, 5700, std::move(links)), m_page(page)
{
    using namespace SnippetKit;
    auto *intro = label(this, QStringLiteral("Label1"), QStringLiteral("Check off the options below you wish to have."));
    m_addLine = checkBox(this, QStringLiteral("chkaddline"), QStringLiteral("Add a line in between."));
    m_paragraph = checkBox(this, QStringLiteral("chkparagraph"), QStringLiteral("Paragraph it."));
    m_blockquote = checkBox(this, QStringLiteral("Chkblockquote"), QStringLiteral("Blockquote it."));
    m_noEnding = checkBox(this, QStringLiteral("chknoending"), QStringLiteral("Do not create the ending tag"));
    m_italic = checkBox(this, QStringLiteral("chkItalic"), QStringLiteral("Italic"));
    m_underline = checkBox(this, QStringLiteral("chkunderline"), QStringLiteral("Underline"));
    m_bold = checkBox(this, QStringLiteral("chkBold"), QStringLiteral("Bold"));

    auto *sizeLabel = label(this, QStringLiteral("Label2"), QStringLiteral("Size"));
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("cbosize"));
    m_size->setEditable(true);
    // What the user types is used as it stands, not added to the entries.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_size->addItems({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"),
                      QStringLiteral("H5"), QStringLiteral("H6"), TextBlock::Options::defaultSize()});
    // Starts on the last entry, the default size, not on a heading.
    m_size->setCurrentIndex(m_size->count() - 1);
    sizeLabel->setBuddy(m_size);

    m_alignment = new AlignmentFrame(this, {QStringLiteral("Optleft"), QStringLiteral("Optcenter"),
                                            QStringLiteral("Optright")});
    // Left is selected from the start, so options() always finds one alignment selected.
    m_alignment->select(Snippets::Alignment::Left);

    auto *textLabel = label(this, QStringLiteral("Label3"),
                            QStringLiteral("Enter in the text you wish to add to your web page."));
    m_text = textBox(this, QStringLiteral("txttext"));
    textLabel->setBuddy(m_text);

    auto *add = button(this, QStringLiteral("cmdaddtext"), page.addCaption);
    connect(add, &QPushButton::clicked, this, &TextBlockWindow::addText);

    auto *options = new QGridLayout;
    int row = 0;
    // Structure options fill column 0 and emphasis options fill column 1, each from row 0 down;
    // the size column spans the four rows of column 2.
    for (QCheckBox *box : {m_addLine, m_paragraph, m_blockquote, m_noEnding})
        options->addWidget(box, row++, 0);
    row = 0;
    for (QCheckBox *box : {m_italic, m_underline, m_bold})
        options->addWidget(box, row++, 1);
    auto *sizeColumn = new QVBoxLayout;
    sizeColumn->addWidget(sizeLabel);
    sizeColumn->addWidget(m_size);
    sizeColumn->addWidget(m_alignment);
    sizeColumn->addStretch();
    options->addLayout(sizeColumn, 0, 2, 4, 1);

    auto *buttons = new QHBoxLayout;
    if (page.wizard) {
        auto *back = button(this, QStringLiteral("Command1"), QStringLiteral("<< Back"));
        // Wrapped in a lambda so that goBack gets its default Close rather than the clicked
        // signal's argument.
        connect(back, &QPushButton::clicked, this, [this] { goBack(); });
        buttons->addWidget(back);
        // A wizard block is a plain aligned paragraph, perhaps emphasised.
        for (QWidget *fixed : std::initializer_list<QWidget *>{m_addLine, m_paragraph, m_blockquote, m_noEnding,
                                                               m_size, sizeLabel})
            fixed->setEnabled(false);
    }
    buttons->addStretch();
    buttons->addWidget(add);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(options);
    layout->addWidget(textLabel);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
}

TextBlock::Options TextBlockWindow::options() const
{
    TextBlock::Options o;
    o.addLine = m_addLine->isChecked();
    o.paragraph = m_paragraph->isChecked();
    o.blockquote = m_blockquote->isChecked();
    o.italic = m_italic->isChecked();
    o.underline = m_underline->isChecked();
    o.bold = m_bold->isChecked();
    o.noEnding = m_noEnding->isChecked();
    o.size = m_size->currentText();
    // One of the three is always selected: the window opens with "Left".
    o.alignment = m_alignment->selected().value_or(Snippets::Alignment::Left);
    o.text = WindowKit::fieldText(m_text);
    return o;
}

void TextBlockWindow::addText()
{
    // The flag is read before generating, so the generator can take into account a block an
    // earlier window left open. The steps run in the order given, and a Refresh step updates the
    // preview between writes.
    const TextBlock::Block block = TextBlock::generate(options(), OpenBlockFlag::read());
    for (const TextBlock::Step &step : block.steps) {
        if (step.kind == TextBlock::Step::Refresh)
            refreshPreview();
        else
            write(m_page.target, step.text);
    }
    // The flag is stored before finish(), so any window the finish link opens, such as the next
    // wizard page, reads the updated state.
    OpenBlockFlag::write(host(), block.leftOpen);
    finish();
}
