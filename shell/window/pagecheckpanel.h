#pragma once

#include "pagecheck/pagecheck.h"

#include <QDockWidget>
#include <QList>
#include <optional>

class PageChecker;
class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The "Page Check" panel: the list of the problems the checker shows (level,
// line, sentence), a choice to show the old-style findings too, and the fix
// of the chosen problem where one is safe. Docked below the preview and
// closed until the user opens it, so the main window looks as before.
class PageCheckPanel : public QDockWidget
{
    Q_OBJECT
public:
    PageCheckPanel(PageChecker *checker, QWidget *parent);

    // The most problems listed at once: a tangled page can have tens of
    // thousands, and a list of them all would hold the program up for
    // seconds at every check. The rest are counted below the list's note.
    static constexpr int kMostListed = 100;

    QTreeWidget *list() const { return m_list; }
    // The problem of the chosen row; nothing when no row is chosen.
    std::optional<PageCheck::Problem> chosenProblem() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refill();
    void updateFixButton();
    void fixChosen();
    void goToRow();

    PageChecker *m_checker;
    QTreeWidget *m_list;
    QCheckBox *m_oldStyle;
    QPushButton *m_fix;
    QAction *m_fixAction;
    QLabel *m_note;
    QList<PageCheck::Problem> m_problems;
    // The problems changed while the panel was closed.
    bool m_stale = false;
};
