/*
 * Draws UTF-8 source bytes onto a paged device, splitting them at line ends and widening tabs to
 * columns of eight. Lines per page come from the device height divided by the font's line spacing.
 * A page is started only when the next line has no room, so text that exactly fills a page adds no
 * blank page. Failures come back as an Outcome.
 */
#include "shell/editor/codeprinter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace CodePrinter {

namespace {
constexpr int kTabWidth = 8;

QString expandTabs(const QString &line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QString(kTabWidth - out.size() % kTabWidth, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}
} // namespace

Outcome print(const char *utf8, qsizetype size, QPagedPaintDevice *device)
{
    QPainter painter;
    if (!painter.begin(device))
        return Outcome::failed(QString(), QStringLiteral("The printer or the output file could not be opened."));
    const QFontMetricsF metrics(painter.font(), device);
    // The painter starts at the top left of the printable area, which is
    // the size the device reports.
    const QRectF area(0, 0, device->width(), device->height());
    const qreal lineHeight = metrics.lineSpacing();
    // At least one line, so a page shorter than a line still takes one line per page. For example,
    // height 1000 and spacing 30 give 33 lines.
    const int linesPerPage = qMax(1, static_cast<int>(area.height() / lineHeight));
    painter.setClipRect(area);

    int lineOnPage = 0;
    const char *p = utf8;
    const char *end = utf8 + size;
    while (p < end) {
        // A line ends at CR LF, LF or CR, as the editor counts lines.
        const char *eol = p;
        while (eol < end && *eol != '\r' && *eol != '\n')
            ++eol;
        if (lineOnPage == linesPerPage) {
            device->newPage();
            lineOnPage = 0;
        }
        const QString line = expandTabs(QString::fromUtf8(p, eol - p));
        // An empty line draws nothing but still uses its row.
        if (!line.isEmpty())
            painter.drawText(QPointF(0, lineOnPage * lineHeight + metrics.ascent()), line);
        ++lineOnPage;
        p = eol;
        // A final line break starts no further line, because the loop stops at the end.
        if (p < end && *p == '\r') {
            ++p;
            if (p < end && *p == '\n')
                ++p;
        } else if (p < end) {
            ++p; // LF
        }
    }
    if (!painter.end())
        return Outcome::failed(QString(), QStringLiteral("The print job could not be finished."));
    // Only a QPrinter has a state to ask; a PDF writer is judged by end() alone.
    if (auto *printer = dynamic_cast<QPrinter *>(device); printer && printer->printerState() == QPrinter::Error)
        return Outcome::failed(QString(), QStringLiteral("The printer reported an error."));
    return Outcome::done();
}

} // namespace CodePrinter
