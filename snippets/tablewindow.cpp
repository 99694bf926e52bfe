#include "snippets/tablewindow.h"

#include "shell/kit/pagehost.h"
#include "snippets/imagewindows.h"
#include "snippets/textblockwindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A list of the numbers "0" to "20", several rows high, so that it reads as
// a list and not as a box that holds one value. Choosing an item, with the
// mouse or the keys, adds one more item at the end: the number chosen plus
// one. That is how the user reaches numbers above 20.
//
// What the list shows as chosen is what the table gets: the chosen row is
// highlighted whether or not the list has the focus, and the choice never
// scrolls out of sight. Scrolling it out (with the wheel or the scroll bar)
// moves the choice to the nearest row in view, and scrolling a list where
// nothing is chosen yet chooses the top row in view, the one the user
// scrolled to. Such a choice only follows the view: it adds no number, or
// every turn of the wheel would lengthen the list. A list nobody touched
// has no choice, and the table gets an empty value from it.
class NumberList : public QListWidget
{
public:
    static constexpr int kRowsShown = 4;

    NumberList(QWidget *parent, const QString &name) : QListWidget(parent)
    {
        setObjectName(name);
        for (int n = 0; n <= 20; ++n)
            addItem(QString::number(n));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setCurrentRow(-1);
        setFixedHeight(kRowsShown * sizeHintForRow(0) + 2 * frameWidth());
        // Without the focus most styles draw the chosen row pale or not at
        // all; here it looks the same either way.
        QPalette colours = palette();
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
        setPalette(colours);
        connect(this, &QListWidget::itemClicked, this, &NumberList::grow);
        // The scroll bar reports the user's own scrolling (wheel, arrows,
        // page clicks, dragging) before it moves the view.
        connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
            QMetaObject::invokeMethod(this, &NumberList::keepChoiceInView, Qt::QueuedConnection);
        });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QListWidgetItem *before = currentItem();
        QListWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before)
            grow(currentItem());
    }

private:
    void grow(QListWidgetItem *item)
    {
        addItem(QString::number(item->text().toInt() + 1));
    }

    // The rows wholly in view, first and last.
    int firstRowInView() const
    {
        const QModelIndex top = indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    int lastRowInView() const
    {
        for (int y = viewport()->height() - 1; y > 0; --y) {
            const QModelIndex index = indexAt(QPoint(1, y));
            if (index.isValid() && visualRect(index).bottom() < viewport()->height())
                return index.row();
        }
        return count() - 1;
    }

    void keepChoiceInView()
    {
        const QList<QListWidgetItem *> chosen = selectedItems();
        const int first = firstRowInView();
        const int last = lastRowInView();
        int row = chosen.isEmpty() ? first : this->row(chosen.constFirst());
        row = std::clamp(row, first, std::max(first, last));
        if (!chosen.isEmpty() && row == this->row(chosen.constFirst()))
            return;
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
};

// The text of a list's chosen item; empty while none is chosen.
QString chosen(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.constFirst()->text();
}
} // namespace

TableWindow *TableWindow::open(PageHost &host)
{
    return WindowKit::Registry::instance().show<TableWindow>(QLatin1String(kName),
                                                             [&] { return new TableWindow(host); });
}

bool TableWindow::fillCellText(const QString &text)
{
    auto *table = qobject_cast<TableWindow *>(WindowKit::Registry::instance().find(QLatin1String(kName)));
    if (!table)
        return false;
    table->m_item->setText(text);
    return true;
}

void TableWindow::finishCell(PageHost &host)
{
    host.InsertAtCaret(TableMarkup::cellEnd());
    auto *table = qobject_cast<TableWindow *>(WindowKit::Registry::instance().find(QLatin1String(kName)));
    if (table && table->m_columns == 0) {
        table->m_columns = 1;
        table->showCounters();
    }
}

