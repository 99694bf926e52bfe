/*
 * Shows the checker's problems as rows of a tree in a dock, along with a note about what the list
 * leaves out. Each problemsChanged from the checker triggers refill, which rebuilds the rows from
 * shownProblems, keeps at most kMostListed of them, and stores the same problems in m_problems in
 * row order. That way chosenProblem can map the current row back to its problem by index. A closed
 * panel only clears itself and marks itself stale, and showEvent fills it when it opens. Fix and
 * go-to are both passed on to the checker for the chosen row.
 */
#include "shell/window/pagecheckpanel.h"

#include "shell/window/pagechecker.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order of the header labels set in the constructor: Level, Line, Problem.
enum Column { LevelColumn, LineColumn, SentenceColumn };

// Rows as high as their wrapped sentences: the tree asks for a row's height
// without saying how wide its column is, and a sentence measured on one
// endless line was cut at the panel's edge.
class WrappingDelegate : public QStyledItemDelegate
{
public:
    // The view is kept so sizeHint can read each column's current width from its header.
    explicit WrappingDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    // The base class then measures the text wrapped to that column width, so a long sentence gets
    // a taller row.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style wraps only within a rectangle that is valid, height and all.
        QStyleOptionViewItem inColumn = option;
        inColumn.rect.setSize(QSize(m_view->header()->sectionSize(index.column()), qMax(option.rect.height(), 1)));
        return QStyledItemDelegate::sizeHint(inColumn, index);
    }

private:
    QTreeView *m_view;
};
} // namespace

// The refill at the end runs before the dock is shown, so at that point it usually just marks the
// panel stale until showEvent fills it.
PageCheckPanel::PageCheckPanel(PageChecker *checker, QWidget *parent)
    : QDockWidget(QStringLiteral("Page Check"), parent), m_checker(checker)
{
    setObjectName(QStringLiteral("PageCheck"));
    setAllowedAreas(Qt::AllDockWidgetAreas);

    auto *body = new QWidget(this);
    m_note = new QLabel(body);
    m_note->setObjectName(QStringLiteral("lblPageCheckNote"));
    m_note->setWordWrap(true);
    m_oldStyle = new QCheckBox(QStringLiteral("Show &old style too"), body);
    m_oldStyle->setObjectName(QStringLiteral("chkOldStyle"));
    m_oldStyle->setToolTip(QStringLiteral("Also list the markup that is old style but still works"));
    m_fix = new QPushButton(QStringLiteral("&Fix"), body);
    m_fix->setObjectName(QStringLiteral("cmdFix"));
    m_fix->setToolTip(QStringLiteral("Mend the chosen problem"));
    // Stays disabled until updateFixButton finds a chosen problem whose fix kind is not None.
    m_fix->setEnabled(false);

    m_list = new QTreeWidget(body);
    m_list->setObjectName(QStringLiteral("lstPageCheck"));
    m_list->setAccessibleName(QStringLiteral("Problems of the page"));
    m_list->setHeaderLabels({QStringLiteral("Level"), QStringLiteral("Line"), QStringLiteral("Problem")});
    m_list->setRootIsDecorated(false);
    // Rows differ in height once sentences wrap; uniform heights would give every row the height
    // of the first one.
    m_list->setUniformRowHeights(false);
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    // Level and line fit their contents, and the stretched last section takes the rest, which is
    // the width the delegate wraps to.
    m_list->header()->setSectionResizeMode(LevelColumn, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(LineColumn, QHeaderView::ResizeToContents);
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    // A wider or narrower column wraps the sentences anew.
    connect(m_list->header(), &QHeaderView::sectionResized, m_list, [this](int column) {
        // Only the sentence column's width changes row heights; doItemsLayout asks the delegate
        // for every size hint again.
        if (column == SentenceColumn)
            m_list->doItemsLayout();
    });

    // The same fix from the row's own menu.
    m_fixAction = new QAction(QStringLiteral("Fix"), m_list);
    m_fixAction->setObjectName(QStringLiteral("actPageCheckFix"));
    m_fixAction->setEnabled(false);
    m_list->addAction(m_fixAction);
    // The list's own actions, here just Fix, make up its right-click menu.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *top = new QHBoxLayout;
    top->addWidget(m_note, 1);
    top->addWidget(m_oldStyle);
    top->addWidget(m_fix);
    auto *layout = new QVBoxLayout(body);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    setWidget(body);

    // Toggling the box changes what the checker shows; the refill follows through problemsChanged.
    connect(m_oldStyle, &QCheckBox::toggled, m_checker, &PageChecker::setShowOldStyle);
    connect(m_checker, &PageChecker::problemsChanged, this, &PageCheckPanel::refill);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &PageCheckPanel::updateFixButton);
    connect(m_list, &QTreeWidget::itemActivated, this, &PageCheckPanel::goToRow);
    connect(m_fix, &QPushButton::clicked, this, &PageCheckPanel::fixChosen);
    connect(m_fixAction, &QAction::triggered, this, &PageCheckPanel::fixChosen);
    refill();
}

