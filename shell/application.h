#pragma once

// Starting the program: the environment the embedded browser needs, the
// application object, the main window and its start-up.
namespace Application {

// Must run before the QApplication exists.
void prepareEnvironment();

int run(int argc, char *argv[]);

} // namespace Application
