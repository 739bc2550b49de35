#include "planner/Calc.h"

#include "planner/CalcSupport.h"
#include "planner/ComplexReport.h"
#include "planner/Economics.h"
#include "base/Paths.h"
#include "base/ShellContext.h"
#include "ui/Grid.h"

#include <QDesktopServices>
#include <QUrl>

using namespace korvalt;
using planner::ComplexGridRow;
using planner::GridRowKind;

namespace {
constexpr int NameCol = 3;
constexpr int YieldCol = 7;
} // namespace

void TfrmCalc::WriteComplexReport()
{
    const calc::Texts text(m_shell.languageCode());
    planner::ReportTexts texts;
    texts.resources = text("txt018");
    texts.yield = text("txt046");
    texts.yields = text("txt069");
    texts.salesSectors = text("txt067");
    texts.price = text("txt068");
    texts.credits = text("txt028");
    texts.production = text("txt013");
    texts.consumption = text("txt016");
    texts.expenses = text("txt017");
    texts.income = text("txt014");

    // The report copies the grids as they are shown.
    QVector<planner::ReportStationLine> stations;
    for (int row = 0; row < GridComplex->rowCount(); ++row) {
        const ComplexGridRow *data = gridRow(row);
        planner::ReportStationLine line;
        line.text = GridComplex->cellText(NameCol, row);
        if (data) {
            switch (data->kind) {
            case GridRowKind::Header:
                line.kind = planner::ReportStationLine::Header;
                break;
            case GridRowKind::Station:
                line.kind = planner::ReportStationLine::Station;
                break;
            case GridRowKind::MineGroup:
                line.kind = planner::ReportStationLine::MineGroup;
                break;
            case GridRowKind::BoughtResource:
                line.kind = planner::ReportStationLine::Other;
                break;
            }
            line.complexId = data->complexId;
            line.productId = data->productId;
            line.group = data->group;
        }
        line.yield = GridComplex->cellText(YieldCol, row);
        stations.push_back(line);
    }
    QVector<planner::ReportEconomicsLine> economics;
    for (int row = 0; row < GridPrice->rowCount(); ++row) {
        planner::ReportEconomicsLine line;
        line.header =
            GridPrice->parentRow(row) < 0 && GridPrice->cellColor(planner::GpName, row) == ui::headerGrey();
        line.name = GridPrice->cellText(planner::GpName, row);
        line.production = GridPrice->cellText(planner::GpProduction, row);
        line.consumption = GridPrice->cellText(planner::GpConsumption, row);
        line.expenses = GridPrice->cellText(planner::GpExpenses, row);
        line.income = GridPrice->cellText(planner::GpIncome, row);
        line.tag = GridPrice->cellText(planner::GpTag, row);
        economics.push_back(line);
    }

    const QString report =
        planner::complexReport(m_shell.database(), m_shell.complexName(), m_shell.languageCode(),
                               windowTitle(), stations, economics, texts);
    const QString path = joinPath(documentsDir(), QStringLiteral("X3report.txt"));
    // A file that can't be written is still handed on, as the viewer shows what is there.
    planner::writeReportFile(path, report);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
