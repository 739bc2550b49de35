/*
 * Creates the application, then runs the program under the default single-instance server name.
 */
#include "shell/KorvaltApplication.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"

int main(int argc, char *argv[])
{
    KorvaltApplication app(argc, argv);
    return korvalt::runKorvalt(korvalt::SingleInstance::defaultServerName());
}
