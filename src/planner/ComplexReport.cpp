#include "planner/ComplexReport.h"

#include "planner/ComplexStore.h"
#include "base/Database.h"
#include "base/Game.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>

namespace korvalt::planner {

namespace {

const QString Indent = QStringLiteral("    ");
const QString Tab = QStringLiteral("\t");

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
        const QStringList ids = textOrEmpty(type.value(0)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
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
    return Tab + texts.salesSectors + QLatin1Char(' ') + names.join(QStringLiteral(", ")) +
           QLatin1Char('\n') + Tab + texts.price + QLatin1Char(' ') + price + texts.credits;
}

QString complexReport(const QSqlDatabase &db, const QString &complexName, const QString &languageCode,
                      const QString &caption, const QVector<ReportStationLine> &stations,
                      const QVector<ReportEconomicsLine> &economics, const ReportTexts &texts)
{
    const QVector<ComplexRow> rows = loadStationRows(db, complexName);
    const auto rowById = [&rows](int id) -> const ComplexRow * {
        const auto it =
            std::find_if(rows.cbegin(), rows.cend(), [id](const ComplexRow &r) { return r.id == id; });
        return it == rows.cend() ? nullptr : &*it;
    };

    QString out = caption + QLatin1Char('\n');
    for (const ReportStationLine &line : stations) {
        if (line.text == texts.resources)
            break;
        switch (line.kind) {
        case ReportStationLine::Header:
            out += QStringLiteral(" \n") + line.text + QLatin1Char('\n');
            break;
        case ReportStationLine::Station: {
            out += Indent + line.text + QLatin1Char('\n');
            if (yieldIsReported(line.productId))
                out += Tab + texts.yield + QLatin1Char(' ') + line.yield + QLatin1Char('\n');
            const ComplexRow *row = rowById(line.complexId);
            out += Indent + factorySalesText(db, row ? row->idFabs : 0, languageCode, texts) +
                   QStringLiteral("\n\n");
            break;
        }
        case ReportStationLine::MineGroup: {
            out += Indent + line.text + QLatin1Char('\n');
            QVector<const ComplexRow *> mines;
            for (const ComplexRow &row : rows) {
                if (row.isMine() && line.group.matches(row))
                    mines.push_back(&row);
            }
            std::sort(mines.begin(), mines.end(),
                      [](const ComplexRow *a, const ComplexRow *b) { return a->id < b->id; });
            QStringList yields;
            for (const ComplexRow *mine : mines)
                yields << QString::number(intOr0(mine->asteroid));
            out += Indent + Tab + texts.yields + QLatin1Char(' ') + yields.join(QStringLiteral(", ")) +
                   QStringLiteral(".\n");
            out += Indent +
                   factorySalesText(db, mines.isEmpty() ? 0 : mines.first()->idFabs, languageCode, texts) +
                   QStringLiteral("\n\n");
            break;
        }
        case ReportStationLine::Other:
            break;
        }
    }
    out += QStringLiteral(" \n");

    const QString ware = QStringLiteral("1");
    const QString summary = QStringLiteral("2");
    const auto figure = [&out](const QString &label, const QString &value) {
        out += QStringLiteral("      ") + label + QStringLiteral(": ") + value + QStringLiteral(" \n");
    };
    for (const ReportEconomicsLine &line : economics) {
        if (line.header) {
            out += QStringLiteral(" \n") + line.name + QStringLiteral(" \n");
            continue;
        }
        if (line.tag == ware) {
            out += QStringLiteral("   ") + line.name + QStringLiteral(" \n");
            if (!line.production.isEmpty())
                figure(texts.production, line.production);
            if (!line.consumption.isEmpty())
                figure(texts.consumption, line.consumption);
            if (!line.expenses.isEmpty())
                figure(texts.expenses, line.expenses);
            if (!line.income.isEmpty())
                figure(texts.income, line.income);
        } else if (line.tag == summary && !line.production.isEmpty()) {
            out += QStringLiteral("   ") + line.name + QLatin1Char(' ') + line.production +
                   QStringLiteral(" \n");
        }
    }
    return out;
}

bool writeReportFile(const QString &path, const QString &text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // A fresh profile may have no Documents folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(crlf.toUtf8());
    return file.commit();
}

} // namespace korvalt::planner
