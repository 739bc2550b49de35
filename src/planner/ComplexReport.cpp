/*
 * Builds the plain-text report of a complex and writes it to disk. complexReport walks the complex
 * grid rows in order until the section of bought wares. It prints section headers, single stations
 * with an optional yield line, and mine groups with each mine's asteroid value. After each station
 * or group it adds factorySalesText, which reads the type's sales sectors and price from FABS_ID
 * and SECTORS. It then walks the economics rows, printing headers, ware blocks with only their
 * non-empty figures, and summary lines; writeReportFile turns "\n" into CR LF and writes the UTF-8
 * bytes.
 */
#include "planner/ComplexReport.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/SafeWrite.h"
#include "planner/ComplexStore.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvalt::planner {

namespace {

// Indent prefixes station and group lines; Tab prefixes the lines under them, so a group's yields
// line gets both.
const QString Indent = QStringLiteral("    ");
const QString Tab = QStringLiteral("\t");

// Only ore and silicon stations get a yield line; any other single station prints just its name
// and sales.
bool yieldIsReported(int productId)
{
    return productId == OreWareId || productId == SiliconWareId;
}

} // namespace

QString factorySalesText(const QSqlDatabase &db, int fabsId, const QString &languageCode,
                         const ReportTexts &texts)
{
    QStringList names;
    QString price;
    QSqlQuery type =
        exec(db, QStringLiteral("SELECT SECTORS_BUY, PRICE_FAB FROM FABS_ID WHERE ID = ?"), {fabsId});
    if (type.next()) {
        price = QString::number(intOr0(type.value(1)));
        // SECTORS_BUY holds ids split by ';' with empty pieces dropped, so "3;;7;" gives "3" and
        // "7"; a piece that is not an integer after trimming is skipped below.
        const QStringList ids = textOrEmpty(type.value(0)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The name column depends on the language, so the query text is built once, outside the
        // loop.
        const QString sql =
            QStringLiteral("SELECT %1 FROM SECTORS WHERE ID = ?").arg(sectorNameColumn(languageCode));
        for (const QString &id : ids) {
            bool ok = false;
            const int sectorId = id.trimmed().toInt(&ok);
            if (!ok)
                continue;
            QSqlQuery sector = exec(db, sql, {sectorId});
            if (sector.next())
                names << textOrEmpty(sector.value(0));
        }
    }
    // The two labelled lines are always produced; when FABS_ID has no row, both the sector list
    // and the price are empty.
    return Tab + texts.salesSectors + QLatin1Char(' ') + names.join(QStringLiteral(", ")) +
           QLatin1Char('\n') + Tab + texts.price + QLatin1Char(' ') + price + texts.credits;
}

namespace {

QString headerText(const ComplexGridRow &row, const ReportTexts &texts)
{
    // Resources breaks out of the switch to the shared return, so it and the fall-through both
    // give texts.resources.
    switch (row.section) {
    case GridSection::EndProducts:
        return texts.endProductFactories;
    case GridSection::Intermediates:
        return texts.intermediateFactories;
    case GridSection::Resources:
        break;
    }
    return texts.resources;
}

} // namespace

QString complexReport(const QSqlDatabase &db, const QVector<ComplexRow> &stations,
                      const QString &languageCode, const QString &caption,
                      const QVector<ComplexGridRow> &grid, const Economics &economics,
                      const ReportTexts &texts)
{
    // Linear search by COMPLEX id; the pointer points into stations and stays valid for this call
    // because the vector is not changed.
    const auto rowById = [&stations](int id) -> const ComplexRow * {
        const auto it = std::find_if(stations.cbegin(), stations.cend(),
                                     [id](const ComplexRow &r) { return r.id == id; });
        return it == stations.cend() ? nullptr : &*it;
    };

    QString out = caption + QLatin1Char('\n');
    for (const ComplexGridRow &row : grid) {
        // The station list ends where the section of bought wares begins.
        if (row.section == GridSection::Resources)
            break;
        switch (row.kind) {
        case GridRowKind::Header:
            // Each header is preceded by a line holding one space.
            out += QStringLiteral(" \n") + headerText(row, texts) + QLatin1Char('\n');
            break;
        case GridRowKind::Station: {
            out += Indent + row.name + QLatin1Char('\n');
            if (yieldIsReported(row.productId))
                out += Tab + texts.yield + QLatin1Char(' ') + QString::number(row.yield.toLongLong()) +
                       QLatin1Char('\n');
            // When no station has the grid row's id, fabsId 0 is looked up instead.
            const ComplexRow *station = rowById(row.complexId);
            out += Indent + factorySalesText(db, station ? station->idFabs : 0, languageCode, texts) +
                   QStringLiteral("\n\n");
            break;
        }
        case GridRowKind::MineGroup: {
            out += Indent + row.name + QLatin1Char('\n');
            // Mines are collected by their group key, not by the grid caption, then sorted by id,
            // so mines 12 (asteroid 40) and 9 (asteroid 25) print "25, 40.".
            QVector<const ComplexRow *> mines;
            for (const ComplexRow &station : stations) {
                if (station.isMine() && row.group.matches(station))
                    mines.push_back(&station);
            }
            std::sort(mines.begin(), mines.end(),
                      [](const ComplexRow *a, const ComplexRow *b) { return a->id < b->id; });
            QStringList yields;
            for (const ComplexRow *mine : mines)
                yields << QString::number(intOr0(mine->asteroid));
            out += Indent + Tab + texts.yields + QLatin1Char(' ') + yields.join(QStringLiteral(", ")) +
                   QStringLiteral(".\n");
            // The sales text of the lowest-id mine stands for the whole group; an empty group
            // looks up fabsId 0.
            out += Indent +
                   factorySalesText(db, mines.isEmpty() ? 0 : mines.first()->idFabs, languageCode, texts) +
                   QStringLiteral("\n\n");
            break;
        }
        // Bought-ware rows add nothing; the section check above already stops the loop when they
        // start.
        case GridRowKind::BoughtResource:
            break;
        }
    }
    out += QStringLiteral(" \n");

    // Economics tags are compared as text: "1" marks a ware block and "2" a summary line; other
    // tags print nothing.
    const QString ware = QStringLiteral("1");
    const QString summary = QStringLiteral("2");
    // Appends to out by reference, one label and value per line.
    const auto figure = [&out](const QString &label, const QString &value) {
        out += QStringLiteral("      ") + label + QStringLiteral(": ") + value + QStringLiteral(" \n");
    };
    for (const GridPriceRow &row : economics.rows) {
        const QString &name = row.text[GpName];
        if (row.header) {
            out += QStringLiteral(" \n") + name + QStringLiteral(" \n");
            continue;
        }
        const QString &tag = row.text[GpTag];
        const QString &production = row.text[GpProduction];
        if (tag == ware) {
            out += QStringLiteral("   ") + name + QStringLiteral(" \n");
            // Each figure is printed only when its cell is non-empty, so a ware with no
            // consumption gets no consumption line.
            if (!production.isEmpty())
                figure(texts.production, production);
            if (!row.text[GpConsumption].isEmpty())
                figure(texts.consumption, row.text[GpConsumption]);
            if (!row.text[GpExpenses].isEmpty())
                figure(texts.expenses, row.text[GpExpenses]);
            if (!row.text[GpIncome].isEmpty())
                figure(texts.income, row.text[GpIncome]);
        } else if (tag == summary && !production.isEmpty()) {
            out += QStringLiteral("   ") + name + QLatin1Char(' ') + production + QStringLiteral(" \n");
        }
    }
    return out;
}

bool writeReportFile(const QString &path, const QString &text, QString *error, int *code)
{
    // Copied because text is const; every "\n" becomes "\r\n", including any inside the texts.
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // A fresh profile may have no Documents folder yet: the write makes it.
    return writeWholeFile(path, crlf.toUtf8(), error, code);
}

} // namespace korvalt::planner
