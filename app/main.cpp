#include "shell/application.h"

int main(int argc, char *argv[])
{
    return Application::run(argc, argv);
}
