#pragma once

#include "shell/kit/outcome.h"

#include <QByteArray>

class PageHost;

// The open-block flag file: "1" while the last text block was left without
// its closing tag, "0" otherwise. The text block windows read and write it;
// it begins closed with each run's page.
namespace OpenBlockFlag {

// Open when the file holds the whole number 1. A missing, empty or
// unreadable file, or anything that is not a number, counts as closed.
bool isOpen(const QByteArray &content);
bool read();
Outcome write(bool open);
// The same write, with the status bar saying so when it fails.
bool write(PageHost &host, bool open);

// Closes the flag when the host's run begins its page.
void follow(PageHost &host);

} // namespace OpenBlockFlag
