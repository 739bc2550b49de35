#pragma once

#include "planner/ComplexGrid.h"
#include "planner/ComplexRow.h"
#include "planner/Economics.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The text report of a complex: its stations as the complex grid shows them,
// with where each station type is sold and what it costs, then the economics.
// It is written from the same models that fill the two grids and computes
// nothing of its own beyond looking the sales up.
namespace korvalt::planner {

// The texts of [frmCalc] the report uses, in the interface language.
struct ReportTexts
{
    QString endProductFactories;   // txt041: the complex grid's first section
    QString intermediateFactories; // txt042: its second section
    QString resources;             // txt018: its section of bought wares, where the stations end
    QString yield;                 // txt046
    QString yields;                // txt069
    QString salesSectors;          // txt067
    QString price;                 // txt068
    QString credits;               // txt028
    QString production;            // txt013
    QString consumption;           // txt016
    QString expenses;              // txt017
    QString income;                // txt014
};

// Where a station type is sold and its price, as two lines (no final line break):
// TAB txt067 names, TAB txt068 price and credits. Sector ids that SECTORS lacks
// are left out; a type that FABS_ID lacks gives no sectors and no price.
QString factorySalesText(const QSqlDatabase &db, int fabsId, const QString &languageCode,
                         const ReportTexts &texts);

// The whole report, lines ending in "\n": the caption, the rows of the complex
// grid (`grid`, built from `stations`) up to its section of bought wares, and the
// rows of the economics grid.
QString complexReport(const QSqlDatabase &db, const QVector<ComplexRow> &stations,
                      const QString &languageCode, const QString &caption,
                      const QVector<ComplexGridRow> &grid, const Economics &economics,
                      const ReportTexts &texts);

// Writes the report as UTF-8 with CR LF line ends, replacing the file and
// making its folder when it is missing. False (the old file kept whole, the
// system's reason in *error and its error number in *code) when any of it
// can't be written.
bool writeReportFile(const QString &path, const QString &text, QString *error = nullptr, int *code = nullptr);

} // namespace korvalt::planner
