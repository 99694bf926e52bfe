#pragma once

#include <QString>

class QWidget;

// What an operation that can fail tells its caller: that it was done, or
// what failed (a file or an address, as the user knows it) and why. The
// caller decides how the user hears of it: reportInBox() for a command the
// user is waiting on, noticeText() for the status bar.
class Outcome
{
public:
    static Outcome done() { return Outcome(); }
    // subject: the file or address concerned, as shown to the user (may be
    // empty); reason: a sentence that says why.
    static Outcome failed(const QString &subject, const QString &reason);

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString &subject() const { return m_subject; }
    const QString &reason() const { return m_reason; }

private:
    bool m_ok = true;
    QString m_subject;
    QString m_reason;
};

// headline says what could not be done, with %1 for the subject, as in
// "Could not save the file %1."; the reason follows on its own line.
QString failureText(const QString &headline, const Outcome &outcome);
// A message box with that text; nothing for an outcome that is ok.
void reportInBox(QWidget *parent, const QString &title, const QString &headline, const Outcome &outcome);
// One line for the status bar: the headline, a colon and the reason, as in
// "Could not write /x/tempfile.tsd: No space left on device".
QString noticeText(const QString &headline, const Outcome &outcome);
