#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Page Check: what is wrong with a page, in plain words. HTML Tidy reads the
// page and reports what it finds; beside it the check looks for the faults
// that shut a reader out (a picture without alternative text, a page without
// a title, text too faint on its background, links that say nothing) and for
// the faults that change what every reader sees (a tag left open that
// swallows the rest of the page, a misspelt tag or attribute, a broken
// quote). Everything else, the old-style markup that the program's own
// windows and wizard write on purpose included, is reported at the lower
// level, which is hidden by default.
//
// Pure functions on the page's UTF-8 bytes, with no widgets and no shared
// state: a check may run in a worker thread while the editor goes on.
namespace PageCheck {

enum class Level {
    Problem,  // shown by default: it changes what a reader sees or shuts someone out
    OldStyle, // hidden by default: "old style, still works"
};

// Which fix can mend a problem (see fix()).
enum class FixKind {
    None,
    AddAltText,     // alt="…" on the picture or picture button at `offset`
    AddTitle,       // a <title> for the page
    CloseTag,       // "</" + fixTag + ">" at fixOffset
    QuoteAttribute, // quote marks around the value of the attribute at fixOffset
};

struct Problem
{
    int line = 0;           // 1-based; a line ends at CR LF, LF or a lone CR
    int column = 0;         // 1-based, in characters (code points) of the line; a tab counts as one
    qsizetype offset = 0;   // byte offset of the spot in the source
    qsizetype length = 0;   // bytes to underline from `offset`, kept to its line (0: a point)
    Level level = Level::OldStyle;
    QString code;           // the plain-words key: Tidy's message code or our check's name
    QString tidyCode;       // Tidy's own code when Tidy reported it, else empty
    QString detail;         // Tidy's own text, or our check's short technical account
    QString plain;          // the sentence for a beginner; Tidy's text where there is none
    FixKind fix = FixKind::None;
    qsizetype fixOffset = -1;
    QByteArray fixTag;      // the element a CloseTag fix closes, lower case
};

struct Result
{
    bool checked = false;   // false: the page is larger than kMaxCheckedBytes
    // false: HTML Tidy was stopped on a page so tangled (many tags left
    // open) that the check would have taken more than a second; our own
    // checks are complete, Tidy's findings only up to where it stopped.
    bool complete = true;
    QList<Problem> problems; // in the order of the source
    int count(Level level) const;
};

// Pages above this size are not checked: a check of a larger page made by
// the program's windows and wizard takes more than a second of processor
// time on this machine (bench/pagecheck_bench.cpp, three runs: 0.42 to
// 0.46 s at 1 MB, 0.86 to 0.96 s at 2 MB). A smaller page full of tags left
// open is cut short instead (see Result::complete).
constexpr qsizetype kMaxCheckedBytes = 2 * 1024 * 1024;

// Checks the page. Thread-safe: every call has its own Tidy document.
Result check(QByteArrayView utf8Source);

// The name of the level as the program shows it.
QString levelText(Level level);

// One change to the source: `removed` bytes at `offset` replaced by
// `inserted`. Applied as one step it keeps the rest of the page byte for byte.
struct Edit
{
    qsizetype offset = 0;
    qsizetype removed = 0;
    QByteArray inserted;

    QByteArray appliedTo(QByteArrayView source) const;
    bool operator==(const Edit &) const = default;
};

// The edit that mends the problem, for the source the problem was found in;
// nothing when the problem has no fix or the source no longer matches it.
// `text` is the alternative text or the title to write (may be empty).
std::optional<Edit> fix(QByteArrayView source, const Problem &problem, const QString &text = QString());

// The fixes one by one.
// alt="text" added to the <img> or <input> tag that starts at tagOffset.
std::optional<Edit> addAltText(QByteArrayView source, qsizetype tagOffset, const QString &text);
// <title>text</title> at the start of <head>, else just after <html>, else
// at the very start; text written into an empty <title></title> instead.
// Nothing when the page has a title with words in it.
std::optional<Edit> addTitle(QByteArrayView source, const QString &text);
// "</name>" inserted at `at`.
std::optional<Edit> closeTag(QByteArrayView source, qsizetype at, QByteArrayView name);
// Quote marks put right around the value of the attribute whose name starts
// at attributeOffset: a value without them, one with a stray quote mark at
// its end, one whose closing quote mark is missing, or one cut short by a
// blank ("src=my picture.png").
std::optional<Edit> quoteAttributeValue(QByteArrayView source, qsizetype attributeOffset);

// Whether Tidy has a message code of that name (the plain-words table is
// checked against it).
bool isTidyCode(QByteArrayView name);

} // namespace PageCheck
