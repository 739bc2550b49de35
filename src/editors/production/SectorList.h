#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// The sectors where a station type is sold, as FABS_ID.SECTORS_BUY keeps them:
// each sector's id followed by ";", in list order ("12;7;"), the empty text for
// none. The editors show the list by the sectors' names in the interface language.
namespace korvalt::sectorlist {

struct Sector
{
    int id = 0;
    QString name; // in the interface language; empty when the column is NULL
};

// Every sector, by id, named in the interface language.
QVector<Sector> loadSectors(const QSqlDatabase &db, const QString &languageCode);

// The ids of a stored list in stored order. A rest without ";" is ignored, and so
// is a part that is no whole number; an id stored twice comes twice.
QList<int> parseIds(const QString &stored);
// The stored text of a list of ids.
QString formatIds(const QList<int> &ids);

// The names of a stored list; ids of no sector are skipped.
QStringList namesOf(const QString &stored, const QVector<Sector> &sectors);
// The stored text of a list of names; a name of no sector is skipped. Of two
// sectors with the same name the one with the lower id is taken.
QString storedText(const QStringList &names, const QVector<Sector> &sectors);
// The grid cell: the name of the first stored sector; empty when the part before
// the first ";" is no sector's id (or there is no ";").
QString firstName(const QString &stored, const QVector<Sector> &sectors);

} // namespace korvalt::sectorlist
