/*
 * Underlines misspelt words in the editor's source with an indicator of its own, reading only
 * bounded byte ranges so that long or minified pages stay quick. Each edit is announced before it
 * is made; it is settled into m_changed once the size after it is known. Edits, scrolls and
 * resizes restart one single-shot pause timer, whose timeout runs check. A check joins the lines
 * on the screen with the changed lines that fit a byte budget, reads each joined range with the
 * look-back the scanner needs, and marks its words anew with the speller, made on the first range
 * that holds words. The context menu reads the mark under the click and offers suggestions, adding
 * and ignoring.
 */
#include "shell/editor/spellingmarks.h"

#include "html/htmlscan.h"
#include "shell/editor/sourceeditor.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

#include <algorithm>

namespace {
// A line longer than this is read around the part on the screen only: a
// minified page is one line of megabytes.
constexpr qsizetype kLongLine = 8192;
// How far around the part of a long line on the screen is read.
constexpr qsizetype kAroundScreen = 1024;
// More changed places than this between two checks are taken as one
// range from the first to the last.
constexpr size_t kMostRanges = 64;
// Ranges closer than this are read as one: each range is read from
// Spelling::kLookBack before it, which costs more than the bytes between
// the lines on the screen.
constexpr qsizetype kJoinGap = 4096;
} // namespace

SpellingMarks::SpellingMarks(SourceEditor *editor, Notify notify)
    : QObject(editor), m_editor(editor), m_notify(std::move(notify))
{
    setObjectName(QStringLiteral("spelling"));
    m_editor->send(QsciScintillaBase::SCI_INDICSETSTYLE, kIndicator, QsciScintillaBase::INDIC_SQUIGGLE);
    m_editor->send(QsciScintillaBase::SCI_INDICSETFORE, kIndicator, 0x0000FF); // red, as 0xBBGGRR

    // Single-shot and restarted by every schedule, so one check runs after typing or scrolling has
    // stopped for kPauseMs, not one per keystroke.
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SpellingMarks::check);
    connect(m_editor, &SourceEditor::aboutToChange, this, &SpellingMarks::aboutToChange);
    connect(m_editor, &SourceEditor::contentChanged, this, &SpellingMarks::schedule);
    connect(m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        // Only updates that scrolled bring new text onto the screen; a caret move or a selection
        // change starts no check.
        if (updated & (QsciScintillaBase::SC_UPDATE_V_SCROLL | QsciScintillaBase::SC_UPDATE_H_SCROLL))
            schedule();
    });
    connect(m_editor, &SourceEditor::contextMenuBuilding, this, &SpellingMarks::addToMenu);
    // Resizes reach eventFilter, which never consumes an event.
    m_editor->installEventFilter(this);
}

SpellingMarks::~SpellingMarks() = default;

void SpellingMarks::setSpellerSetup(Spelling::Speller::Setup setup)
{
    m_setup = std::move(setup);
}

void SpellingMarks::setEnabled(bool on)
{
    // Setting the state it already has leaves the timer and the marks alone.
    if (on == m_enabled)
        return;
    m_enabled = on;
    // Changes recorded so far are dropped either way: switching on checks the screen, and
    // switching off clears every mark in the text.
    m_changed.clear();
    m_pendingAt = -1;
    if (on) {
        schedule();
        return;
    }
    m_pause.stop();
    clearMarks(0, m_editor->sourceSize());
}

void SpellingMarks::checkNow()
{
    m_pause.stop();
    check();
}

bool SpellingMarks::eventFilter(QObject *watched, QEvent *event)
{
    // A taller or wider editor shows lines not yet checked.
    if (watched == m_editor && event->type() == QEvent::Resize)
        schedule();
    return false;
}

void SpellingMarks::aboutToChange(qsizetype position)
{
    // Without a dictionary nothing is recorded, so m_changed stays as empty as makeSpeller left
    // it.
    if (!m_enabled || m_noDictionary)
        return;
    // Only one unsettled change is held at a time, so an earlier one is settled first; its
    // positions must shift before the next change moves them again.
    settleChange();
    m_pendingAt = position;
    m_sizeBefore = m_editor->sourceSize();
}

