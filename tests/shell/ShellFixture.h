#pragma once

// Small databases and profiles for the shell's tests.

#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "base/Settings.h"
#include "shell/DataStore.h"

#include <QDir>
#include <QFileInfo>

namespace korvalt::test {

// Races 1..races ("Race N" / "Раса N", race 5 with an "&" in its name) and the
// COMPLEX rows of the given complex names, one row per name.
inline bool makeShellFixture(const QString &path, int races, const QStringList &complexes,
                             schema::Version version = schema::Version::Current)
{
    if (!schema::createDatabaseFile(path, version))
        return false;
    Database db(QStringLiteral("shell-fixture"));
    if (!db.open(path))
        return false;
    for (int id = 1; id <= races; ++id) {
        const QString eng = id == 5 ? QStringLiteral("Boron & Co") : QStringLiteral("Race %1").arg(id);
        const QString rus = id == 5 ? QStringLiteral("Бороны & Ко") : QStringLiteral("Раса %1").arg(id);
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", {id, eng, rus});
    }
    for (const QString &name : complexes)
        exec(db.handle(), "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) VALUES (1, ?, 1)",
             {name});
    return true;
}

// Puts a fixture in place as the game's live database after its first start.
inline bool placeLiveFixture(const QString &game, int races, const QStringList &complexes,
                             schema::Version version = schema::Version::Current)
{
    const QString live = datastore::liveDatabasePath(game);
    QDir().mkpath(QFileInfo(live).absolutePath());
    settings::write(isReunion(game) ? settings::MainFirstStartR : settings::MainFirstStartTC, false);
    return makeShellFixture(live, races, complexes, version);
}

} // namespace korvalt::test
