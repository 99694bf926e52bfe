#pragma once

#include <Qsci/qscilexerhtml.h>

// The colours of the page's source. The tags and attributes it knows are
// the program's HTML vocabulary, so that none the windows write (marquee,
// bgsound, nobr, left, center and the like) is painted as unknown; every
// style, the scripts' included, is in one monospaced font of one size.
class PageLexer : public QsciLexerHTML
{
    Q_OBJECT
public:
    explicit PageLexer(QObject *parent = nullptr);

    const char *keywords(int set) const override;
};
