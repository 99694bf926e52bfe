#pragma once

#include "pagecheck/pagecheck.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// What the page check says to someone who knows little HTML: one sentence
// for each kind of finding (what is wrong, why it matters, what to do), and
// whether the finding is shown by default. Keyed by Tidy's message code
// ("UNKNOWN_ELEMENT") or by the name of one of our own checks
// ("picture-without-alt").
namespace PlainWords {

struct Entry
{
    const char *code;
    PageCheck::Level level;
    const char *sentence;
};

// The whole table, in no particular order.
const std::vector<Entry> &entries();

// The entry for a code; nullptr when the table has none.
const Entry *find(QByteArrayView code);

// The sentence for a code; empty when the table has none.
QString sentence(QByteArrayView code);

// The level of a code. A code the table does not name is old style: only
// what the table calls a problem is shown by default.
PageCheck::Level level(QByteArrayView code);

} // namespace PlainWords
