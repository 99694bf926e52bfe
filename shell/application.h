#pragma once

#include <QString>
#include <QStringList>

// Starting the program: the environment the embedded browser needs, the
// application object, the main window and its start-up.
namespace Application {

// Must run before the QApplication exists.
void prepareEnvironment();

// What the command line asks for: `tagsmith [FILE]`, with --help and
// --version answered (and the program ended) by the parser itself.
struct StartOptions
{
    QString page; // a file or an http:// or https:// address; empty for none
};
StartOptions parseCommandLine(const QStringList &arguments);

int run(int argc, char *argv[]);

} // namespace Application
