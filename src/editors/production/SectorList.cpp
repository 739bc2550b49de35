/*
 * Converts the stored sector list text ("12;7;") to ids and to names and back again, using the
 * sector table as loaded in the interface language. byId is a linear search, so with a duplicated
 * id the sector loaded first wins.
 */
#include "editors/production/SectorList.h"

#include "base/Database.h"
#include "base/Game.h"

namespace korvalt::sectorlist {

namespace {

const Sector *byId(const QVector<Sector> &sectors, int id)
{
    for (const Sector &sector : sectors) {
        if (sector.id == id)
            return &sector;
    }
    return nullptr;
}

const Sector *byIdText(const QVector<Sector> &sectors, const QString &part)
{
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    return ok ? byId(sectors, id) : nullptr;
}

} // namespace

QVector<Sector> loadSectors(const QSqlDatabase &db, const QString &languageCode)
{
    // The column comes from a fixed pair of names.
    QSqlQuery query = exec(
        db, QStringLiteral("SELECT ID, %1 FROM SECTORS ORDER BY ID").arg(sectorNameColumn(languageCode)));
    QVector<Sector> sectors;
    while (query.next())
        sectors.push_back({intOr0(query.value(0)), textOrEmpty(query.value(1))});
    return sectors;
}

// Example: "12; x;7;3" splits into "12", " x", "7", "3"; 12 and 7 are taken, "x" is no number, and
// "3" is the rest after the last ";".
QList<int> parseIds(const QString &stored)
{
    QList<int> ids;
    const QStringList parts = stored.split(QLatin1Char(';'));
    // The last part follows the last ";": it is never an entry.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        bool ok = false;
        const int id = parts.at(i).trimmed().toInt(&ok);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

// Each id is followed by ";", so an empty list gives the empty text.
QString formatIds(const QList<int> &ids)
{
    QString text;
    for (int id : ids)
        text += QString::number(id) + QLatin1Char(';');
    return text;
}

QStringList namesOf(const QString &stored, const QVector<Sector> &sectors)
{
    QStringList names;
    for (int id : parseIds(stored)) {
        if (const Sector *sector = byId(sectors, id))
            names << sector->name;
    }
    return names;
}

// Each name takes the first sector with that name in loaded order, which is by ID. Empty names are
// skipped, so a sector whose name column is NULL is never matched.
QString storedText(const QStringList &names, const QVector<Sector> &sectors)
{
    QList<int> ids;
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        for (const Sector &sector : sectors) {
            if (sector.name == name) {
                ids << sector.id;
                break;
            }
        }
    }
    return formatIds(ids);
}

// Only the part before the first ";" is parsed: "12;7;" looks up 12.
QString firstName(const QString &stored, const QVector<Sector> &sectors)
{
    const int end = stored.indexOf(QLatin1Char(';'));
    if (end < 0)
        return QString();
    const Sector *sector = byIdText(sectors, stored.left(end));
    return sector ? sector->name : QString();
}

} // namespace korvalt::sectorlist