void SpellingMarks::settleChange()
{
    if (m_pendingAt < 0)
        return;
    const qsizetype at = m_pendingAt;
    const qsizetype delta = m_editor->sourceSize() - m_sizeBefore;
    m_pendingAt = -1;
    // Positions after the change moved with it; those in deleted text
    // collapse to where it was.
    const auto moved = [at, delta](qsizetype p) { return p <= at ? p : std::max(at, p + delta); };
    for (Range &r : m_changed) {
        r.from = moved(r.from);
        r.to = moved(r.to);
    }
    // A deletion gives an empty range such as {100, 100}; wholeLines still grows it to the line
    // around it.
    addChanged({at, at + std::max<qsizetype>(0, delta)});
}

void SpellingMarks::addChanged(Range range)
{
    // Kept sorted by start so that the single pass below joins overlapping ranges and ranges that
    // touch: {10,20}, {15,30} and {30,40} become {10,40}.
    auto it = std::lower_bound(m_changed.begin(), m_changed.end(), range,
                               [](const Range &a, const Range &b) { return a.from < b.from; });
    it = m_changed.insert(it, range);
    // Join the neighbours it touches.
    std::vector<Range> joined;
    joined.reserve(m_changed.size());
    for (const Range &r : m_changed) {
        if (!joined.empty() && r.from <= joined.back().to)
            joined.back().to = std::max(joined.back().to, r.to);
        else
            joined.push_back(r);
    }
    // Past kMostRanges the list becomes one span from the first start to the last end; check may
    // then find it over budget and only clear its marks.
    if (joined.size() > kMostRanges)
        joined = {{joined.front().from, joined.back().to}};
    m_changed = std::move(joined);
}

void SpellingMarks::schedule()
{
    if (m_enabled && !m_noDictionary)
        m_pause.start();
}

SpellingMarks::Range SpellingMarks::wholeLines(Range range) const
{
    const qsizetype size = m_editor->sourceSize();
    // Clamping keeps stale positions inside the text and keeps to no smaller than from.
    range.from = std::clamp<qsizetype>(range.from, 0, size);
    range.to = std::clamp<qsizetype>(range.to, range.from, size);
    const long firstLine = m_editor->send(QsciScintillaBase::SCI_LINEFROMPOSITION, range.from);
    const long lastLine = m_editor->send(QsciScintillaBase::SCI_LINEFROMPOSITION, range.to);
    const qsizetype lineStart = m_editor->send(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine);
    const qsizetype lineEnd = m_editor->send(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine);
    if (range.from - lineStart <= kLongLine) {
        range.from = lineStart;
    } else {
        // The line starts more than kLongLine bytes before range.from, so every byte read here
        // lies on the line; the start steps back to just after the nearest blank, or stops at
        // limit when there is none.
        const qsizetype limit = range.from - kLongLine;
        const char *bytes = m_editor->rangeData(limit, range.from - limit);
        while (bytes && range.from > limit && !HtmlScan::isHtmlSpace(bytes[range.from - 1 - limit]))
            --range.from;
    }
    if (lineEnd - range.to <= kLongLine) {
        range.to = lineEnd;
    } else {
        // The line goes on more than kLongLine bytes past range.to, so these bytes all lie on it;
        // n counts them up to the first blank.
        const char *bytes = m_editor->rangeData(range.to, kLongLine);
        qsizetype n = 0;
        while (bytes && n < kLongLine && !HtmlScan::isHtmlSpace(bytes[n]))
            ++n;
        range.to += n;
    }
    return range;
}

