#include "shell/window/pagechecker.h"

#include "shell/window/pagecheckpanel.h"
#include "shell/kit/prompts.h"
#include "shell/editor/sourceeditor.h"
#include "shell/window/statusnotices.h"

#include <QAction>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <mutex>
#include <utility>

namespace {
const QString kTitle = QStringLiteral("Page Check");

QString countText(int problems)
{
    if (problems == 0)
        return QStringLiteral("No problems");
    if (problems == 1)
        return QStringLiteral("1 problem");
    return QStringLiteral("%1 problems").arg(problems);
}

// From how many problems on a result is freed in a worker.
constexpr qsizetype kFreedInWorker = 1000;
} // namespace

// Where a worker hands its result in. The checker may be gone by the time a
// check ends (the window closed meanwhile); the worker then drops it.
struct PageChecker::Mailbox
{
    std::mutex mutex;
    PageChecker *owner = nullptr;
};

// What a worker hands in: the result, and its problems of the level shown by
// default, picked out there rather than on the main thread.
struct PageChecker::Outcome
{
    PageCheck::Result result;
    QList<PageCheck::Problem> problemLevel;
};

PageChecker::PageChecker(QMainWindow *window, SourceEditor *editor, StatusNotices *notices)
    : QObject(window), m_window(window), m_editor(editor), m_notices(notices), m_pause(new QTimer(this)),
      m_marking(new QTimer(this)), m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->owner = this;

    m_pause->setObjectName(QStringLiteral("PageCheckPause"));
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_pause, &QTimer::timeout, this, &PageChecker::start);
    m_marking->setObjectName(QStringLiteral("PageCheckMarking"));
    m_marking->setInterval(0);
    connect(m_marking, &QTimer::timeout, this, &PageChecker::markSlice);
    connect(m_editor, &SourceEditor::contentChanged, this, &PageChecker::onContentChanged);
    connect(m_editor, &SourceEditor::sourceReplaced, this, &PageChecker::checkNow);

    // The editor's symbol margin is there already, empty: the signs take no
    // room from the text.
    m_editor->markerDefine(QsciScintilla::Circle, kMarker);
    m_editor->setMarkerBackgroundColor(QColor(0xd0, 0x30, 0x20), kMarker);
    m_editor->setMarkerForegroundColor(QColor(0x80, 0x10, 0x08), kMarker);
    m_editor->indicatorDefine(QsciScintilla::ThickCompositionIndicator, kIndicator);
    m_editor->setIndicatorForegroundColor(QColor(0xd0, 0x30, 0x20), kIndicator);

    m_count = new QLabel(m_window->statusBar());
    m_count->setObjectName(QStringLiteral("lblPageCheck"));
    m_count->setToolTip(QStringLiteral("Page Check: click to see the problems"));
    m_count->setCursor(Qt::PointingHandCursor);
    m_count->installEventFilter(this);
    m_count->hide();
    m_window->statusBar()->addPermanentWidget(m_count);

    m_panel = new PageCheckPanel(this, m_window);
    m_window->addDockWidget(Qt::BottomDockWidgetArea, m_panel);
    // The main window's own context menu (on the toolbar) stays as it was.
    m_panel->toggleViewAction()->setVisible(false);
    m_panel->hide();
}

PageChecker::~PageChecker()
{
    const std::lock_guard<std::mutex> lock(m_mailbox->mutex);
    m_mailbox->owner = nullptr;
}

void PageChecker::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    ++m_generation;
    if (on) {
        checkNow();
        return;
    }
    m_pause->stop();
    m_wanted = false;
    clear();
}

void PageChecker::setShowOldStyle(bool on)
{
    if (on == m_showOldStyle)
        return;
    m_showOldStyle = on;
    if (m_enabled && m_result.checked)
        showResult();
}

void PageChecker::onContentChanged()
{
    if (!m_enabled)
        return;
    ++m_generation;
    m_pause->start();
    // The places of the problems not yet marked have moved; the marks made
    // so far move with the text until the next result marks the page anew.
    m_marking->stop();
    m_toMark.clear();
}

