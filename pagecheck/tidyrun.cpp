#include "pagecheck/tidyrun.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <ctime>
#include <tuple>

namespace PageCheck {

namespace {

class BoundedAllocator;

struct TidyRun
{
    std::vector<TidyMessageRecord> messages;
    BoundedAllocator *allocator = nullptr;
};

void holdAllocator(BoundedAllocator *allocator, bool on);

Bool TIDY_CALL collectMessage(TidyMessage message)
{
    auto *run = static_cast<TidyRun *>(tidyGetAppData(tidyGetMessageDoc(message)));
    const TidyReportLevel level = tidyGetMessageLevel(message);
    const int line = tidyGetMessageLine(message);
    const uint code = tidyGetMessageCode(message);
    // Summaries, footnotes and "previously mentioned" asides are not
    // findings of their own.
    static const uint previousLocation = tidyErrorCodeFromKey("PREVIOUS_LOCATION");
    const bool finding = line > 0 && level != TidyConfig && level < TidyDialogueSummary && code != previousLocation;
    if (run && finding) {
        holdAllocator(run->allocator, true);
        TidyMessageRecord r;
        r.line = line;
        r.column = std::max(1, tidyGetMessageColumn(message));
        r.code = tidyGetMessageKey(message);
        r.text = tidyGetMessage(message);
        TidyIterator it = tidyGetMessageArguments(message);
        while (it) {
            TidyMessageArgument argument = tidyGetNextMessageArgument(message, &it);
            if (tidyGetArgType(message, &argument) == tidyFormatType_STRING) {
                if (const char *value = tidyGetArgValueString(message, &argument)) {
                    r.arguments += value;
                    r.arguments += '\n';
                }
            }
        }
        run->messages.push_back(std::move(r));
        holdAllocator(run->allocator, false);
    }
    return no; // nothing is written anywhere
}

void discardByte(void *, byte) {}

// Tidy's work is bounded. On a page with many tags left open (an old page
// full of unclosed <font> tags) Tidy reopens every one of them in every
// following paragraph and takes minutes; browsers stop at three. Every block
// Tidy allocates goes through this allocator, which keeps them in a list:
// when the run has used up its processor time (or memory), the allocator
// jumps straight back out of Tidy, and whatever the document held is freed
// at once. Only Tidy's own C frames lie between the jump and its landing
// place, so nothing of ours is skipped.
class BoundedAllocator
{
public:
    explicit BoundedAllocator(qint64 deadlineNs) : m_deadline(deadlineNs) { m_base.vtbl = &kVtbl; }
    ~BoundedAllocator() { releaseAll(); }
    BoundedAllocator(const BoundedAllocator &) = delete;
    BoundedAllocator &operator=(const BoundedAllocator &) = delete;

    TidyAllocator *tidy() { return &m_base; }
    std::jmp_buf &landing() { return m_landing; }
    // While a message is being collected nothing may jump: that code is ours.
    void hold(bool on) { m_held = on; }
    bool exhausted() const { return m_exhausted; }

private:
    struct alignas(std::max_align_t) Header
    {
        Header *prev;
        Header *next;
        size_t size;
    };

    static constexpr size_t kMemoryBudget = size_t(512) * 1024 * 1024;

    static BoundedAllocator *self(TidyAllocator *base) { return reinterpret_cast<BoundedAllocator *>(base); }

    [[noreturn]] void giveUp()
    {
        m_exhausted = true;
        std::longjmp(m_landing, 1);
    }

    void checkBudget(size_t more)
    {
        if (m_held)
            return;
        if (++m_calls % 1024 == 0 && threadCpuNs() > m_deadline)
            giveUp();
        if (m_bytes + more > kMemoryBudget)
            giveUp();
    }

    void link(Header *h, size_t size)
    {
        h->size = size;
        h->prev = nullptr;
        h->next = m_first;
        if (m_first)
            m_first->prev = h;
        m_first = h;
        m_bytes += size;
    }

    void unlink(Header *h)
    {
        if (h->prev)
            h->prev->next = h->next;
        else
            m_first = h->next;
        if (h->next)
            h->next->prev = h->prev;
        m_bytes -= h->size;
    }

    void releaseAll()
    {
        for (Header *h = m_first; h;) {
            Header *next = h->next;
            std::free(h);
            h = next;
        }
        m_first = nullptr;
        m_bytes = 0;
    }

    static void *TIDY_CALL alloc(TidyAllocator *base, size_t size)
    {
        BoundedAllocator *a = self(base);
        a->checkBudget(size);
        auto *h = static_cast<Header *>(std::malloc(sizeof(Header) + size));
        if (!h)
            a->giveUp();
        a->link(h, size);
        return h + 1;
    }