std::vector<SpellingMarks::Range> SpellingMarks::screenRanges() const
{
    std::vector<Range> ranges;
    const long firstRow = m_editor->send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    // The extra row takes in a row shown only in part at the bottom.
    const long rows = m_editor->send(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    const long lines = m_editor->send(QsciScintillaBase::SCI_GETLINECOUNT);
    const long rowHeight = std::max(1L, m_editor->send(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    const int width = m_editor->viewport()->width();
    long lastLine = -1;
    for (long row = 0; row < rows; ++row) {
        // Rows are display rows; with wrapping several rows map to one line, and lastLine keeps a
        // short line from being added once per row.
        const long line = m_editor->send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstRow + row);
        if (line >= lines)
            break;
        const qsizetype start = m_editor->send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const qsizetype end = m_editor->send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        if (end - start <= kLongLine) {
            if (line != lastLine)
                ranges.push_back({start, end});
            lastLine = line;
            continue;
        }
        // The part of the long line on this row of the screen.
        const long y = row * rowHeight + rowHeight / 2;
        const qsizetype left = m_editor->send(QsciScintillaBase::SCI_POSITIONFROMPOINT, 0, y);
        const qsizetype right = m_editor->send(QsciScintillaBase::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(width), y);
        ranges.push_back({std::max(start, left - kAroundScreen), std::min(end, right + kAroundScreen)});
        lastLine = line;
    }
    return ranges;
}

void SpellingMarks::check()
{
    if (!m_enabled || m_noDictionary)
        return;
    settleChange();
    std::vector<Range> changed;
    // Taken out before the check, so changes made from here on collect afresh.
    changed.swap(m_changed);

    std::vector<Range> ranges = screenRanges();
    // Changed ranges spend the budget in order: with 256 KiB, a 200 KiB range fits and leaves 56
    // KiB, a following 100 KiB range is only cleared, and a later 40 KiB one still fits.
    qsizetype budget = kChangedBudget;
    bool pageStartChanged = false;
    for (const Range &r : changed) {
        // A change within the first kLookBack bytes may have changed what setPage reads.
        pageStartChanged = pageStartChanged || r.from < Spelling::kLookBack;
        const Range lines = wholeLines(r);
        if (lines.to - lines.from <= budget) {
            budget -= lines.to - lines.from;
            ranges.push_back(lines);
        } else {
            clearMarks(lines.from, lines.to);
        }
    }
    // Sorted so that ranges within kJoinGap of each other are read once: {0,100} and {3000,3100}
    // become {0,3100}, as 3000 is below 100 + 4096.
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.from < b.from; });
    std::vector<Range> merged;
    for (const Range &r : ranges) {
        if (!merged.empty() && r.from <= merged.back().to + kJoinGap)
            merged.back().to = std::max(merged.back().to, r.to);
        else
            merged.push_back(r);
    }

    // The page's own language decides the dictionary; it is written in its
    // first bytes.
    if (m_speller && pageStartChanged) {
        const qsizetype head = std::min(m_editor->sourceSize(), Spelling::kLookBack);
        if (m_speller->setPage(QByteArrayView(m_editor->rangeData(0, head), head))) {
            // Marks outside this check's ranges go too, and come back as their lines are checked.
            clearMarks(0, m_editor->sourceSize());
        }
    }
    for (const Range &r : merged) {
        // False means no dictionary, so the remaining ranges are skipped.
        if (!checkRange(r))
            break;
    }
    emit checked();
}

bool SpellingMarks::makeSpeller()
{
    if (m_speller)
        return m_speller->isActive();
    // Made once; an inactive speller is kept, so later calls return false without loading again.
    m_speller = m_setup ? std::make_unique<Spelling::Speller>(*m_setup) : std::make_unique<Spelling::Speller>();
    if (!m_speller->isActive()) {
        // From here on schedule, check and aboutToChange do nothing, so the notice is given once.
        m_noDictionary = true;
        m_pause.stop();
        m_changed.clear();
        m_notify(QStringLiteral("No spelling dictionary is installed, so the spelling is not checked."));
        return false;
    }
    // On the first check the speller does not yet exist when check looks at the page's start, so
    // the start is read here.
    const qsizetype head = std::min(m_editor->sourceSize(), Spelling::kLookBack);
    m_speller->setPage(QByteArrayView(m_editor->rangeData(0, head), head));
    return true;
}

bool SpellingMarks::checkRange(Range range)
{
    // The scanner reads back from the range to learn whether it starts in
    // text, a tag, a comment or a script.
    const qsizetype base = std::max<qsizetype>(0, range.from - Spelling::kLookBack);
    const char *bytes = m_editor->rangeData(base, range.to - base);
    // A range that cannot be read counts as done, and the check goes on.
    if (!bytes)
        return true;
    const QByteArrayView source(bytes, range.to - base);
    // Word positions are relative to base; only words within from - base to to - base are
    // returned.
    const std::vector<Spelling::WordRange> words = Spelling::words(source, range.from - base, range.to - base);
    // The dictionary is loaded only once a range holds words.
    if (!words.empty() && !makeSpeller())
        return false;
    // Words are read whole, so a word that reaches out of the range is
    // marked anew as a whole.
    const qsizetype from = words.empty() ? range.from : std::min(range.from, base + words.front().from);
    const qsizetype to = words.empty() ? range.to : std::max(range.to, base + words.back().to);
    clearMarks(from, to);
    // Fills go to the current indicator, so it is set before them.
    m_editor->send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    for (const Spelling::WordRange &w : words) {
        if (!m_speller->isCorrect(Spelling::wordText(source, w)))
            m_editor->send(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(base + w.from),
                 static_cast<long>(w.to - w.from));
    }
    return true;
}