TableWindow::TableWindow(PageHost &host) : SnippetWindow(host, QLatin1String(kName), QStringLiteral("Insert Table"), 6000, 6600)
{
    // The table is begun at once, whatever the user does next.
    write(Target::Caret, TableMarkup::opening());

    using namespace SnippetKit;
    auto *title = titleLabel(this, QStringLiteral("Label1"), QStringLiteral("Insert Table"));
    auto *prompt = label(this, QStringLiteral("Label2"),
                         QStringLiteral("Please enter in the text/code you wish to appear in that cell"));
    // Made first, so that the tab order begins with its options.
    m_alignment = new AlignmentFrame(this, QStringLiteral("Alignment"),
                                     {AlignmentFrame::Option{QStringLiteral("Option1"), QStringLiteral("Left")},
                                      AlignmentFrame::Option{QStringLiteral("Option2"), QStringLiteral("Center")},
                                      AlignmentFrame::Option{QStringLiteral("Option3"), QStringLiteral("Right")}},
                                     AlignmentFrame::Option{QStringLiteral("Option4"),
                                                            QStringLiteral("Do not paragraph it.")});
    m_item = lineBox(this, QStringLiteral("txtitem"));
    prompt->setBuddy(m_item);
    auto *newRowButton = button(this, QStringLiteral("cmdnewrow"), QStringLiteral("New Row"));
    auto *addTextButton = button(this, QStringLiteral("Command4"), QStringLiteral("Add Text"));
    auto *addImageButton = button(this, QStringLiteral("cmdaddimage"), QStringLiteral("Add Image"));
    auto *moreButton = button(this, QStringLiteral("Command5"), QStringLiteral("More Options"));
    auto *borderLabel = label(this, QStringLiteral("Label6"), QStringLiteral("Border Size"));
    m_border = new NumberList(this, QStringLiteral("lstborder"));
    m_setProperties = button(this, QStringLiteral("Command3"), QStringLiteral("Set Properties"));
    auto *paddingLabel = label(this, QStringLiteral("Label7"), QStringLiteral("Cell Padding"));
    m_padding = new NumberList(this, QStringLiteral("lstcellpadding"));
    auto *rowsLabel = label(this, QStringLiteral("Label3"), QStringLiteral("Rows:"));
    m_rowCounter = label(this, QStringLiteral("lblrows"), QString());
    auto *spacingLabel = label(this, QStringLiteral("Label8"), QStringLiteral("Cell Spacing"));
    m_spacing = new NumberList(this, QStringLiteral("lstcellspacing"));
    auto *columnsLabel = label(this, QStringLiteral("Label4"), QStringLiteral("Columns:"));
    m_columnCounter = label(this, QStringLiteral("lblcolumns"), QString());
    auto *exitButton = button(this, QStringLiteral("Command2"), QStringLiteral("Exit"));
    auto *completeButton = button(this, QStringLiteral("Command1"), QStringLiteral("Complete"));
    borderLabel->setBuddy(m_border);
    paddingLabel->setBuddy(m_padding);
    spacingLabel->setBuddy(m_spacing);
    showCounters();

    connect(newRowButton, &QPushButton::clicked, this, &TableWindow::newRow);
    connect(addTextButton, &QPushButton::clicked, this, &TableWindow::addText);
    connect(addImageButton, &QPushButton::clicked, this,
            [this] { ImageWindow::open(this->host(), ImageWindow::Kind::TableImage, {{}, {}, &TableWindow::fillCellText}); });
    connect(moreButton, &QPushButton::clicked, this, &TableWindow::moreOptions);
    connect(m_setProperties, &QPushButton::clicked, this, &TableWindow::setProperties);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(completeButton, &QPushButton::clicked, this, &TableWindow::complete);

    auto *cellButtons = new QGridLayout;
    cellButtons->addWidget(newRowButton, 0, 0);
    cellButtons->addWidget(addTextButton, 0, 1);
    cellButtons->addWidget(addImageButton, 0, 2);
    cellButtons->addWidget(moreButton, 1, 1);
    // The three lists side by side, each under its label; the button that
    // writes their values and the counters beside them.
    for (QLabel *oneLine : {borderLabel, paddingLabel, spacingLabel, rowsLabel, columnsLabel})
        oneLine->setWordWrap(false);
    auto *counters = new QGridLayout;
    counters->addWidget(rowsLabel, 0, 0);
    counters->addWidget(m_rowCounter, 0, 1);
    counters->addWidget(columnsLabel, 1, 0);
    counters->addWidget(m_columnCounter, 1, 1);
    counters->setColumnStretch(1, 1);
    auto *properties = new QGridLayout;
    properties->addWidget(borderLabel, 0, 0);
    properties->addWidget(paddingLabel, 0, 1);
    properties->addWidget(spacingLabel, 0, 2);
    properties->addWidget(m_setProperties, 0, 3);
    properties->addWidget(m_border, 1, 0);
    properties->addWidget(m_padding, 1, 1);
    properties->addWidget(m_spacing, 1, 2);
    properties->addLayout(counters, 1, 3, Qt::AlignTop);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(exitButton);
    bottom->addStretch();
    bottom->addWidget(completeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(prompt);
    layout->addWidget(m_item);
    layout->addLayout(cellButtons);
    layout->addWidget(m_alignment);
    layout->addLayout(properties);
    layout->addStretch();
    layout->addLayout(bottom);

    // The window opens with the focus on "Left", which selects it: one
    // alignment is always chosen. Selecting it here does not wait for the
    // window to become active.
    QRadioButton *left = m_alignment->option(Snippets::Alignment::Left);
    left->setFocus();
    left->click();
}

TableMarkup::Alignment TableWindow::chosenAlignment() const
{
    if (const auto alignment = m_alignment->selected()) {
        switch (*alignment) {
        case Snippets::Alignment::Left:
            return TableMarkup::Alignment::Left;
        case Snippets::Alignment::Center:
            return TableMarkup::Alignment::Center;
        case Snippets::Alignment::Right:
            return TableMarkup::Alignment::Right;
        }
    }
    return TableMarkup::Alignment::None;
}

void TableWindow::setProperties()
{
    const TableMarkup::Alignment alignment = chosenAlignment();
    write(Target::Caret,
          TableMarkup::properties(alignment, chosen(m_border), chosen(m_padding), chosen(m_spacing)));
    m_alignmentWord = alignment;
    // The table has its properties once.
    m_setProperties->setEnabled(false);
}

void TableWindow::addText()
{
    write(Target::Caret, TableMarkup::cell(m_item->text()));
    m_item->clear();
    // Only the cells of the first row count as columns.
    if (!m_firstRowDone) {
        ++m_columns;
        showCounters();
    }
}

void TableWindow::newRow()
{
    write(Target::Caret, TableMarkup::newRow());
    ++m_rows;
    m_firstRowDone = true;
    showCounters();
}

void TableWindow::moreOptions()
{
    write(Target::Caret, TableMarkup::cellStart());
    TextBlockWindow::open(host(), TextBlockWindow::Kind::TableCell, {&TableWindow::finishCell, {}, {}});
}

void TableWindow::complete()
{
    write(Target::Caret, TableMarkup::closing(m_alignmentWord));
    refreshPreview();
    close();
}

void TableWindow::showCounters()
{
    m_rowCounter->setText(QString::number(m_rows));
    m_columnCounter->setText(QString::number(m_columns));
}