    static void *TIDY_CALL reallocate(TidyAllocator *base, void *block, size_t size)
    {
        if (!block)
            return alloc(base, size);
        BoundedAllocator *a = self(base);
        Header *old = static_cast<Header *>(block) - 1;
        a->checkBudget(size > old->size ? size - old->size : 0);
        a->unlink(old);
        auto *h = static_cast<Header *>(std::realloc(old, sizeof(Header) + size));
        if (!h) {
            a->link(old, old->size);
            a->giveUp();
        }
        a->link(h, size);
        return h + 1;
    }

    static void TIDY_CALL release(TidyAllocator *base, void *block)
    {
        if (!block)
            return;
        Header *h = static_cast<Header *>(block) - 1;
        self(base)->unlink(h);
        std::free(h);
    }

    static void TIDY_CALL panic(TidyAllocator *base, ctmbstr)
    {
        self(base)->giveUp();
    }

    static constexpr TidyAllocatorVtbl kVtbl = {alloc, reallocate, release, panic};

    TidyAllocator m_base; // first, so that Tidy's pointer is this object's
    std::jmp_buf m_landing;
    Header *m_first = nullptr;
    size_t m_bytes = 0;
    quint64 m_calls = 0;
    qint64 m_deadline;
    bool m_held = false;
    bool m_exhausted = false;
};

void holdAllocator(BoundedAllocator *allocator, bool on)
{
    if (allocator)
        allocator->hold(on);
}

void configure(TidyDoc doc, TidyRun *run, TidyOutputSink *sink)
{
    tidySetAppData(doc, run);
    tidySetMessageCallback(doc, collectMessage);
    tidySetErrorSink(doc, sink);
    tidyOptSetBool(doc, TidyQuiet, yes);
    tidyOptSetBool(doc, TidyShowWarnings, yes);
    tidyOptSetBool(doc, TidyShowInfo, no);
    tidyOptSetInt(doc, TidyShowErrors, 1000000);
    tidyOptSetBool(doc, TidyForceOutput, no);
    tidyOptSetBool(doc, TidyMark, no);
    tidyOptSetInt(doc, TidyTabSize, 8);
    tidyOptSetValue(doc, TidyDoctype, "html5");
    tidySetInCharEncoding(doc, "utf8");
}

} // namespace

qint64 threadCpuNs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

TidyOutcome runTidy(QByteArrayView source, qint64 deadlineNs)
{
    // A lone CR ends a line for the editor; Tidy's columns go astray after
    // one, so it reads a line feed in its place (same length, same lines).
    QByteArray copy;
    QByteArrayView input = source;
    if (source.contains('\r')) {
        copy = source.toByteArray();
        for (qsizetype i = 0; i < copy.size(); ++i) {
            if (copy[i] == '\r' && (i + 1 == copy.size() || copy[i + 1] != '\n'))
                copy[i] = '\n';
        }
        input = copy;
    }

    TidyRun run;
    BoundedAllocator allocator(deadlineNs);
    run.allocator = &allocator;
    TidyBuffer buffer;
    tidyBufInit(&buffer);
    tidyBufAttach(&buffer, reinterpret_cast<byte *>(const_cast<char *>(input.data())), uint(input.size()));
    TidyOutputSink sink;
    tidyInitSink(&sink, nullptr, discardByte);
    if (setjmp(allocator.landing()) == 0) {
        TidyDoc doc = tidyCreateWithAllocator(allocator.tidy());
        configure(doc, &run, &sink);
        // Parsing finds what the lexer and the parser see; the repair step
        // and the diagnostics add what Tidy knows of attributes. Nothing is
        // written out.
        if (tidyParseBuffer(doc, &buffer) >= 0) {
            tidyCleanAndRepair(doc);
            tidyRunDiagnostics(doc);
        }
        tidyRelease(doc);
    }
    // After a jump out of Tidy, the allocator frees what the document held.
    tidyBufDetach(&buffer);
    return TidyOutcome{std::move(run.messages), !allocator.exhausted()};
}

void placeTidyMessages(QByteArrayView s, const LineIndex &lines, std::vector<TidyMessageRecord> &messages)
{
    std::vector<size_t> order(messages.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(messages[a].line, messages[a].column) < std::tie(messages[b].line, messages[b].column);
    });
    int line = -1;
    qsizetype at = 0;
    int column = 1;
    for (size_t k : order) {
        TidyMessageRecord &m = messages[k];
        const int wanted = std::min(m.line - 1, lines.count() - 1);
        if (wanted != line) {
            line = wanted;
            at = lines.start(line);
            column = 1;
        }
        const qsizetype end = lines.end(line);
        while (column < m.column && at < end) {
            column = s[at] == '\t' ? ((column - 1) / 8 + 1) * 8 + 1 : column + 1;
            ++at;
            while (at < end && isUtf8Continuation(s[at]))
                ++at;
        }
        m.offset = m.line - 1 > wanted ? s.size() : at;
    }
}

} // namespace PageCheck
