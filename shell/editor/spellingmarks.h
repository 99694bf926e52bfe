#pragma once

#include "comforts/spelling.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class SourceEditor;

// Spelling as you type in the source editor: on each pause in typing or
// scrolling, the words a reader of the page sees on the lines on the screen
// and on the lines changed since the last check are checked, and the
// misspelt ones underlined with an indicator of their own (the text itself
// is never touched). The editor's context menu offers, for a marked word,
// up to five corrections, "Add to My Words" and "Ignore".
//
// The dictionary is loaded at the first check that has words to check, not
// at start. Without any dictionary nothing is checked, and the status bar
// says so once.
class SpellingMarks : public QObject
{
    Q_OBJECT
public:
    // Shows a passing notice in the status bar.
    using Notify = std::function<void(const QString &text)>;
    SpellingMarks(SourceEditor *editor, Notify notify);
    ~SpellingMarks() override;

    // The editor's indicator for misspelt words; the other features of the
    // editor that mark text use numbers of their own.
    static constexpr int kIndicator = 12;
    // How long typing or scrolling must pause before a check.
    static constexpr int kPauseMs = 300;
    // How many bytes of changed text away from the screen one check reads at
    // most; the marks of the rest are taken away, and its words are checked
    // once they come on the screen.
    static constexpr qsizetype kChangedBudget = 256 * 1024;

    // Off: every mark goes and nothing is checked. On: the screen is
    // checked after a pause.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // Checks at once what the next pause would check.
    void checkNow();

    // The speller is made with this setup at the first check; by default
    // with the installed dictionaries, the user's locale and the user's own
    // word list.
    void setSpellerSetup(Spelling::Speller::Setup setup);
    // The speller in use; nullptr before the first check that needed one.
    const Spelling::Speller *speller() const { return m_speller.get(); }

signals:
    // A check is done and its marks are shown.
    void checked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Range
    {
        qsizetype from;
        qsizetype to;
    };

    void aboutToChange(qsizetype position);
    // Takes the change announced last, now made, into the changed ranges.
    void settleChange();
    void addChanged(Range range);
    void schedule();
    void check();
    std::vector<Range> screenRanges() const;
    // The range grown to whole lines, or to the blanks nearest it on a line
    // too long to read whole.
    Range wholeLines(Range range) const;
    // Marks the misspelt words of the range anew. False when no dictionary
    // can be had.
    bool checkRange(Range range);
    bool makeSpeller();
    void clearMarks(qsizetype from, qsizetype to);
    // Takes the marks off words that are now accepted (added or ignored).
    void unmarkAccepted();
    // The marked word at or just before the byte position; empty when none.
    Range markAt(qsizetype position) const;
    QString textOf(Range range) const;
    void addToMenu(QMenu *menu, qsizetype position);

    SourceEditor *m_editor;
    Notify m_notify;
    QTimer m_pause;
    bool m_enabled = true;
    std::optional<Spelling::Speller::Setup> m_setup;
    std::unique_ptr<Spelling::Speller> m_speller;
    bool m_noDictionary = false;
    // Changed since the last check, in today's byte positions, in order.
    std::vector<Range> m_changed;
    // The change announced and not yet settled: where, and the text's size
    // before it.
    qsizetype m_pendingAt = -1;
    qsizetype m_sizeBefore = 0;
};
