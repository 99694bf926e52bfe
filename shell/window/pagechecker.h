#pragma once

#include "pagecheck/pagecheck.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class PageCheckPanel;
class QLabel;
class QMainWindow;
class QTimer;
class SourceEditor;
class StatusNotices;

// Page Check as you type, on the main window: the page is checked in a
// worker thread half a second after typing pauses and at once when a page
// comes in whole, its problems are marked in the source editor (a sign in
// the margin of the line, a line under the spot) and counted in a panel of
// the status bar, whose click opens the list of them.
//
// The main thread never waits for a check: it hands the worker a copy of the
// page and goes on. A check's result counts only if the page has not changed
// since it began; one check runs at a time, and the one asked for meanwhile
// starts when it ends. A tangled page can have tens of thousands of problems:
// the worker also sorts them by level, the marks go into the editor a slice
// at a time between the user's keys, and the old result is freed in the
// worker, so that no result holds the editor up for longer than a frame.
class PageChecker : public QObject
{
    Q_OBJECT
public:
    PageChecker(QMainWindow *window, SourceEditor *editor, StatusNotices *notices);
    ~PageChecker() override;

    // The editor's marks. Indicators below 8 belong to the editor's own
    // styling and the spelling underline takes another container indicator;
    // markers above 24 are the folding margin's.
    static constexpr int kIndicator = 9;
    static constexpr int kMarker = 9;
    // How long typing must pause before the page is checked.
    static constexpr int kPauseMs = 500;
    // How many problems are marked in the editor in one turn of the event
    // loop: a few milliseconds of the main thread on a one-line page.
    static constexpr int kMarksPerSlice = 2000;

    // Off: no check runs and the marks, the count and the list are cleared.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Whether the old-style findings are marked and listed too.
    void setShowOldStyle(bool on);

    // Checks the page now (in the worker), without the pause.
    void checkNow();
    // A check is waiting for the pause, running, or waiting to run, or its
    // result is still being marked.
    bool isBusy() const;
    // Whether the problems shown belong to the page as it is now.
    bool isCurrent() const;
    // The page is larger than a check may take (PageCheck::kMaxCheckedBytes).
    bool pageTooLarge() const { return m_tooLarge; }

    // The problems marked and listed, in the order of the source.
    QList<PageCheck::Problem> shownProblems() const;
    // The last result taken; empty when the page was not checked.
    const PageCheck::Result &result() const { return m_result; }
    // How many results were taken and shown since the window was made.
    int resultsShown() const { return m_resultsShown; }

    PageCheckPanel *panel() const { return m_panel; }
    void showPanel();

    // Selects the spot of the problem in the editor and gives it the focus.
    void goTo(const PageCheck::Problem &problem);
    // Mends the problem, asking for the alternative text or the title where
    // the fix needs one, in one step of undo; then checks the page again.
    // False when nothing was changed (the page changed since the check, or
    // the question was cancelled).
    bool fix(const PageCheck::Problem &problem);

signals:
    // The problems shown changed: a check's result came in, the old-style
    // choice changed, or the check was switched off.
    void problemsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Mailbox;
    struct Outcome;

    void onContentChanged();
    void start();
    void take(quint64 generation, Outcome &outcome);
    void tooLarge();
    void clear();
    void showResult();
    void mark(const QList<PageCheck::Problem> &problems);
    void markSlice();
    void updateCount(int problems);
    void freeInWorker(PageCheck::Result result, QList<PageCheck::Problem> problems);

    QMainWindow *m_window;
    SourceEditor *m_editor;
    StatusNotices *m_notices;
    QTimer *m_pause;
    QTimer *m_marking;
    QLabel *m_count;
    PageCheckPanel *m_panel = nullptr;
    std::shared_ptr<Mailbox> m_mailbox;

    bool m_enabled = false;
    bool m_showOldStyle = false;
    // Counts the versions of the page: each change, and each switch of the
    // check, makes the running check's result void.
    quint64 m_generation = 0;
    quint64 m_shownGeneration = 0;
    bool m_running = false;
    bool m_wanted = false;
    bool m_marked = false;
    bool m_tooLarge = false;
    bool m_tooLargeSaid = false;
    PageCheck::Result m_result;
    // The result's problems of the level shown by default, as the worker
    // picked them out.
    QList<PageCheck::Problem> m_problemLevel;
    // The problems being marked, and the next one to mark.
    QList<PageCheck::Problem> m_toMark;
    qsizetype m_nextMark = 0;
    long m_lastMarkedLine = -1;
    int m_resultsShown = 0;
};
