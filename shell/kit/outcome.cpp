/*
 * Turns an Outcome into words for the user: one text with the reason on its own line, a message
 * box holding that text, or one line for the status bar.
 */
#include "shell/kit/outcome.h"

#include "shell/kit/prompts.h"

Outcome Outcome::failed(const QString &subject, const QString &reason)
{
    Outcome o;
    o.m_ok = false;
    o.m_subject = subject;
    o.m_reason = reason;
    return o;
}

namespace {
QString headlineFor(const QString &headline, const Outcome &outcome)
{
    // Only a headline containing %1 is given the subject; any other headline is kept as it is.
    return headline.contains(QLatin1String("%1")) ? headline.arg(outcome.subject()) : headline;
}
} // namespace

QString failureText(const QString &headline, const Outcome &outcome)
{
    const QString head = headlineFor(headline, outcome);
    // With no reason the headline stands alone, with no empty line after it.
    return outcome.reason().isEmpty() ? head : head + QLatin1Char('\n') + outcome.reason();
}

void reportInBox(QWidget *parent, const QString &title, const QString &headline, const Outcome &outcome)
{
    if (!outcome.ok())
        ShowMessage(parent, failureText(headline, outcome), title);
}

QString noticeText(const QString &headline, const Outcome &outcome)
{
    if (outcome.ok())
        return QString();
    return headlineFor(headline, outcome) + QStringLiteral(": ") + outcome.reason();
}