void PageChecker::checkNow()
{
    if (m_enabled)
        start();
}

bool PageChecker::isBusy() const
{
    return m_pause->isActive() || m_running || m_wanted || m_marking->isActive();
}

bool PageChecker::isCurrent() const
{
    return m_enabled && m_result.checked && m_shownGeneration == m_generation;
}

void PageChecker::start()
{
    m_pause->stop();
    if (!m_enabled)
        return;
    if (m_editor->sourceSize() > PageCheck::kMaxCheckedBytes) {
        tooLarge();
        return;
    }
    m_tooLarge = false;
    m_tooLargeSaid = false;
    if (m_running) {
        m_wanted = true;
        return;
    }
    m_running = true;
    // The worker gets a copy: the editor's buffer moves under every keystroke.
    QByteArray page = m_editor->sourceBytes();
    QThreadPool::globalInstance()->start(
        [mailbox = m_mailbox, generation = m_generation, page = std::move(page)] {
            Outcome outcome;
            outcome.result = PageCheck::check(page);
            for (const PageCheck::Problem &problem : std::as_const(outcome.result.problems)) {
                if (problem.level == PageCheck::Level::Problem)
                    outcome.problemLevel << problem;
            }
            const std::lock_guard<std::mutex> lock(mailbox->mutex);
            if (PageChecker *owner = mailbox->owner) {
                QMetaObject::invokeMethod(
                    owner, [owner, generation, outcome = std::move(outcome)]() mutable { owner->take(generation, outcome); },
                    Qt::QueuedConnection);
            }
        });
}

void PageChecker::take(quint64 generation, Outcome &outcome)
{
    m_running = false;
    // A result of a page that has changed since would mark the wrong places.
    if (m_enabled && generation == m_generation) {
        std::swap(m_result, outcome.result);
        std::swap(m_problemLevel, outcome.problemLevel);
        m_shownGeneration = generation;
        ++m_resultsShown;
        showResult();
    }
    // The result no longer shown, or the one that came too late.
    freeInWorker(std::move(outcome.result), std::move(outcome.problemLevel));
    if (m_wanted) {
        m_wanted = false;
        start();
    }
}

void PageChecker::freeInWorker(PageCheck::Result result, QList<PageCheck::Problem> problems)
{
    // Tens of thousands of problems, each with its own strings, take the
    // main thread milliseconds to free; a handful are not worth a thread.
    if (result.problems.size() + problems.size() < kFreedInWorker)
        return;
    QThreadPool::globalInstance()->start(
        [result = std::move(result), problems = std::move(problems)]() mutable {
            result = PageCheck::Result{};
            problems.clear();
        });
}

void PageChecker::tooLarge()
{
    freeInWorker(std::exchange(m_result, PageCheck::Result{}), std::exchange(m_problemLevel, {}));
    m_shownGeneration = m_generation;
    m_tooLarge = true;
    mark({});
    m_count->setText(QStringLiteral("Not checked"));
    m_count->show();
    if (!m_tooLargeSaid) {
        m_tooLargeSaid = true;
        m_notices->show(QStringLiteral("This page is larger than %1 MB: too large to check as you type.")
                            .arg(PageCheck::kMaxCheckedBytes / (1024 * 1024)));
    }
    emit problemsChanged();
}

void PageChecker::clear()
{
    freeInWorker(std::exchange(m_result, PageCheck::Result{}), std::exchange(m_problemLevel, {}));
    m_tooLarge = false;
    m_tooLargeSaid = false;
    mark({});
    m_count->clear();
    m_count->hide();
    emit problemsChanged();
}

QList<PageCheck::Problem> PageChecker::shownProblems() const
{
    return m_showOldStyle ? m_result.problems : m_problemLevel;
}

void PageChecker::showResult()
{
    const QList<PageCheck::Problem> problems = shownProblems();
    mark(problems);
    updateCount(int(problems.size()));
    emit problemsChanged();
}

