#pragma once

#include "shell/kit/outcome.h"

#include <QString>

class QPagedPaintDevice;

// Lays the source text out for printing: the device's default font, one
// printed line per source line, long lines cut at the right margin rather
// than wrapped, a new page whenever one is full. All pages go to the device
// as one job.
namespace CodePrinter {

// Fails, with the reason, when the device cannot take the job (a PDF
// file that cannot be written, a printer that fails).
Outcome print(const char *utf8, qsizetype size, QPagedPaintDevice *device);

} // namespace CodePrinter
