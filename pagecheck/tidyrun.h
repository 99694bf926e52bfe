#pragma once

#include "pagecheck/findings.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>
#include <vector>

// HTML Tidy's run on a page, bounded in processor time, and its messages
// placed in the source.
namespace PageCheck {

struct TidyMessageRecord
{
    int line = 0;
    int column = 0;
    const char *code = ""; // Tidy's own static string
    QByteArray text;
    QByteArray arguments; // the string arguments, each followed by '\n'
    qsizetype offset = -1;

    bool hasCode(const char *other) const { return std::strcmp(code, other) == 0; }
    bool namesArgument(QByteArrayView value) const
    {
        for (qsizetype from = 0; from < arguments.size();) {
            const qsizetype end = arguments.indexOf('\n', from);
            if (QByteArrayView(arguments).sliced(from, end - from).compare(value, Qt::CaseInsensitive) == 0)
                return true;
            from = end + 1;
        }
        return false;
    }
};

struct TidyOutcome
{
    std::vector<TidyMessageRecord> messages;
    bool complete = true;
};

// The processor time this thread has used: the check's budget is counted in
// it, so that a busy machine does not cut a check short.
qint64 threadCpuNs();

// A check's whole budget: one second of processor time.
constexpr qint64 kCheckBudgetNs = qint64(1000) * 1000 * 1000;

// Tidy's findings on the page, as long as this thread's processor time
// stays before deadlineNs (threadCpuNs()).
TidyOutcome runTidy(QByteArrayView source, qint64 deadlineNs);

// Fills in the byte offsets of Tidy's messages. Tidy counts columns in
// characters, a tab taking it to the next multiple of eight.
void placeTidyMessages(QByteArrayView s, const LineIndex &lines, std::vector<TidyMessageRecord> &messages);

} // namespace PageCheck