void SpellingMarks::clearMarks(qsizetype from, qsizetype to)
{
    if (to <= from)
        return;
    m_editor->send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    m_editor->send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from),
         static_cast<long>(to - from));
}

SpellingMarks::Range SpellingMarks::markAt(qsizetype position) const
{
    // The byte just before the position is tried too, so a click just after a word's last letter
    // still finds it.
    for (qsizetype p : {position, position - 1}) {
        if (p < 0 || p >= m_editor->sourceSize())
            continue;
        if (m_editor->send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, static_cast<long>(p)))
            return {m_editor->send(QsciScintillaBase::SCI_INDICATORSTART, kIndicator, static_cast<long>(p)),
                    m_editor->send(QsciScintillaBase::SCI_INDICATOREND, kIndicator, static_cast<long>(p))};
    }
    return {0, 0};
}

QString SpellingMarks::textOf(Range range) const
{
    const char *bytes = m_editor->rangeData(range.from, range.to - range.from);
    if (!bytes)
        return QString();
    return Spelling::wordText(QByteArrayView(bytes, range.to - range.from), {0, range.to - range.from});
}

void SpellingMarks::unmarkAccepted()
{
    const qsizetype size = m_editor->sourceSize();
    // Steps from run to run of the indicator, marked or not: each marked run whose word the
    // speller now accepts is cleared. The end <= p test stops a run that would not move on.
    for (qsizetype p = 0; p < size;) {
        const qsizetype end = m_editor->send(QsciScintillaBase::SCI_INDICATOREND, kIndicator, static_cast<long>(p));
        if (m_editor->send(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, static_cast<long>(p))
            && m_speller->isCorrect(textOf({p, end})))
            clearMarks(p, end);
        if (end <= p)
            break;
        p = end;
    }
}

void SpellingMarks::addToMenu(QMenu *menu, qsizetype position)
{
    // No entries until a check has made an active speller.
    if (!m_enabled || !m_speller || !m_speller->isActive())
        return;
    const Range mark = markAt(position);
    if (mark.to <= mark.from)
        return;
    const QString word = textOf(mark);
    // Null for an empty menu, and insertActions then appends.
    QAction *before = menu->actions().value(0);
    QList<QAction *> added;
    const QStringList suggestions = m_speller->suggestions(word);
    for (const QString &suggestion : suggestions) {
        auto *action = new QAction(suggestion, menu);
        action->setObjectName(QStringLiteral("spellingSuggestion"));
        connect(action, &QAction::triggered, this, [this, mark, word, suggestion] {
            // The word is replaced only if it is still there as it was.
            if (textOf(mark) != word)
                return;
            m_editor->send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(mark.from), mark.to);
            m_editor->InsertAtCaret(suggestion);
        });
        added << action;
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(QStringLiteral("(no suggestions)"), menu);
        none->setObjectName(QStringLiteral("spellingNoSuggestions"));
        none->setEnabled(false);
        added << none;
    }
    auto *add = new QAction(QStringLiteral("Add to My Words"), menu);
    add->setObjectName(QStringLiteral("spellingAddToMyWords"));
    connect(add, &QAction::triggered, this, [this, word] {
        // Marks come off either way: the notice says the word is still accepted for this run.
        if (!m_speller->addToMyWords(word))
            m_notify(QStringLiteral("My Words could not be saved; \"%1\" is accepted until Tagsmith ends.").arg(word));
        unmarkAccepted();
    });
    auto *ignore = new QAction(QStringLiteral("Ignore"), menu);
    ignore->setObjectName(QStringLiteral("spellingIgnore"));
    connect(ignore, &QAction::triggered, this, [this, word] {
        m_speller->ignore(word);
        unmarkAccepted();
    });
    added << add << ignore;
    menu->insertActions(before, added);
    // The separator parts the spelling entries from the menu's own.
    menu->insertSeparator(before);
}