std::optional<PageCheck::Problem> PageCheckPanel::chosenProblem() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    // indexOfTopLevelItem takes a non-const pointer. The bounds check returns nothing if the row
    // has no matching entry in m_problems.
    const int index = m_list->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    if (index < 0 || index >= m_problems.size())
        return std::nullopt;
    return m_problems[index];
}

void PageCheckPanel::showEvent(QShowEvent *event)
{
    if (m_stale)
        refill();
    QDockWidget::showEvent(event);
}

void PageCheckPanel::refill()
{
    // A closed panel is filled when it opens.
    m_stale = !isVisible();
    if (m_stale) {
        m_problems.clear();
        m_list->clear();
        return;
    }
    const QList<PageCheck::Problem> shown = m_checker->shownProblems();
    // For example, 250 shown problems give notListed 150, so 100 are listed; 40 shown give 0,
    // since qMax keeps the count from going negative.
    const int notListed = int(qMax<qsizetype>(0, shown.size() - kMostListed));
    m_problems = shown.first(shown.size() - notListed);
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    for (const PageCheck::Problem &problem : std::as_const(m_problems)) {
        // Cells follow the Column order: level text, line number, then the plain sentence.
        auto *item = new QTreeWidgetItem(
            {PageCheck::levelText(problem.level), QString::number(problem.line), problem.plain});
        // Escaped into a paragraph of its own: the tool tip then shows the
        // text as written ("<h6> follows <h1>" is not read as tags) and
        // wraps it, which a tool tip does only for a paragraph.
        item->setToolTip(SentenceColumn, QStringLiteral("<p>%1</p>").arg(problem.detail.toHtmlEscaped()));
        // A wrapped sentence makes a tall row: its level and line stay at
        // its first line.
        item->setTextAlignment(LevelColumn, Qt::AlignLeft | Qt::AlignTop);
        item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignTop);
        items << item;
    }
    // Added in one call and in m_problems order, so row index matches problem index.
    m_list->addTopLevelItems(items);

    const PageCheck::Result &result = m_checker->result();
    // Counts result problems that shownProblems left out; for example, a result of 30 with 25
    // shown gives 5.
    const int hidden = int(result.problems.size() - shown.size());
    QStringList note;
    // At most one of these leads the note, in this order of precedence; an unchecked page that is
    // on and not too large gets no opening sentence.
    if (!m_checker->isEnabled())
        note << QStringLiteral("Check Page As You Type is off.");
    else if (m_checker->pageTooLarge())
        note << QStringLiteral("This page is too large to check as you type.");
    else if (result.checked && m_problems.isEmpty())
        note << QStringLiteral("No problems found.");
    else if (result.checked)
        note << QStringLiteral("Double-click a problem to see it in the code.");
    if (notListed == 1)
        note << QStringLiteral("1 more problem is not listed: mend these first.");
    else if (notListed > 1)
        note << QStringLiteral("%1 more problems are not listed: mend these first.").arg(notListed);
    if (result.checked && hidden == 1)
        note << QStringLiteral("1 old-style finding is not shown.");
    else if (result.checked && hidden > 1)
        note << QStringLiteral("%1 old-style findings are not shown.").arg(hidden);
    // An incomplete result means the check stopped before the end of the page.
    if (result.checked && !result.complete)
        note << QStringLiteral("The check stopped early on this tangled page: there may be more problems.");
    m_note->setText(note.join(QLatin1Char(' ')));
    // The rows were rebuilt, so the chosen row may be gone and the Fix button and action must be
    // rechecked.
    updateFixButton();
}

void PageCheckPanel::updateFixButton()
{
    const std::optional<PageCheck::Problem> problem = chosenProblem();
    const bool fixable = problem && problem->fix != PageCheck::FixKind::None;
    m_fix->setEnabled(fixable);
    m_fixAction->setEnabled(fixable);
}

void PageCheckPanel::fixChosen()
{
    // A cleared or unmatched row does nothing; the checker itself rechecks the page after a fix.
    if (const std::optional<PageCheck::Problem> problem = chosenProblem())
        m_checker->fix(*problem);
}

void PageCheckPanel::goToRow()
{
    // Goes to the current row's problem; the activated item's argument is not used.
    if (const std::optional<PageCheck::Problem> problem = chosenProblem())
        m_checker->goTo(*problem);
}
