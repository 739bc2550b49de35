/*
 * Lays out the economics grid and fills it from the rows returned by planner::FillGridPrice.
 * Column indices come from planner's GridPriceColumn values, so the order of the addColumn calls
 * in setupGridPrice must match them. Each row brings its image, texts and colours indexed by
 * column. A header row starts a section, and the rows after it are added as its children.
 */
#include "planner/Calc.h"

#include "planner/Economics.h"
#include "ui/StationIcons.h"
#include "base/ShellContext.h"
#include "ui/Grid.h"

#include <QHeaderView>
#include <QLocale>

using namespace korvalt;
using planner::GridPriceColumn;

namespace {
constexpr int HeaderBandHeight = 8;
}

void TfrmCalc::setupGridPrice()
{
    ui::Grid *g = GridPrice;
    // Added in GridPriceColumn order, from GpTree first to GpTag last.
    g->addColumn(ui::ColumnKind::Tree, QString(), 14);  // gpTree01
    g->addColumn(ui::ColumnKind::Image, QString(), 20); // gpImage
    g->addColumn(ui::ColumnKind::Text, QString(), 169); // gpTxt00
    g->addColumn(ui::ColumnKind::Text, QString(), 136); // gpTxt02
    g->addColumn(ui::ColumnKind::Text, QString(), 118); // gpTxt03
    g->addColumn(ui::ColumnKind::Text, QString(), 112); // gpTxt04
    g->addColumn(ui::ColumnKind::Text, QString(), 106); // gpTxt05
    g->addColumn(ui::ColumnKind::Text, QString());      // gpTxt06: the row tag
    g->setColumnHidden(planner::GpTag, true);
    g->setColumnFixedSize(planner::GpTree, true);
    g->setColumnFixedSize(planner::GpImage, true);
    g->setColumnAutoSize(planner::GpName, true);
    g->setColumnDefault(planner::GpImage, station_icons::Tick);
    g->setImageList(planner::GpImage, station_icons::economicsList());
    g->setFixedColumnCount(2);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setFixedHeight(HeaderBandHeight);
    g->horizontalHeader()->setSectionsMovable(false);
    // Grey cells are drawn white and bold by the grid; a warning cell gets yellow text.
    g->setFormattingHandler([](const ui::CellFormatting &cell, ui::CellStyle &style) {
        const planner::GridTextStyle warning = planner::gridTextStyle(planner::GridColour::Warning);
        // Colours are compared as BGR integers, the form gridColourBgr returns.
        if (!cell.selected &&
            ui::toBgr(cell.background) == planner::gridColourBgr(planner::GridColour::Warning)) {
            style.textColor = ui::fromBgr(warning.bgr);
            style.bold = warning.bold;
        }
    });
}

void TfrmCalc::FillGridPrice()
{
    // The old rows are removed before the new economics are computed.
    GridPrice->clearRows();
    const QString language = m_shell.languageCode();
    const planner::Economics economics = planner::FillGridPrice(
        m_shell.database(), m_shell.complexName(), m_reference, language, m_shell.gameVariant(),
        QLocale::system(), planner::EconomicsTexts::load(language));
    GridPrice->beginUpdate();
    int header = -1;
    for (const planner::GridPriceRow &data : economics.rows) {
        // A header row, or any row before the first header, goes at top level; later rows are
        // added under the most recent header.
        const int row = data.header || header < 0 ? GridPrice->addRow() : GridPrice->addChildRow(header);
        if (data.header)
            header = row;
        GridPrice->setCellValue(planner::GpImage, row, data.image);
        // Texts fill GpName through GpTag and colours GpTree through GpIncome; a GridColour::None
        // entry leaves the grid's own colour.
        for (int column = planner::GpName; column <= planner::GpTag; ++column)
            GridPrice->setCellText(column, row, data.text[size_t(column)]);
        for (int column = planner::GpTree; column <= planner::GpIncome; ++column) {
            const planner::GridColour colour = data.colour[size_t(column)];
            if (colour != planner::GridColour::None)
                GridPrice->setCellColor(column, row, ui::fromBgr(planner::gridColourBgr(colour)));
        }
    }
    GridPrice->endUpdate();
}
