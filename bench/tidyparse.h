#pragma once

// The baseline of Page Check's measures: HTML Tidy parses a page with its
// messages handed to a callback that drops them, and nothing more.
#include <QByteArray>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace BenchKit {

inline int plainTidyParse(const QByteArray &page)
{
    TidyDoc doc = tidyCreate();
    tidySetMessageCallback(doc, [](TidyMessage) -> Bool { return no; });
    tidyOptSetBool(doc, TidyQuiet, yes);
    tidySetInCharEncoding(doc, "utf8");
    TidyBuffer buffer;
    tidyBufInit(&buffer);
    tidyBufAttach(&buffer, reinterpret_cast<byte *>(const_cast<char *>(page.constData())), uint(page.size()));
    const int status = tidyParseBuffer(doc, &buffer);
    tidyBufDetach(&buffer);
    tidyRelease(doc);
    return status;
}

} // namespace BenchKit
