#pragma once

#include "planner/ComplexRow.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The text report of a complex: a snapshot of the planner's two grids as they
// are shown, with where each station type is sold and what it costs. It
// computes nothing of its own beyond looking those up.
namespace korvalt::planner {

// One row of the complex grid as shown.
struct ReportStationLine
{
    enum Kind {
        Header,    // a section header
        Station,   // one COMPLEX row
        MineGroup, // the mines of one type shown together
        Other,     // a bought resource
    };
    Kind kind = Station;
    QString text;       // the name column ("<count>x <name>", or the section caption)
    int complexId = 0;  // Station rows
    int productId = 0;  // Station and MineGroup rows
    QString yield;      // Station rows of a mine: the yield shown
    MineGroupKey group; // MineGroup rows
};

// One row of the economics grid as shown.
struct ReportEconomicsLine
{
    bool header = false;
    QString name;       // ware, section or label
    QString production; // or a summary row's value
    QString consumption;
    QString expenses;
    QString income;
    QString tag; // "1" ware rows, "2" summary rows
};

// The texts of [frmCalc] the report uses, in the interface language.
struct ReportTexts
{
    QString resources;    // txt018: the complex grid's section of bought wares, where the stations end
    QString yield;        // txt046: asteroid
    QString yields;       // txt069: asteroids
    QString salesSectors; // txt067: sectors where it is sold
    QString price;        // txt068: price
    QString credits;      // txt028: credits
    QString production;   // txt013
    QString consumption;  // txt016
    QString expenses;     // txt017
    QString income;       // txt014
};

// Where a station type is sold and its price, as two lines (no final line break):
// TAB txt067 names, TAB txt068 price and credits. Sector ids that SECTORS lacks
// are left out; a type that FABS_ID lacks gives no sectors and no price.
QString factorySalesText(const QSqlDatabase &db, int fabsId, const QString &languageCode,
                         const ReportTexts &texts);

// The whole report, lines ending in "\n".
QString complexReport(const QSqlDatabase &db, const QString &complexName, const QString &languageCode,
                      const QString &caption, const QVector<ReportStationLine> &stations,
                      const QVector<ReportEconomicsLine> &economics, const ReportTexts &texts);

// Writes the report as UTF-8 with CR LF line ends, replacing the file and
// making its folder when it is missing. False when the file can't be written.
bool writeReportFile(const QString &path, const QString &text);

} // namespace korvalt::planner
