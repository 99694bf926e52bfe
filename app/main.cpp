/*
 * Installs the features into the command map, then returns whatever the application's run returns
 * with the command line.
 */
#include "app/features.h"
#include "shell/application.h"

int main(int argc, char *argv[])
{
    App::installFeatures();
    return Application::run(argc, argv);
}
