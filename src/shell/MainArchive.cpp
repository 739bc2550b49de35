// The main window's backup commands: archive the open database, restore one.
#include "shell/MainKorvalt.h"

#include "base/Game.h"
#include "base/LanguageFile.h"
#include "shell/Archive.h"
#include "shell/DataStore.h"
#include "ui/Dialogs.h"

#include <QDateTime>
#include <QDir>

#include <exception>

using namespace korvalt;

namespace {
const char *const Section = "MDI_START";
}

void TMDI_Korvalt::N16Click()
{
    const QString fileName = gameRules(GameVariant).databaseFileName;
    const archive::Result result = archive::createArchive(m_db.handle(), datastore::saveDir(GameVariant),
                                                          fileName, QDateTime::currentDateTime());
    if (!result.ok) {
        dialogs::showError(this, result.message);
        return;
    }
    const LanguageFile lf(LanguageCode);
    dialogs::message(this, QDir::toNativeSeparators(result.archivePath), lf.text(Section, "msg001"),
                     MsgIcon::Information, MsgButtons::Ok);
}

void TMDI_Korvalt::N17Click()
{
    RestoreDatabase();
}

void TMDI_Korvalt::RestoreDatabase()
{
    closeAllChildren();
    const QString saveDir = datastore::saveDir(GameVariant);
    QDir().mkpath(saveDir);
    const QString zipPath =
        dialogs::openFileName(this, QString(), saveDir, fixedText(Section, "OpenDialogFilter"));
    if (zipPath.isEmpty())
        return;

    m_db.close();
    archive::Result result;
    try {
        result = archive::restoreArchive(zipPath, GetDataDir(), gameRules(GameVariant).databaseFileName);
    } catch (const std::exception &e) {
        // Whatever happened, the program must end with the database reopened or reported.
        result.ok = false;
        result.message = LanguageMessage{Section, "msg102", {}, QString::fromUtf8(e.what())};
    }
    if (!result.ok) {
        // The live file is untouched; say so, then open it again.
        const LanguageFile lf(LanguageCode);
        dialogs::message(this, twoLines(lf.text(Section, "msg007"), result.message.in(LanguageCode)),
                         lf.text(Section, "msg004"), MsgIcon::Error, MsgButtons::Ok, result.message.details);
        OpenDatabase();
        return;
    }
    if (!OpenDatabase())
        return;
    const LanguageFile lf(LanguageCode);
    dialogs::message(this, lf.text(Section, "msg002"), lf.text(Section, "msg001"), MsgIcon::Information,
                     MsgButtons::Ok);
}
