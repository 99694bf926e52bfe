/*
 * Builds the bar of formatting controls shown over the preview while its text is edited there.
 * Each of the three buttons calls the edit's format() with one format, and the block combo passes
 * the chosen tag to setBlockKind(). The edit drives the bar back: enabledChanged shows or hides
 * it, and caretBlockChanged makes the combo show the kind of the caret's block. No control keeps
 * the keyboard, so the preview's selection stays what gets formatted.
 */
#include "shell/preview/formatbar.h"

#include "shell/preview/previewedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

PreviewFormatBar::PreviewFormatBar(PreviewEdit *edit, QWidget *preview, QWidget *parent)
    : QFrame(parent), m_edit(edit), m_preview(preview)
{
    setObjectName(QStringLiteral("fraFormatBar"));
    setAccessibleName(QStringLiteral("Format bar"));

    auto *bold = button(QStringLiteral("cmdFormatBold"), QStringLiteral("Bold"),
                        QStringLiteral("Make the text selected in the preview bold."));
    QFont boldFont = bold->font();
    boldFont.setBold(true);
    bold->setFont(boldFont);
    connect(bold, &QToolButton::clicked, this, [this] { m_edit->format(PreviewEdit::Format::Bold); });
    auto *italic = button(QStringLiteral("cmdFormatItalic"), QStringLiteral("Italic"),
                          QStringLiteral("Make the text selected in the preview italic."));
    QFont italicFont = italic->font();
    italicFont.setItalic(true);
    italic->setFont(italicFont);
    connect(italic, &QToolButton::clicked, this, [this] { m_edit->format(PreviewEdit::Format::Italic); });
    auto *link = button(QStringLiteral("cmdFormatLink"), QStringLiteral("Link\u2026"),
                        QStringLiteral("Make the text selected in the preview a link."));
    connect(link, &QToolButton::clicked, this, [this] { m_edit->format(PreviewEdit::Format::Link); });

    auto *kindLabel = new QLabel(QStringLiteral("Block:"), this);
    kindLabel->setObjectName(QStringLiteral("lblBlockKind"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cboBlockKind"));
    m_kind->setAccessibleName(QStringLiteral("Kind of paragraph"));
    // The keyboard stays with the preview.
    m_kind->setFocusPolicy(Qt::TabFocus);
    for (const auto &[tag, caption] : kinds())
        m_kind->addItem(caption, tag);
    // No kind is shown until the edit reports the caret's block.
    m_kind->setCurrentIndex(-1);
    kindLabel->setBuddy(m_kind);
    // activated fires only on a choice by the user, so showKind() setting the index does not set
    // the block kind again.
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        m_edit->setBlockKind(m_kind->itemData(index).toString());
        // The keyboard goes back to the preview so its caret and selection stay where they were.
        m_preview->setFocus();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bold);
    layout->addWidget(italic);
    layout->addWidget(link);
    layout->addSpacing(12);
    layout->addWidget(kindLabel);
    layout->addWidget(m_kind);
    layout->addStretch();

    // The bar starts as the edit is; enabledChanged keeps it that way after.
    setVisible(edit->isEnabled());
    connect(edit, &PreviewEdit::enabledChanged, this, &QWidget::setVisible);
    connect(edit, &PreviewEdit::caretBlockChanged, this, &PreviewFormatBar::showKind);
}

const QList<std::pair<QString, QString>> &PreviewFormatBar::kinds()
{
    // The combo's items come in this order, each showing the caption and holding the tag, so "p"
    // is index 0 and "h2" is index 2.
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("p"), QStringLiteral("Paragraph")},   {QStringLiteral("h1"), QStringLiteral("Heading 1")},
        {QStringLiteral("h2"), QStringLiteral("Heading 2")},  {QStringLiteral("h3"), QStringLiteral("Heading 3")},
        {QStringLiteral("h4"), QStringLiteral("Heading 4")},  {QStringLiteral("h5"), QStringLiteral("Heading 5")},
        {QStringLiteral("h6"), QStringLiteral("Heading 6")},
    };
    return list;
}

QToolButton *PreviewFormatBar::button(const QString &name, const QString &caption, const QString &tip)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    // A click formats what is selected in the preview: the keyboard, and
    // with it the selection, stays there.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void PreviewFormatBar::showKind(const QString &name)
{
    // A tag that is not in the list, such as "div", gives -1 and leaves the combo empty; "h2"
    // gives index 2.
    m_kind->setCurrentIndex(m_kind->findData(name));
}
