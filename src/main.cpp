#include "shell/KorvaltApplication.h"
#include "shell/MainKorvalt.h"

int main(int argc, char *argv[])
{
    KorvaltApplication app(argc, argv);
    TMDI_Korvalt window;
    window.show();
    return app.exec();
}