void PageChecker::mark(const QList<PageCheck::Problem> &problems)
{
    m_toMark = problems;
    m_nextMark = 0;
    m_lastMarkedLine = -1;
    m_marking->stop();
    // Nothing to take away: a large page that is not checked costs its
    // pauses nothing.
    if (problems.isEmpty() && !m_marked)
        return;
    m_marked = !problems.isEmpty();
    m_editor->send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    m_editor->send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, static_cast<long>(m_editor->sourceSize()));
    m_editor->send(QsciScintillaBase::SCI_MARKERDELETEALL, kMarker);
    markSlice();
}

void PageChecker::markSlice()
{
    // The problems come in the order of the source, so the first slice marks
    // the top of the page, and the rest follows between the user's keys.
    const qsizetype size = m_editor->sourceSize();
    const qsizetype end = qMin(m_toMark.size(), m_nextMark + kMarksPerSlice);
    m_editor->send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    for (; m_nextMark < end; ++m_nextMark) {
        const PageCheck::Problem &problem = m_toMark.at(m_nextMark);
        const qsizetype from = qBound<qsizetype>(0, problem.offset, size);
        // A problem at a point (a tag that ends too soon) is underlined on
        // the character there.
        const qsizetype length = qMin(qMax<qsizetype>(problem.length, 1), size - from);
        if (length > 0)
            m_editor->send(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from),
                      static_cast<long>(length));
        const long line = m_editor->send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from));
        if (line != m_lastMarkedLine)
            m_editor->send(QsciScintillaBase::SCI_MARKERADD, static_cast<unsigned long>(line), kMarker);
        m_lastMarkedLine = line;
    }
    if (m_nextMark < m_toMark.size()) {
        m_marking->start();
        return;
    }
    m_marking->stop();
    m_toMark.clear();
}

void PageChecker::updateCount(int problems)
{
    m_count->setText(countText(problems));
    m_count->show();
}

void PageChecker::showPanel()
{
    m_panel->show();
    m_panel->raise();
}

bool PageChecker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_count && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        showPanel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PageChecker::goTo(const PageCheck::Problem &problem)
{
    const qsizetype size = m_editor->sourceSize();
    const qsizetype from = qBound<qsizetype>(0, problem.offset, size);
    const qsizetype to = qBound<qsizetype>(from, problem.offset + problem.length, size);
    m_editor->send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from), static_cast<long>(to));
    m_editor->setFocus();
}

bool PageChecker::fix(const PageCheck::Problem &problem)
{
    if (problem.fix == PageCheck::FixKind::None)
        return false;
    // The places of a problem belong to the page it was found in.
    if (!isCurrent()) {
        m_notices->show(QStringLiteral("The page changed since it was checked. It is being checked again."));
        checkNow();
        return false;
    }
    QString text;
    if (problem.fix == PageCheck::FixKind::AddAltText) {
        // An empty answer is a fix as well: alt="" tells a screen reader to
        // pass over a picture that only decorates the page.
        text = PromptText(m_window,
                          QStringLiteral("Type a few words that say what the picture shows, for readers who cannot "
                                         "see it. Leave the box empty if the picture is only decoration."),
                          kTitle);
    } else if (problem.fix == PageCheck::FixKind::AddTitle) {
        text = PromptText(m_window,
                          QStringLiteral("Type the title of the page: a few words that browser tabs, bookmarks and "
                                         "search results will show."),
                          kTitle)
                   .trimmed();
        if (text.isEmpty())
            return false;
    }
    const std::optional<PageCheck::Edit> edit =
        PageCheck::fix(QByteArrayView(m_editor->sourceData(), m_editor->sourceSize()), problem, text);
    if (!edit || !m_editor->replaceBytes(edit->offset, edit->removed, edit->inserted)) {
        m_notices->show(QStringLiteral("This problem cannot be fixed here any more. The page is being checked again."));
        checkNow();
        return false;
    }
    checkNow();
    return true;
}
