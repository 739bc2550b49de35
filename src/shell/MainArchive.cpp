// The main window's backup commands: archive the open database, restore one.
#include "shell/MainKorvalt.h"

#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/Settings.h"
#include "shell/Archive.h"
#include "shell/DataStore.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <exception>

using namespace korvalt;

namespace {

const char *const Section = "MDI_START";

// The hourglass while a backup is copied, and the windows kept painted: the
// user's input waits until the copy is done.
class BusyCopy : public ui::BusyCursor
{
public:
    archive::KeepResponsive keepResponsive() const
    {
        return [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    }
};

// Why a restore failed, in the interface language.
QString restoreFailureText(const LanguageFile &lf, archive::Failure failure)
{
    switch (failure) {
    case archive::Failure::NoDatabaseEntry:
        return lf.text(Section, "msg009");
    case archive::Failure::NotDatabase:
        return lf.text(Section, "msg010");
    case archive::Failure::TooLarge:
        return lf.text(Section, "msg011");
    case archive::Failure::WrongLength:
        return lf.text(Section, "msg012");
    case archive::Failure::NotWritten:
        return lf.text(Section, "msg013");
    case archive::Failure::ReadOnly:
        return twoLines(lf.text(Section, "msg050"), lf.text(Section, "msg045"));
    case archive::Failure::NoAccess:
        return twoLines(lf.text(Section, "msg054"), lf.text(Section, "msg047"));
    case archive::Failure::Locked:
        return lf.text(Section, "msg020");
    case archive::Failure::NotNoted:
        return lf.text(Section, "msg118");
    case archive::Failure::ArchiveUnreadable:
    case archive::Failure::Damaged:
    case archive::Failure::OwnLock:
    case archive::Failure::None:
        break;
    }
    return lf.text(Section, "msg008");
}

// A write the system refused, in the interface language: why, and the file
// or folder refused (the one really written, where a link leads). The details
// hold only the system's words, in English.
QString refusedText(const LanguageFile &lf, int code, const QString &path, bool folder)
{
    QString text = lf.text(Section, writeCauseKey(code));
    if (!path.isEmpty())
        text = twoLines(text,
                        lf.text(Section, folder ? "msg031" : "msg030").arg(QDir::toNativeSeparators(path)));
    return text;
}

// Why an archive could not be made, when the user can do something about it.
QString archiveFailureText(const LanguageFile &lf, archive::Failure failure)
{
    switch (failure) {
    case archive::Failure::Locked:
        return lf.text(Section, "msg020");
    case archive::Failure::Damaged:
        return twoLines(lf.text(Section, "msg041"), lf.text(Section, "msg006"));
    case archive::Failure::OwnLock:
        return lf.text(Section, "msg053");
    case archive::Failure::ArchiveUnreadable:
    case archive::Failure::NoDatabaseEntry:
    case archive::Failure::NotDatabase:
    case archive::Failure::TooLarge:
    case archive::Failure::WrongLength:
    case archive::Failure::NotWritten:
    case archive::Failure::ReadOnly:
    case archive::Failure::NoAccess:
    case archive::Failure::NotNoted:
    case archive::Failure::None:
        break;
    }
    return QString();
}

} // namespace

void TMDI_Korvalt::N16Click()
{
    const QString fileName = gameRules(GameVariant).databaseFileName;
    archive::Result result;
    {
        const BusyCopy busy;
        result = archive::createArchive(m_db.handle(), datastore::saveDir(GameVariant), fileName,
                                        QDateTime::currentDateTime(), busy.keepResponsive());
    }
    const LanguageFile lf(LanguageCode);
    if (!result.ok) {
        QString why = archiveFailureText(lf, result.failure);
        // A file or folder that could not be written: why, as the system told it.
        if (why.isEmpty() && result.failure == archive::Failure::NotWritten && result.code != 0)
            why = refusedText(lf, result.code, result.refusedPath, true);
        const QString text =
            why.isEmpty() ? lf.text(Section, "msg014") : twoLines(lf.text(Section, "msg014"), why);
        dialogs::message(this, text, lf.text(Section, "msg004"), MsgIcon::Error, MsgButtons::Ok,
                         result.detail);
        return;
    }
    dialogs::message(this, QDir::toNativeSeparators(result.archivePath), lf.text(Section, "msg001"),
                     MsgIcon::Information, MsgButtons::Ok);
}

void TMDI_Korvalt::N17Click()
{
    RestoreDatabase();
}

bool TMDI_Korvalt::keepsDatabaseClosed()
{
    datastore::KeptAside kept = datastore::readKeptAside(GameVariant);
    // What this run knows counts first: the settings may have refused it.
    if (const auto known = m_keptAside.constFind(GameVariant); known != m_keptAside.cend()) {
        datastore::KeptAside merged = *known;
        for (const archive::KeptFile &file : std::as_const(kept.files)) {
            const bool listed =
                std::any_of(merged.files.cbegin(), merged.files.cend(),
                            [&](const archive::KeptFile &own) { return own.path == file.path; });
            if (!listed)
                merged.files << file;
        }
        kept = merged;
    }
    if (!kept.isEmpty()) {
        // Nothing may be open on the file while what belongs to it comes back.
        m_db.close();
        kept = datastore::settleKeptAside(GameVariant, kept);
    }
    noteKeptAside(kept);
    return !kept.isEmpty();
}

void TMDI_Korvalt::noteKeptAside(const datastore::KeptAside &kept)
{
    const bool noted = datastore::writeKeptAside(GameVariant, kept);
    if (kept.isEmpty()) {
        m_keptAside.remove(GameVariant);
        m_keptUnnoted.remove(GameVariant);
        return;
    }
    m_keptAside.insert(GameVariant, kept);
    if (noted)
        m_keptUnnoted.remove(GameVariant);
    else
        m_keptUnnoted.insert(GameVariant);
}

QString TMDI_Korvalt::keptFilesText(const datastore::KeptAside &kept) const
{
    const LanguageFile lf(LanguageCode);
    QStringList lines;
    for (const archive::KeptFile &file : kept.files)
        lines << lf.text(Section, "msg055")
                     .arg(QDir::toNativeSeparators(file.path), QDir::toNativeSeparators(file.keptAs));
    // Beside a file written or replaced since, their names given back would
    // play them into a file they don't belong to: only moving them away is safe.
    // They lie beside the file, which for a linked database is not in the data
    // folder.
    const bool one = kept.files.size() == 1;
    if (kept.changed) {
        QStringList folders;
        for (const archive::KeptFile &file : kept.files)
            folders << QDir::toNativeSeparators(QFileInfo(file.keptAs).absolutePath());
        folders.removeDuplicates();
        lines << lf.text(Section, one ? "msg116" : "msg117").arg(folders.join(QStringLiteral(", ")));
    } else if (kept.unreadable) {
        // Their names given back beside a file that may not be theirs could
        // damage it: the file must be read first.
        lines << lf.text(Section, "msg138");
    } else {
        lines << lf.text(Section, one ? "msg056" : "msg113");
    }
    // Unnoted, the next start would open the database without them.
    if (m_keptUnnoted.contains(GameVariant)) {
        lines << lf.text(Section, "msg114");
        if (const settings::WriteFailure unnoted = settings::lastFailureSaidByCaller())
            lines << refusedText(lf, unnoted.code, unnoted.path, false);
    }
    return lines.join(QLatin1Char('\n'));
}

void TMDI_Korvalt::sayKeptClosed(bool restoring)
{
    const LanguageFile lf(LanguageCode);
    const datastore::KeptAside kept = m_keptAside.value(GameVariant);
    QString text = lf.text(Section, "msg057");
    if (restoring)
        text = twoLines(text, lf.text(Section, kept.files.size() == 1 ? "msg058" : "msg115"));
    dialogs::message(this, twoLines(text, keptFilesText(kept)), lf.text(Section, "msg004"), MsgIcon::Error,
                     MsgButtons::Ok, datastore::keptDetail(kept.files));
}

void TMDI_Korvalt::RestoreDatabase()
{
    closeAllChildren();
    // The restore would replace the file the kept ones belong to: they could
    // then never be put back, and given their names beside the new file they
    // would be played into it. Those back meanwhile leave the database closed
    // until it opens again.
    const bool wasKept = m_keptAside.contains(GameVariant);
    if (wasKept && keepsDatabaseClosed()) {
        sayKeptClosed(true);
        return;
    }
    const QString saveDir = datastore::saveDir(GameVariant);
    QDir().mkpath(saveDir);
    const QString zipPath =
        dialogs::openFileName(this, QString(), saveDir, fixedText(Section, "OpenDialogFilter"));
    if (zipPath.isEmpty()) {
        if (wasKept)
            OpenDatabase();
        return;
    }

    m_db.close();
    archive::Result result;
    // A restore cut short between moving the files beside the live one aside
    // and putting the new file in place would leave the old file without them:
    // the next start learns of them from the settings, noted before they move.
    // Both files are named: the start then tells the old file (the files go
    // back), the new one (they are the replaced file's) and a third one.
    const auto noteMovedAside = [this](const QString &liveStamp, const QString &newStamp,
                                       const QList<archive::KeptFile> &toMove) {
        datastore::KeptAside note{liveStamp, toMove, true};
        note.newStamp = newStamp;
        return datastore::writeKeptAside(GameVariant, note);
    };
    try {
        const BusyCopy busy;
        result = archive::restoreArchive(zipPath, GetDataDir(), gameRules(GameVariant).databaseFileName,
                                         busy.keepResponsive(), noteMovedAside);
    } catch (const std::exception &e) {
        // Whatever happened, the program must end with the database reopened or reported.
        result.ok = false;
        result.failure = archive::Failure::ArchiveUnreadable;
        result.detail = QString::fromUtf8(e.what());
    }
    // Back in place, or gone with the replaced file: their note goes.
    if (result.kept.isEmpty())
        datastore::writeKeptAside(GameVariant, {});
    if (!result.ok) {
        // The live file and what lay beside it are as they were; say so, then
        // open it again.
        // Unless a file beside it could not be put back: then it stays closed
        // while that file lies aside, this run and the next ones, which learn
        // of it from the settings. The file is named as it was while held: a
        // change since counts.
        const datastore::KeptAside kept{result.liveStamp, result.kept, false};
        if (!kept.isEmpty())
            noteKeptAside(kept);
        const LanguageFile lf(LanguageCode);
        QString text = twoLines(lf.text(Section, "msg007"), restoreFailureText(lf, result.failure));
        if (result.failure == archive::Failure::NotWritten && result.code != 0) {
            text = twoLines(text, refusedText(lf, result.code, result.refusedPath, false));
        } else if (result.failure == archive::Failure::NotNoted) {
            if (const settings::WriteFailure unnoted = settings::lastFailureSaidByCaller())
                text = twoLines(text, refusedText(lf, unnoted.code, unnoted.path, false));
        }
        if (!kept.isEmpty())
            text = twoLines(twoLines(text, lf.text(Section, "msg057")), keptFilesText(kept));
        dialogs::message(this, text, lf.text(Section, "msg004"), MsgIcon::Error, MsgButtons::Ok,
                         result.detail);
        // A database behind links in a loop can't be opened, and the box has
        // said why: opening it again would only say it twice.
        if (!kept.isEmpty() || result.code == ELOOP) {
            setDatabaseMenusEnabled(false);
            return;
        }
        OpenDatabase();
        return;
    }
    if (!OpenDatabase())
        return;
    const LanguageFile lf(LanguageCode);
    dialogs::message(this, lf.text(Section, "msg002"), lf.text(Section, "msg001"), MsgIcon::Information,
                     MsgButtons::Ok);
}
