#include "shell/Startup.h"

#include "base/Settings.h"
#include "shell/MainKorvalt.h"
#include "shell/SingleInstance.h"
#include "ui/Dialogs.h"

#include <QApplication>

namespace korvalt {

int runKorvalt(const QString &serverName)
{
    SingleInstance instance(serverName);
    if (instance.start() == SingleInstance::Role::Second) {
        // Fixed texts: nothing else, the language file included, is read yet.
        dialogs::message(nullptr, QStringLiteral("It's already started :)"), QStringLiteral("Attention!"),
                         MsgIcon::Information, MsgButtons::Ok);
        instance.bringFirstForward();
        return 1;
    }
    // Said before the window reads its settings, which then are the defaults.
    if (settings::checkFileAtStart())
        dialogs::saySettingsLoop(nullptr, settings::read(settings::MainUserInterface));
    TMDI_Korvalt window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &TMDI_Korvalt::bringToFront);
    window.show();
    return QApplication::exec();
}

} // namespace korvalt
