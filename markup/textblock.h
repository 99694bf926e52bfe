#pragma once

#include "markup/alignment.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The formatted text block written by "Add Text" and its sister windows (a
// table cell, three wizard pages). The block is not written in one go: each
// tag is its own write, and the preview is refreshed in the middle, once the
// wrapper is closed, so the page shows the text before the heading and
// emphasis tags are closed.
namespace TextBlock {

// The elements that make the block's text bold and italic; text made bold
// or italic elsewhere in the program gets the same.
inline constexpr char kBoldTag[] = "strong";
inline constexpr char kItalicTag[] = "em";

// What the user chose, read from the window at the moment of the click.
struct Options
{
    bool addLine = false;    // empty spacer paragraph in front
    bool paragraph = false;  // the aligned paragraph wins over the blockquote
    bool blockquote = false;
    bool italic = false;
    bool underline = false;
    bool bold = false;
    bool noEnding = false;   // leave the wrapper open for the next block
    QString size = defaultSize(); // heading tag name, or anything typed
    Snippets::Alignment alignment = Snippets::Alignment::Left;
    QString text;

    // The size entry that writes no heading tag; compared exactly.
    static QString defaultSize() { return QStringLiteral("Normal (Default)"); }
};

// One step of the block: a piece to write, or the refresh of the preview.
struct Step
{
    enum Kind { Write, Refresh };
    Kind kind = Write;
    QString text;
};

struct Block
{
    QList<Step> steps;
    // Whether the wrapper was left open, for the next block.
    bool leftOpen = false;
};

// The steps of one block, in order. previousOpen: the last block was left
// open, so this one continues inside its wrapper without opening another.
Block generate(const Options &options, bool previousOpen);

} // namespace TextBlock
